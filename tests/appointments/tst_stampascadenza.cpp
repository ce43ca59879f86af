// The appointment card form, printed and previewed, read back from the PDF.
#include "ReportPdf.h"
#include "widgets/ScreenWindow.h"
#include "TestSupport.h"

#include "appointments/StampaScadenza.h"
#include "appointments/Startup.h"
#include "common/DateRules.h"
#include "common/Clock.h"
#include "platform/Printing.h"
#include "widgets/Picture.h"

#include <QFile>
#include <QRegularExpression>
#include <QMap>
#include <QPushButton>
#include <QtTest>

using namespace AppointmentRecord;

namespace {
// All positions in these tests are millimetres from the page's top left corner, and each expected
// one is built as this margin plus an offset inside the card.
constexpr double margin = 10;
// About 0.53 mm, added to a box's left edge to get where its first letter should start.
constexpr double gapMm = 2 / 3.7795; // the texts' inner gap
// Has to agree with the fixed clock and the regional formats set in initTestCase; changing either
// one there changes this text.
const QString stamp = QStringLiteral("Stampa eseguita in data 07/03/2024 alle ore 14:05:09");
// The order is the printed order from top to bottom. An index here also gives the row's height on
// the page and its place in the expected values, so index 3 is the services row in every test.
const QStringList labels = {
    "Data appuntamento:", "Ora:",       "Sarto:",  "Servizi richiesti:",     "Dettagli:", "Cliente:",
    "Telefono:",          "Cellulare:", "E-mail:", "Modalità di pagamento:", "Importo:",  "Note:",
    "Impegno assolto:"};

// The card as the print windows see it: its texts as they stand.
struct FakeCard {
    // A field missing from the map reads as an empty string, so a default card is an entirely
    // blank one.
    QMap<Field, QString> texts;
    bool ticked = false;
    // Both functions capture this object by address and read it when they are called. The card
    // must therefore stay in place and outlive the window, which is why the tests declare it
    // before the window.
    ShownAppointment shown()
    {
        return {[this](Field f) { return texts.value(f); }, [this] { return ticked; }};
    }
};

// One printed line split into its label and value columns. A left position stays 0 when its column
// has no words.
struct Row {
    double top = 0;
    QString label, value;
    double labelLeft = 0, valueLeft = 0, lastWordLeft = 0;
};

// Rebuilds the two columns from word positions alone. Words are joined with single blanks, so runs
// of blanks in the source text can't be told apart here. The centred title and stamp also become
// rows, but their split means nothing; the tests read those through ReportPdf::lines instead.
QList<Row> rows(const ReportPdf::Page &page)
{
    QList<Row> result;
    for (const ReportPdf::Line &line : ReportPdf::lines(page)) {
        Row row;
        row.top = line.top;
        QStringList label, value;
        for (const ReportPdf::Word &w : line.words) {
            // The divide lies at 52 mm, between labels starting near 12.5 mm and values starting
            // near 54.5 mm. A label word reaching past it would be counted as part of the value.
            if (w.left < margin + 42) {
                if (label.isEmpty())
                    row.labelLeft = w.left;
                label << w.text;
            } else {
                if (value.isEmpty())
                    row.valueLeft = w.left;
                value << w.text;
                row.lastWordLeft = w.left;
            }
        }
        row.label = label.join(' ');
        row.value = value.join(' ');
        result.append(row);
    }
    return result;
}
}

// Each output test follows one path: a FakeCard feeds a print window, output() presses its button,
// and rows() turns the resulting PDF into label and value pairs. The clock, regional formats and
// printing mode are shared by all the tests and are set once before the first.
class TestStampaScadenza : public QObject
{
    Q_OBJECT

private:
    // Presses the window's right button and reads the page back.
    QList<ReportPdf::Page> output(AppointmentPrintWindow *window, const TempProgramFolder &folder,
                                  Printing::Request expected)
    {
        const QString pdf = folder.filePath(QStringLiteral("scheda.pdf"));
        // The job list is shared between tests, so it is emptied first; otherwise the count of one
        // below could include an earlier test's job.
        Printing::clearJobs();
        Printing::setTestOutput(pdf);
        window->show();
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btnStampa")), Qt::LeftButton);
        const QList<Printing::Job> jobs = Printing::jobs();
        // The press must have closed the window and left exactly one written job of the expected
        // kind. Any mismatch gives an empty list, which the callers notice as a wrong page or row
        // count. The size is tested before first(), which needs a non-empty list.
        if (window->isVisible() || jobs.size() != 1 || jobs.first().request != expected
            || jobs.first().reportName != QLatin1String("Scheda Appuntamento") || !jobs.first().written)
            return {};
        return ReportPdf::read(pdf);
    }

private slots:
    void initTestCase()
    {
        Printing::setTestMode(true);
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
        DateRules::setRegionalOverride(QStringLiteral("/"), QStringLiteral("hh:mm:ss"));
    }
    // Hands the real clock and regional formats back, since both overrides outlive the test
    // object.
    void cleanupTestCase()
    {
        Clock::reset();
        DateRules::setRegionalOverride(QString(), QString());
    }

