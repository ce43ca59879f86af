/*
 * Prints list reports to PDF in test mode, reads the pages back and compares text and positions in
 * millimetres with the layout worked out in the constants below. Most of the printing tests go
 * through printList, which leaves its job in the Printing log for further checks. Other tests look
 * at the template's heights, the preview window, the names given to PDF files and the printer
 * setup. Clock, date separators, test output and job log are shared by the whole run, so
 * initTestCase fixes the clock and the separators, and a test that changes the clock has to set it
 * again or reset it.
 */
#include "ReportPdf.h"
#include "TestSupport.h"

#include "common/DateRules.h"
#include "widgets/ListReport.h"
#include "widgets/Report.h"
#include "common/Clock.h"
#include "platform/Printing.h"

#include <QAction>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QtTest>

namespace {
constexpr double margin = 10;
constexpr double lineMm = 12.822 / 3.7795; // one list line
constexpr double bandExtraMm = 10 / 3.7795; // the band's own extra height
// 10 + 5 + 8 = 23 mm from the top of the paper: the margin, the space above the title band, and
// the band itself.
constexpr double listTop = margin + 5 + 8; // below the title band
constexpr double textLeft = margin + 3 + 2 / 3.7795;
// Each character is 0.6 of the type size wide: 0.6 * 8 = 4.8 points, about 1.69 mm.
constexpr double monoCharMm = 0.6 * 8 * 25.4 / 72; // Courier New 8 pt advance
// Depends on the day and the "/" separator set in initTestCase.
const QString stampDate = QStringLiteral("Stampa eseguita in data 07/03/2024");

// Each line carries its own number, so a lost, repeated or swapped line shows up in a comparison.
// For i = 7 it is "0007  Cliente numero 7      Milano   € 49,00".
QStringList numbered(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1  Cliente numero %2      Milano   € %3,00")
                     .arg(i, 4, 10, QLatin1Char('0'))
                     .arg(i)
                     .arg(i * 7);
    return lines;
}

// Blanks at the end of a line leave no mark on paper and cannot be read back, so they are taken
// off the expected text before comparing.
QString rightTrimmed(QString s)
{
    while (!s.isEmpty() && s.back() == QLatin1Char(' '))
        s.chop(1);
    return s;
}

// Goes by the left edge, within 1 mm, and rules out the footer by its text. It suits unindented
// lines only: two leading blanks already move a line about 3.4 mm to the right.
bool isListLine(const ReportPdf::Line &line)
{
    return std::abs(line.left() - textLeft) < 1.0 && !line.text().startsWith(QLatin1String("Stampa eseguita"));
}
}

class TestListReport : public QObject
{
    Q_OBJECT

private:
    // Gives back the pages only if exactly one job was recorded, it was a print, it was written,
    // and its page count agrees with the PDF. Otherwise the list is empty, so callers must check
    // the size before taking pages[0]. The old jobs are cleared first; the new one stays for the
    // caller to look at.
    QList<ReportPdf::Page> printList(const TempProgramFolder &folder, const QString &title, const QStringList &lines)
    {
        const QString pdf = folder.filePath(QStringLiteral("lista.pdf"));
        Printing::clearJobs();
        Printing::setTestOutput(pdf);
        ListReport::print(nullptr, title, lines);
        const QList<Printing::Job> jobs = Printing::jobs();
        if (jobs.size() != 1 || jobs.first().request != Printing::Request::Print || !jobs.first().written)
            return {};
        QString error;
        const QList<ReportPdf::Page> pages = ReportPdf::read(pdf, &error);
        if (!error.isEmpty())
            qWarning() << error;
        if (pages.size() != jobs.first().pages)
            return {};
        return pages;
    }

private slots:
    void initTestCase()
    {
        Printing::setTestMode(true);
        // The date ends up in the footer, and date and minute in the PDF names ("2024-03-07
        // 14.05").
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
        // Keeps the printed date from depending on the regional settings of the machine.
        DateRules::setRegionalOverride(QStringLiteral("/"), QStringLiteral("hh:mm:ss"));
    }

    void cleanupTestCase()
    {
        Clock::reset();
        DateRules::setRegionalOverride(QString(), QString());
    }

