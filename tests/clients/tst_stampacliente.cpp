#include "ReportPdf.h"
#include "widgets/ScreenWindow.h"
#include "TestSupport.h"

#include "clients/StampaCliente.h"
#include "common/DateRules.h"
#include "common/Text.h"
#include "common/Clock.h"
#include "platform/Printing.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {
// Millimetres from the page edge. Expected positions are written as margin plus an offset, so the
// first row's box top is 10 + 7.5 = 17.5.
constexpr double margin = 10;
constexpr double gapMm = 2 / 3.7795; // the texts' inner gap
// Must agree with the fixed clock and the separators set in initTestCase; changing either one
// alone breaks the footer check.
const QString stamp = QStringLiteral("Stampa eseguita in data 07/03/2024 alle ore 14:05:09");

// The order is the contract: entry k is handed over as text k and expected at printed[1 + k],
// since the title takes row 0. txtCitta is entry 5, so its value is looked for in printed[6].
const QStringList fieldNames = {
    "txtNome",    "txtSesso", "txtEta",         "txtTaglia", "txtIndirizzo", "txtCitta",      "txtProv",    "txtCap",
    "txtAltezza", "txtPeso",  "txtCorporatura", "txtTorace", "txtVita",      "txtFianchi",    "txtCollo",   "txtEmail",
    "txtTel",     "txtCel",   "txtQuestioni",   "txtIban",   "txtCodFisc",   "txtPartitaIva", "txtBraccia", "txtMisure",
    "txtSarto",   "txtOrari", "txtModalita",    "txtStato",  "txtAbiti",     "txtNote"};

// Parallel to fieldNames: labels[k] is the caption expected beside field k, so an insertion or a
// swap has to be made in both lists.
const QStringList labels = {"Cognome e nome:",
                            "Sesso:",
                            "Età:",
                            "Taglia:",
                            "Indirizzo:",
                            "Città:",
                            "Provincia:",
                            "CAP:",
                            "Altezza:",
                            "Peso:",
                            "Corporatura:",
                            "Torace:",
                            "Vita:",
                            "Fianchi:",
                            "Collo:",
                            "E-mail:",
                            "Telefono:",
                            "Cellulare:",
                            "Questioni in sospeso:",
                            "IBAN:",
                            "Codice fiscale:",
                            "Partita IVA:",
                            "Lunghezza braccia e gambe:",
                            "Altre misure:",
                            "Sarto assegnato:",
                            "Orari preferiti:",
                            "Modalità di pagamento:",
                            "Stato pagamenti:",
                            "Abiti di interesse:",
                            "Note:"};

// A stand-in for the client card: its thirty fields, inside a panel as on the real card.
struct Card {
    QWidget window;
    // Owned by window through Qt parenting, as the line edits are by the panel; destroying window
    // frees them all.
    QWidget *panel;
    Card()
    {
        window.setGeometry(200, 100, 1016, 713);
        panel = new QWidget(&window);
        for (const QString &name : fieldNames) {
            auto *field = new QLineEdit(panel);
            field->setObjectName(name);
        }
    }
    // The search goes down through the panel. The name must be one from fieldNames, because
    // findChild returns null for others and the result is dereferenced.
    void set(const QString &name, const QString &text) { window.findChild<QLineEdit *>(name)->setText(text); }
    // What the card hands to the print screen: its thirty texts in record order.
    QStringList texts() const
    {
        QStringList t;
        for (const QString &name : fieldNames)
            t << window.findChild<QLineEdit *>(name)->text();
        return t;
    }
};

// One printed line split into two columns, positions in millimetres. A column without words keeps
// an empty text and a position of 0.
struct Row {
    double top = 0;
    QString label, value;
    double labelLeft = 0, valueLeft = 0, valueMaxLeft = 0;
};
}