    // Neither window gets a card here: captions, sizes and cancelling have to work without one.
    void windows()
    {
        TfrmStampaScadenza print;
        TfrmStartup preview;
        QCOMPARE(print.windowTitle(), QStringLiteral(" Stampa scheda"));
        QCOMPARE(preview.windowTitle(), QStringLiteral(" Anteprima di stampa"));
        QCOMPARE(Screen::clientSize(&print), QSize(364, 287));
        QCOMPARE(Screen::clientSize(&preview), QSize(364, 287));
        QCOMPARE(print.findChild<QPushButton *>(QStringLiteral("btnStampa"))->text(), QStringLiteral("Stampa"));
        QCOMPARE(preview.findChild<QPushButton *>(QStringLiteral("btnStampa"))->text(),
                 QStringLiteral("Mostra anteprima"));
        // Without this, jobs left by another test would make the final emptiness check fail.
        Printing::clearJobs();
        preview.show();
        QTest::mouseClick(preview.findChild<QPushButton *>(QStringLiteral("btnAnnulla")), Qt::LeftButton);
        QVERIFY(!preview.isVisible());
        QVERIFY(Printing::jobs().isEmpty());
    }

    // What each window's picture says: the appointment card, and the button the
    // window really has.
    void explanationsNameTheirWindow()
    {
        // Gives the picture's visible text, one line per text element. A missing picture or
        // unreadable resource gives an empty string, so the comparison fails instead of the test
        // crashing.
        const auto words = [](const QDialog &window) {
            auto *picture = window.findChild<Picture *>(QStringLiteral("imgInfo"));
            if (!picture || !picture->hasPicture())
                return QString();
            QFile file(picture->resource());
            if (!file.open(QIODevice::ReadOnly))
                return QString();
            // Each <text> is a line; its <tspan>s only make words bold.
            const QString svg = QString::fromUtf8(file.readAll());
            // The lazy match stops at the first closing tag, keeping neighbouring lines apart. The
            // dot doesn't match a line break, so each text element must sit on a single line of
            // the SVG.
            static const QRegularExpression text(QStringLiteral("<text[^>]*>(.*?)</text>"));
            static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
            QStringList lines;
            for (const QRegularExpressionMatch &m : text.globalMatch(svg))
                lines << m.captured(1).remove(tag);
            return lines.join(QLatin1Char('\n'));
        };
        TfrmStampaScadenza print;
        TfrmStartup preview;
        // The fourth line quotes the button's caption, so renaming the button means editing the
        // picture as well.
        QCOMPARE(words(print),
                 QStringLiteral("Stampa della scheda appuntamento\n"
                                "L'operazione stamperà su carta la scheda\n"
                                "con i dati dell'appuntamento sullo schermo.\n"
                                "Stampa avvia la stampa,\n"
                                "Annulla annulla l'operazione."));
        QCOMPARE(words(preview),
                 QStringLiteral("Anteprima della scheda appuntamento\n"
                                "L'operazione mostrerà sullo schermo la scheda\n"
                                "come sarà stampata, con i dati inseriti.\n"
                                "Mostra anteprima apre l'anteprima,\n"
                                "Annulla annulla l'operazione."));
    }