    void heightsFollowTheLineCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("textPx");
        QTest::addColumn<double>("bandPx");
        // The band is always its text plus 10 pixels, even with no lines; forty lines give 40 *
        // 12.822 = 512.88 and 522.88.
        QTest::newRow("empty list") << 0 << 0.0 << 10.0;
        QTest::newRow("one line") << 1 << 12.822 << 22.822;
        QTest::newRow("forty lines") << 40 << 512.88 << 522.88;
    }

    void heightsFollowTheLineCount()
    {
        QFETCH(int, count);
        QFETCH(double, textPx);
        QFETCH(double, bandPx);
        ReportTemplate report = ListReport::createTemplate();
        ListReport::fill(report, QStringLiteral("Riepilogo impegni assolti"), numbered(count));

        // Both pointers lead into the report and are used again after the second fill, which
        // therefore must change the objects in place and not make new ones.
        const ReportObject *text = report.findObject(QStringLiteral("txtRiepilogo"));
        const ReportBand *band = report.findBand(QStringLiteral("MasterData"));
        QVERIFY(text && band);
        QVERIFY(std::abs(text->heightPx() - textPx) < 1e-9);
        QVERIFY(std::abs(band->heightPx() - bandPx) < 1e-9);
        QCOMPARE(text->lines(), numbered(count));
        QCOMPARE(report.findObject(QStringLiteral("txtTitolo"))->text(), QStringLiteral("Riepilogo impegni assolti"));

        // Filling again replaces, never adds.
        ListReport::fill(report, QStringLiteral("Altro"), numbered(2));
        QCOMPARE(text->lines().size(), 2);
        QVERIFY(std::abs(band->heightPx() - (2 * 12.822 + 10)) < 1e-9);
    }

    void printsTitleLinesAndFooterInPlace()
    {
        TempProgramFolder folder;
        const QString title = QStringLiteral("Riepilogo clienti in archivio");
        // Chosen to be awkward: blanks at the end, an apostrophe and an accent, then leading
        // blanks with text that looks like markup and placeholders and must be printed as it
        // stands.
        const QStringList lines = {
            QStringLiteral("Rossi Mario              Milano          3331234567  "),
            QStringLiteral("D'Angelo Lucia           Città di Castello 3470000000"),
            QStringLiteral("  [DATE] <b>&amp; {Nome}  [Nome] non si valuta"),
        };
        const QList<ReportPdf::Page> pages = printList(folder, title, lines);
        QCOMPARE(pages.size(), 1);
        // A4 on its side, in millimetres.
        QVERIFY(std::abs(pages[0].width - 297) < 0.5);
        QVERIFY(std::abs(pages[0].height - 210) < 0.5);

        const QList<ReportPdf::Line> printed = ReportPdf::lines(pages[0]);
        QCOMPARE(printed.size(), 2 + lines.size());

        // Title: centred in its grey bar at (2, 1) of the title band.
        const ReportPdf::Line &titleLine = printed[0];
        QCOMPARE(titleLine.text(), title);
        // 10 + 2 + 136.5 = 148.5 mm, which is also the middle of the 297 mm page.
        QVERIFY2(std::abs(titleLine.centreX() - (margin + 2 + 273 / 2.0)) < 1,
                 qPrintable(QString::number(titleLine.centreX())));
        QVERIFY(titleLine.top >= margin + 5 + 1 - 0.3);
        QVERIFY(titleLine.words.first().bottom <= margin + 5 + 1 + 5 + 0.3);

        // The lines, character for character, one under the other.
        for (int i = 0; i < lines.size(); ++i) {
            const ReportPdf::Line &line = printed[1 + i];
            // The text is rebuilt from where the words stand, with the character width turning
            // gaps back into blanks; a column out of place therefore shows as a different string.
            QCOMPARE(ReportPdf::monospaced(line, textLeft, monoCharMm), rightTrimmed(lines[i]));
            qsizetype indent = 0; // leading blanks keep their columns
            while (indent < lines[i].size() && lines[i].at(indent) == QLatin1Char(' '))
                ++indent;
            // The third line has two leading blanks, so it should start near 13.53 + 2 * 1.69 =
            // 16.92 mm.
            QVERIFY2(std::abs(line.left() - (textLeft + indent * monoCharMm)) < 1,
                     qPrintable(QString::number(line.left())));
            QVERIFY2(std::abs(line.top - (listTop + i * lineMm)) < 1, qPrintable(QString::number(line.top)));
        }

        // Footer: right after the band, with today's date and nothing else substituted.
        const ReportPdf::Line &footer = printed.last();
        QCOMPARE(footer.text(), stampDate);
        // For three lines: 23 + 10.18 + 2.65 + 2, about 37.8 mm. The footer's text must lie within
        // the 5 mm below that.
        const double footerBox = listTop + lines.size() * lineMm + bandExtraMm + 2;
        QVERIFY2(footer.top >= footerBox - 0.3 && footer.words.first().bottom <= footerBox + 5 + 0.3,
                 qPrintable(QString::number(footer.top)));
        QVERIFY(std::abs(footer.centreX() - (margin + 3 + 272 / 2.0)) < 1);
    }

    void lineWiderThanTheTextIsCutAtTheEdge()
    {
        // The characters that start inside the text's box go on paper, the one the edge
        // cuts through too, and nothing after it.
        TempProgramFolder folder;
        QString wide;
        for (int group = 0; group < 20; ++group)
            wide += QStringLiteral("abcdefghi ");
        const QList<ReportPdf::Page> pages = printList(folder, QStringLiteral("Riepilogo"),
                                                       {wide, QStringLiteral("corta")});
        QCOMPARE(pages.size(), 1);
        const QList<ReportPdf::Line> printed = ReportPdf::lines(pages[0]);
        const ReportPdf::Line *line = ReportPdf::find(printed, QStringLiteral("abcdefghi"));
        QVERIFY(line);
        // The font's own advance, from the first word of nine letters.
        const double advance = (line->words.first().right - line->words.first().left) / 9;
        const double boxRight = margin + 3 + 273;
        // With the nominal width, (286 - 13.53) / 1.693 gives 160 whole characters. The next one
        // begins inside the box and is cut by its edge, hence whole + 1 below: 161 of the 200
        // characters.
        const int whole = int(std::floor((boxRight - textLeft) / advance));
        // Catches a badly measured width before it produces an expected text that makes no sense.
        QVERIFY2(whole > 150 && whole < 170, qPrintable(QString::number(whole)));
        QCOMPARE(ReportPdf::monospaced(*line, textLeft, advance), rightTrimmed(wide.left(whole + 1)));
        // Cutting the wide line must not cost the one after it.
        QVERIFY(ReportPdf::find(printed, QStringLiteral("corta")));
    }

    void emptyListPrintsTitleAndFooter()
    {
        TempProgramFolder folder;
        const QList<ReportPdf::Page> pages = printList(folder,
                                                       QStringLiteral("Riepilogo impegni scaduti e non assolti"), {});
        QCOMPARE(pages.size(), 1);
        const QList<ReportPdf::Line> printed = ReportPdf::lines(pages[0]);
        QCOMPARE(printed.size(), 2);
        QCOMPARE(printed[0].text(), QStringLiteral("Riepilogo impegni scaduti e non assolti"));
        QCOMPARE(printed[1].text(), stampDate);
        // With no lines the band keeps its 10 extra pixels, so the footer box starts at about 27.6
        // mm.
        const double footerBox = listTop + bandExtraMm + 2;
        QVERIFY2(printed[1].top >= footerBox - 0.3 && printed[1].top < footerBox + 1.5,
                 qPrintable(QString::number(printed[1].top)));
    }

    void longListContinuesWithFooterOnce_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expectedPages");
        // The first page holds 52 lines, (200 - 23) / 3.39, and a following one 56, 190 / 3.39. So
        // 130 lines split into 52, 56 and 22.
        QTest::newRow("three pages") << 130 << 3;
        // The band ends near 198.7 mm and the footer needs 7 mm more, past the 200 mm where the
        // bottom margin begins; it moves to page 2 alone.
        QTest::newRow("footer does not fit under the last line") << 51 << 2;
        // The last line ends near 199.4 mm and still fits, but the band's extra 2.65 mm do not.
        QTest::newRow("band tail spills over") << 52 << 2;
    }

    void longListContinuesWithFooterOnce()
    {
        QFETCH(int, count);
        QFETCH(int, expectedPages);
        TempProgramFolder folder;
        const QString title = QStringLiteral("Riepilogo appuntamenti in archivio");
        const QStringList lines = numbered(count);
        const QList<ReportPdf::Page> pages = printList(folder, title, lines);
        QCOMPARE(pages.size(), expectedPages);

        QStringList seen;
        int titles = 0, footers = 0;
        double lastListBottom = 0;
        // Stays at -1 until a list line is met; later it tells whether the footer shares its page
        // with list lines.
        int lastListPage = -1;
        for (int p = 0; p < pages.size(); ++p) {
            bool firstOnPage = true;
            for (const ReportPdf::Line &line : ReportPdf::lines(pages[p])) {
                // Nothing runs into the bottom margin.
                QVERIFY2(line.words.first().bottom <= 210 - margin + 0.3, qPrintable(line.text()));
                if (line.text() == title) {
                    QCOMPARE(p, 0);
                    ++titles;
                } else if (line.text() == stampDate) {
                    ++footers;
                    QCOMPARE(p, pages.size() - 1);
                    // Relies on lines being handed over from the top of the page down, so that all
                    // list lines have been collected by now.
                    QCOMPARE(seen.size(), count); // after the last line
                    // With 51 or 52 lines the footer's page has no list lines, and a height from
                    // the page before would mean nothing here.
                    if (p == lastListPage)
                        QVERIFY(line.top > lastListBottom);
                } else {
                    QVERIFY2(isListLine(line), qPrintable(line.text()));
                    if (p > 0 && firstOnPage) // continues at the top of the printable area
                        QVERIFY2(std::abs(line.top - margin) < 1, qPrintable(QString::number(line.top)));
                    seen << ReportPdf::monospaced(line, textLeft, monoCharMm);
                    lastListBottom = line.words.first().bottom;
                    lastListPage = p;
                    firstOnPage = false;
                }
            }
        }
        QCOMPARE(titles, 1);
        QCOMPARE(footers, 1);
        QStringList expected;
        for (const QString &l : lines)
            expected << rightTrimmed(l);
        QCOMPARE(seen, expected); // every line once, in order, none cut between pages
    }

    void previewShowsThePagesWithARestrictedToolbar()
    {
        ReportTemplate report = ListReport::createTemplate();
        ListReport::fill(report, QStringLiteral("Riepilogo"), numbered(130));

        PrintPreviewWindow window(report);
        QStringList names;
        // Compares the whole toolbar in order, so an added, missing or moved action fails the
        // test. The positions used further down rely on this order.
        for (QAction *action : window.toolbarActions())
            names << action->objectName();
        QCOMPARE(
            names,
            QStringList({"actStampa", "actIngrandisci", "actRiduci", "actAdatta", "actSchermoIntero", "actChiudi"}));
        window.show();
        // Has the pages laid out now, so that the count below is that of this report.
        window.view()->updatePreview();
        QCOMPARE(window.view()->pageCount(), 3);
        const qreal zoom = window.view()->zoomFactor();
        // Position 1 is actIngrandisci; the last one, triggered below, is actChiudi, which must
        // close the window as accepted.
        window.toolbarActions()[1]->trigger();
        QVERIFY(window.view()->zoomFactor() > zoom);
        window.toolbarActions().last()->trigger();
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Accepted));

        // In tests a preview is recorded and rendered, never shown.
        TempProgramFolder folder;
        Printing::clearJobs();
        Printing::setTestOutput(folder.filePath(QStringLiteral("anteprima.pdf")));
        Printing::preview(report);
        QCOMPARE(Printing::jobs().size(), 1);
        QCOMPARE(Printing::jobs().first().request, Printing::Request::Preview);
        QCOMPARE(ReportPdf::read(folder.filePath(QStringLiteral("anteprima.pdf"))).size(), 3);
    }

    void pdfNameSaysWhatAndWhenAndNeverReplacesAFile()
    {
        TempProgramFolder home;
        const QByteArray oldHome = qgetenv("HOME");
        // The fallback folder is looked for under the home directory, so HOME is pointed at a
        // temporary folder and put back at the end.
        qputenv("HOME", home.path().toLocal8Bit());
        Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(10, 42, 7)));
        const ReportTemplate report = ListReport::createTemplate();
        const QString first = Printing::pdfFallbackPath(report);
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("Riepilogo dati - 2026-12-15 10.42.pdf"));
        // writeFile wants a path relative to the folder, so the home path and the slash after it
        // are cut off. Once this file exists, the same name in the same minute must become "(2)".
        home.writeFile(QFileInfo(first).absoluteFilePath().mid(home.path().size() + 1), "%PDF");
        const QString second = Printing::pdfFallbackPath(report);
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("Riepilogo dati - 2026-12-15 10.42 (2).pdf"));

        // Whom it is about comes in between; whatever it holds, the file stays in the folder.
        const struct {
            QString subject;
            QString fileName;
        } subjects[] = {
            {QStringLiteral("  Rossi   Mario "), QStringLiteral("Riepilogo dati - Rossi Mario - 2026-12-15 10.42.pdf")},
            {QStringLiteral("../../etc/passwd"),
             QStringLiteral("Riepilogo dati - .._.._etc_passwd - 2026-12-15 10.42.pdf")},
            {QStringLiteral("D'Angelo: \"Nino\" <ok>?"),
             QStringLiteral("Riepilogo dati - D'Angelo_ _Nino_ _ok__ - 2026-12-15 10.42.pdf")},
        };
        for (const auto &s : subjects) {
            ReportTemplate about = ListReport::createTemplate();
            about.setSubject(s.subject);
            const QFileInfo path(Printing::pdfFallbackPath(about));
            QCOMPARE(path.fileName(), s.fileName);
            // The check that matters for a subject with "../" in it: the folder must be the same
            // as for a report without a subject.
            QCOMPARE(path.absolutePath(), QFileInfo(first).absolutePath());
        }
        Clock::reset();
        qputenv("HOME", oldHome);
    }

    // Each list's printout is a file named after the list, not one name for all.
    void eachListIsSavedUnderItsOwnTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("client search") << "Riepilogo clienti in archivio"
                                       << "Riepilogo clienti in archivio - 2024-03-07 14.05.pdf";
        QTest::newRow("services") << "Riepilogo servizi forniti a Rossi Mario"
                                  << "Riepilogo servizi forniti a Rossi Mario - 2024-03-07 14.05.pdf";
        QTest::newRow("expired") << "Riepilogo impegni scaduti e non assolti"
                                 << "Riepilogo impegni scaduti e non assolti - 2024-03-07 14.05.pdf";
        QTest::newRow("a name that could leave the folder")
            << "Riepilogo servizi forniti a ../Rossi"
            << "Riepilogo servizi forniti a .._Rossi - 2024-03-07 14.05.pdf";
    }
    void eachListIsSavedUnderItsOwnTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, fileName);
        // Set again because the test before this one resets the clock, and the expected names
        // contain 14.05.
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
        TempProgramFolder folder;
        QVERIFY(!printList(folder, title, numbered(3)).isEmpty());
        // Reads the job that printList left in the log. Only the file is named after the title;
        // the report keeps its own name, as the next line checks.
        QCOMPARE(Printing::jobs().first().pdfName, fileName);
        QCOMPARE(Printing::jobs().first().reportName, QStringLiteral("Riepilogo dati"));
    }

    void printerFallsBackToPdfWithoutPrinters()
    {
        ReportTemplate report = ListReport::createTemplate();
        QPrinter printer(QPrinter::HighResolution);
        Printing::preparePrinter(printer, report);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
        // Which branch runs depends on the machine: with a printer installed the native format is
        // expected, without one a PDF.
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
            // The two paths agree only while the clock gives the same minute and no file of that
            // name has been made in between; preparing the printer must therefore not create it.
            QCOMPARE(printer.outputFileName(), Printing::pdfFallbackPath(report));
            QVERIFY(printer.outputFileName().endsWith(QLatin1String(".pdf")));
        } else {
            QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
        }
    }
};

QTEST_MAIN(TestListReport)
#include "tst_listreport.moc"