class TestStampaCliente : public QObject
{
    Q_OBJECT

private:
    // Clicks Stampa and reads the printed page back.
    QList<ReportPdf::Page> print(Card &card, const TempProgramFolder &folder)
    {
        const QString pdf = folder.filePath(QStringLiteral("scheda.pdf"));
        // The log must be empty before the click, so that the single job required below is the one
        // this click made.
        Printing::clearJobs();
        Printing::setTestOutput(pdf);
        auto *screen = new TfrmStampaCliente(&card.window, card.texts());
        screen->show();
        QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("btnStampa")), Qt::LeftButton);
        // Read before the delete, as the window's visibility can't be asked for afterwards.
        const bool closed = !screen->isVisible();
        delete screen;
        const QList<Printing::Job> jobs = Printing::jobs();
        // An unexpected outcome gives an empty page list, which the callers notice as a wrong page
        // or row count. The size test comes before first(), which needs a non-empty list.
        if (!closed || jobs.size() != 1 || jobs.first().request != Printing::Request::Print
            || jobs.first().reportName != QLatin1String("Scheda Cliente") || !jobs.first().written)
            return {};
        return ReportPdf::read(pdf);
    }

    // The page's lines: the title, then the thirty rows split at the separating line, then the stamp.
    static QList<Row> rows(const ReportPdf::Page &page)
    {
        QList<Row> result;
        for (const ReportPdf::Line &line : ReportPdf::lines(page)) {
            Row row;
            row.top = line.top;
            QStringList label, value;
            for (const ReportPdf::Word &w : line.words) {
                // The split at 52 mm lies between the label start near 12.5 and the value start
                // near 54.5. The centred title begins to the right of it, so its text is found in
                // value.
                if (w.left < margin + 42) {
                    label << w.text;
                    if (label.size() == 1)
                        row.labelLeft = w.left;
                } else {
                    value << w.text;
                    if (value.size() == 1)
                        row.valueLeft = w.left;
                    // Overwritten by each value word, so it ends as the left edge of the last one,
                    // the rightmost when words come from left to right.
                    row.valueMaxLeft = w.left;
                }
            }
            row.label = label.join(' ');
            row.value = value.join(' ');
            result.append(row);
        }
        return result;
    }