    void emptyCardPrintsLabelsTitleAndStamp()
    {
        TempProgramFolder folder;
        FakeCard card;
        TfrmStampaScadenza window(nullptr, card.shown());
        const QList<ReportPdf::Page> pages = output(&window, folder, Printing::Request::Print);
        QCOMPARE(pages.size(), 1);
        // A4 portrait, with half a millimetre allowed for rounding.
        QVERIFY(std::abs(pages[0].width - 210) < 0.5 && std::abs(pages[0].height - 297) < 0.5);
        const QList<Row> printed = rows(pages[0]);
        QCOMPARE(printed.size(), 15); // title, thirteen rows, stamp

        const ReportPdf::Line title = ReportPdf::lines(pages[0]).first();
        QCOMPARE(title.text(), QStringLiteral("SCHEDA APPUNTAMENTO"));
        // The box starts at 12 mm and is 185.8 mm wide, so its centre is at 104.9 mm.
        QVERIFY(std::abs(title.centreX() - (margin + 2 + 185.8 / 2)) < 1);
        QVERIFY(title.top >= margin + 2 - 0.3 && title.words.first().bottom <= margin + 2 + 4.2 + 0.3);
        for (int k = 0; k < 13; ++k) {
            const Row &row = printed[1 + k];
            QCOMPARE(row.label, labels[k]);
            // Rows are 5 mm apart: the first box starts at 17.5 mm and the thirteenth at 77.5 mm.
            // The text's top may lie from 0.3 mm above that to just under 1 mm below.
            const double boxTop = margin + 7 + 5 * k + 0.5;
            QVERIFY2(row.top >= boxTop - 0.3 && row.top < boxTop + 1, qPrintable(labels[k]));
            QVERIFY(std::abs(row.labelLeft - (margin + 2 + gapMm)) < 1);
        }
        // Index 0 is the title, so label k is found at printed[k + 1]; this is the hour row.
        QCOMPARE(printed[2].value, QStringLiteral(":")); // no hour, no minute
        QCOMPARE(printed[13].value, QStringLiteral("No"));
        const ReportPdf::Line footer = ReportPdf::lines(pages[0]).last();
        QCOMPARE(footer.text(), stamp);
        QVERIFY(std::abs(footer.centreX() - (margin + 2 + 185.8 / 2)) < 1);
        // The stamp's box runs from 87 to 91.2 mm, with 0.3 mm of tolerance at each end.
        QVERIFY(footer.top >= margin + 77 - 0.3 && footer.words.first().bottom <= margin + 77 + 4.2 + 0.3);
    }

    void previewShowsTheFieldsAsTheyStand()
    {
        TempProgramFolder folder;
        FakeCard card;
        // Sixteen copies of a 16-character phrase make 256 characters, cut here to 250.
        const QString longServices = QStringLiteral("Orlo e cuciture ").repeated(16).left(250);
        // The blanks around the date must not appear in its row, and the brackets, braces and tag
        // in the details must print literally instead of being taken as placeholders or markup.
        card.texts = {{Data, QStringLiteral(" 26/05/2014 ")},
                      {OreApp, QStringLiteral("10")},
                      {MinutiApp, QStringLiteral("30")},
                      {Tipologia, QStringLiteral("Luigi")},
                      {Causale, longServices},
                      {Dettagli, QStringLiteral("[Nome] paga {x} [DATE] <b>")},
                      {Contatto, QStringLiteral("Rossi Mario")},
                      {Tel, QStringLiteral("06 1234567")},
                      {Cel, QStringLiteral("3331234567")},
                      {Email, QStringLiteral("mario@example.it")},
                      {Luogo, QStringLiteral("Contanti")},
                      {Importo, QStringLiteral("25,00")},
                      {Note, QStringLiteral("Città")}};
        card.ticked = true;
        TfrmStartup window(nullptr, card.shown());
        // value(0) gives a blank page when output() failed, so the row count reports the failure
        // without an out-of-range access.
        const QList<Row> printed = rows(output(&window, folder, Printing::Request::Preview).value(0));
        QCOMPARE(printed.size(), 15); // nothing wraps
        // The name takes the client from the card but the date and time from the fixed clock, to
        // the minute, with a dot where the colon would be. The appointment's own date plays no
        // part.
        QCOMPARE(Printing::jobs().value(0).pdfName,
                 QStringLiteral("Scheda Appuntamento - Rossi Mario - 2024-03-07 14.05.pdf"));
        const QStringList values = {"26/05/2014",
                                    "10:30",
                                    "Luigi",
                                    "",
                                    "[Nome] paga {x} [DATE] <b>",
                                    "Rossi Mario",
                                    "06 1234567",
                                    "3331234567",
                                    "mario@example.it",
                                    "Contanti",
                                    "25,00",
                                    QStringLiteral("Città"),
                                    QStringLiteral("Sì")};
        // Services are skipped because their expected value isn't the full text; the checks after
        // the loop cover them.
        for (int k = 0; k < 13; ++k) {
            if (k == 3)
                continue;
            QCOMPARE(printed[1 + k].value, values[k]);
            QVERIFY(std::abs(printed[1 + k].valueLeft - (margin + 44 + gapMm)) < 1);
        }
        // 250 characters of services stay on their row, cut at the box's edge.
        const Row &services = printed[4];
        // The printed part must be a real prefix: over 40 characters, yet shorter than the 250
        // given. The comparison works because the source phrase has only single blanks, as rows()
        // produces.
        QVERIFY(services.value.size() > 40);
        QVERIFY(longServices.startsWith(services.value));
        QVERIFY(services.value.size() < longServices.size());
        // The value box ends at 198 mm. This checks where the last word starts, not where it ends.
        QVERIFY2(services.lastWordLeft < margin + 44 + 144, qPrintable(QString::number(services.lastWordLeft)));
    }
};

QTEST_MAIN(TestStampaScadenza)
#include "tst_stampascadenza.moc"