private slots:
    void initTestCase()
    {
        Printing::setTestMode(true);
        // Fixes the moment that the expected stamp spells out; with the running clock the footer
        // text would differ at each run.
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
        DateRules::setRegionalOverride(QStringLiteral("/"), QStringLiteral("hh:mm:ss"));
    }

    void cleanupTestCase()
    {
        Clock::reset();
        DateRules::setRegionalOverride(QString(), QString());
    }

    void screenIsTheSmallPrintWindowCentredOnTheCard()
    {
        Card card;
        card.window.show();
        // Declared after the card, so it is destroyed first and has left its parent by the time
        // the card's window deletes its children.
        TfrmStampaCliente screen(&card.window);
        screen.show();
        QCOMPARE(screen.windowTitle(), QStringLiteral(" Stampa scheda"));
        QCOMPARE(Screen::clientSize(&screen), QSize(363, 287));
        auto *annulla = screen.findChild<QPushButton *>(QStringLiteral("btnAnnulla"));
        auto *stampa = screen.findChild<QPushButton *>(QStringLiteral("btnStampa"));
        QVERIFY(annulla && stampa);
        QCOMPARE(annulla->text(), QStringLiteral("Annulla"));
        QCOMPARE(stampa->text(), QStringLiteral("Stampa"));
        QVERIFY(annulla->x() < stampa->x());
        // Compares the frames, title bars included. The tolerance is on the sum of both distances:
        // an offset of (2, -2) passes, (3, 2) fails.
        const QPoint offset = screen.frameGeometry().center() - card.window.frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 4, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    }

    void printsTheFieldsAsTheyStand()
    {
        TempProgramFolder folder;
        Card card;
        // 25 characters repeated 12 times make 300, far more than one row can show.
        const QString longNote = QStringLiteral("Vuole un abito su misura ").repeated(12);
        card.set("txtNome", QStringLiteral("  Rossi Mario \t"));
        card.set("txtSesso", QStringLiteral("M"));
        card.set("txtCitta", QStringLiteral("Città di Castello"));
        // Brackets and braces could be taken for placeholders in a report; the text must come out
        // literally.
        card.set("txtQuestioni", QStringLiteral("[Nome] deve ancora pagare {x} [DATE]"));
        card.set("txtCel", QStringLiteral("3331234567"));
        card.set("txtNote", longNote);

        const QList<ReportPdf::Page> pages = print(card, folder);
        QCOMPARE(pages.size(), 1);
        QVERIFY(std::abs(pages[0].width - 210) < 0.5 && std::abs(pages[0].height - 297) < 0.5);
        const QList<Row> printed = rows(pages[0]);
        // A wrapped note would add a line and raise this count.
        QCOMPARE(printed.size(), 32); // title, thirty rows, stamp: nothing wraps

        QCOMPARE(printed[1].value, QStringLiteral("Rossi Mario"));
        QCOMPARE(printed[2].value, QStringLiteral("M"));
        // Without a printer the file offered is named after the client.
        QVERIFY2(Printing::jobs().value(0).pdfName.startsWith(QLatin1String("Scheda Cliente - Rossi Mario - ")),
                 qPrintable(Printing::jobs().value(0).pdfName));
        QCOMPARE(printed[6].value, QStringLiteral("Città di Castello"));
        QCOMPARE(printed[19].value, QStringLiteral("[Nome] deve ancora pagare {x} [DATE]"));
        QCOMPARE(printed[18].value, QStringLiteral("3331234567"));
        QCOMPARE(printed[3].value, QString());

        // The long note stays on its row and is cut at the edge of its box.
        const Row &note = printed[30];
        QCOMPARE(note.label, QStringLiteral("Note:"));
        // Needed because an empty text would also pass the startsWith check that follows.
        QVERIFY(note.value.size() > 20);
        QVERIFY(longNote.startsWith(note.value));
        QVERIFY(note.value.size() < Text::trimmed(longNote).size());
        // The value box ends at 10 + 44 + 144 = 198 mm. Only the start of the last word is tested,
        // so a word cut through by the edge is accepted.
        QVERIFY2(note.valueMaxLeft < margin + 44 + 144, qPrintable(QString::number(note.valueMaxLeft)));
    }

    void emptyCardPrintsLabelsTitleAndStamp()
    {
        TempProgramFolder folder;
        Card card;
        const QList<ReportPdf::Page> pages = print(card, folder);
        QCOMPARE(pages.size(), 1);
        const QList<Row> printed = rows(pages[0]);
        QCOMPARE(printed.size(), 32);

        QCOMPARE(printed.first().value, QStringLiteral("SCHEDA INFORMATIVA CLIENTE"));
        const ReportPdf::Line title = ReportPdf::lines(pages[0]).first();
        // The title box starts at 12 mm and is 185.8 wide, which puts its centre at 12 + 92.9 =
        // 104.9.
        QVERIFY2(std::abs(title.centreX() - (margin + 2 + 185.8 / 2)) < 1,
                 qPrintable(QString::number(title.centreX())));
        QVERIFY(title.top >= margin + 2 - 0.3 && title.words.first().bottom <= margin + 2 + 4.2 + 0.3);

        for (int k = 0; k < 30; ++k) {
            const Row &row = printed[1 + k];
            QCOMPARE(row.label, labels[k]);
            QCOMPARE(row.value, QString());
            // Rows are 5 mm apart: k = 0 gives 17.5 and k = 29 gives 162.5, above the stamp's box
            // at 169.
            const double boxTop = margin + 7.5 + 5 * k;
            QVERIFY2(row.top >= boxTop - 0.3 && row.top < boxTop + 1, qPrintable(labels[k]));
            QVERIFY(std::abs(row.labelLeft - (margin + 2 + gapMm)) < 1);
        }

        const ReportPdf::Line footer = ReportPdf::lines(pages[0]).last();
        QCOMPARE(footer.text(), stamp);
        QVERIFY(std::abs(footer.centreX() - (margin + 2 + 185.8 / 2)) < 1);
        QVERIFY(footer.top >= margin + 159 - 0.3 && footer.words.first().bottom <= margin + 159 + 4.2 + 0.3);
    }

    void valuesStandInTheirColumn()
    {
        TempProgramFolder folder;
        Card card;
        // A different value in each field, v0 to v29, so two swapped fields can't go unnoticed.
        for (int k = 0; k < fieldNames.size(); ++k)
            card.set(fieldNames[k], QStringLiteral("v%1").arg(k));
        // value(0) yields a default page when print() returned none, where first() would need a
        // non-empty list.
        const QList<Row> printed = rows(print(card, folder).value(0));
        QCOMPARE(printed.size(), 32);
        for (int k = 0; k < 30; ++k) {
            QCOMPARE(printed[1 + k].value, QStringLiteral("v%1").arg(k));
            QVERIFY(std::abs(printed[1 + k].valueLeft - (margin + 44 + gapMm)) < 1);
        }
    }

    void annullaClosesWithoutPrinting()
    {
        Card card;
        // Jobs of earlier cases stay in the log, and the check at the end needs it to start empty.
        Printing::clearJobs();
        TfrmStampaCliente screen(&card.window);
        screen.show();
        QTest::mouseClick(screen.findChild<QPushButton *>(QStringLiteral("btnAnnulla")), Qt::LeftButton);
        QVERIFY(!screen.isVisible());
        QVERIFY(Printing::jobs().isEmpty());
    }
};

QTEST_MAIN(TestStampaCliente)
#include "tst_stampacliente.moc"
