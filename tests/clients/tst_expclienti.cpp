/*
 * Drives the client export screen as a user would and compares the grid, the written spreadsheet
 * file, the messages and the opened documents with what is expected. init() gives each test a
 * fresh temporary folder holding the two clients of shopClients(); a test then opens the screen,
 * queues its answers and clicks the export picture. Answers have to be queued before the click,
 * because the questions are asked while it is handled. The file is compared byte for byte with
 * SpreadsheetExport::fileBytes() for the expected rows, so the tests pin which rows and columns
 * reach the writer more than the markup itself. Messages and Shell run in test mode and keep logs,
 * which init() clears.
 */
#include "ClientArchiveFixture.h"
#include "ForeignLock.h"
#include "GridTestSupport.h"
#include "TestSupport.h"

#include "clients/ClientExport.h"
#include "clients/ExpClienti.h"
#include "common/SpreadsheetExport.h"
#include "platform/Messages.h"
#include "archive/ProgramFolder.h"
#include "platform/Shell.h"
#include "widgets/ExportGridView.h"
#include "widgets/Guida.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QtTest>

#include <memory>

using namespace ClientRecord;
using ClientFixture::client;
using Answer = Messages::Answer;

namespace {
const QString xls = QStringLiteral("Clienti.xls");

// The first client fills nearly every field, including some that are not exported (Torace, Collo,
// Iban, Misure, File01), so that a stray one would show up in the rows. The second is almost empty
// and checks the blank cells. Neither sets a mobile and the first sets no Sesso, yet
// expectedRows() has "3331234567" and "M": those come from the fixture's client().
QList<Record> shopClients()
{
    return {
        client({{Nome, u"Niccolò Ferrà"_qs},
                {Eta, u"40"_qs},
                {Taglia, u"50"_qs},
                {Indirizzo, u"Via Po 1"_qs},
                {Citta, u"Torino"_qs},
                {Prov, u"TO"_qs},
                {Cap, u"10100"_qs},
                {Altezza, u"180"_qs},
                {Peso, u"80"_qs},
                {Corporatura, u"robusta"_qs},
                {Torace, u"97,5"_qs},
                {Vita, u"90"_qs},
                {Fianchi, u"100"_qs},
                {Collo, u"41"_qs},
                {Email, u"nf@example.it"_qs},
                {Tel, u"011 555"_qs},
                {Questioni, u"consegna < venerdì"_qs},
                {Iban, u"IT60X0542811101000000123456"_qs},
                {CodFisc, u"FRRNCC80A01L219X"_qs},
                {PartitaIva, u"01234567890"_qs},
                {Braccia, u"62/104"_qs},
                {Misure, u"spalle 46"_qs},
                {Sarto, u"Luigi"_qs},
                {Orari, u"mattina"_qs},
                {Modalita, u"bonifico"_qs},
                {Stato, u"saldato"_qs},
                {Abiti, u"lino"_qs},
                {Note, u"nota vecchia"_qs},
                {File01, u"foto.jpg"_qs}}),
        client({{Nome, u"Verdi Anna"_qs}, {Sesso, u"F"_qs}, {Prov, u"MI"_qs}}),
    };
}

// The rows the file must hold for shopClients(), with the first client's note edited.
ExportGrid expectedRows()
{
    // The order is that of the grid's 26 columns: the position first, then the fields, with town
    // and province joined in column 6. Without a town the joining space stays, hence " MI" for the
    // second client. A change in the column order has to be made here too.
    return {
        {u"1"_qs,
         u"Niccolò Ferrà"_qs,
         u"M"_qs,
         u"40"_qs,
         u"50"_qs,
         u"Via Po 1"_qs,
         u"Torino TO"_qs,
         u"10100"_qs,
         u"011 555"_qs,
         u"3331234567"_qs,
         u"nf@example.it"_qs,
         u"180"_qs,
         u"80"_qs,
         u"FRRNCC80A01L219X"_qs,
         u"01234567890"_qs,
         u"robusta"_qs,
         u"90"_qs,
         u"100"_qs,
         u"62/104"_qs,
         u"Luigi"_qs,
         u"mattina"_qs,
         u"bonifico"_qs,
         u"saldato"_qs,
         u"lino"_qs,
         u"consegna < venerdì"_qs,
         u"nota nuova"_qs},
        {u"2"_qs,   u"Verdi Anna"_qs,
         u"F"_qs,   {},
         {},        {},
         u" MI"_qs, {},
         {},        u"3331234567"_qs,
         {},        {},
         {},        {},
         {},        {},
         {},        {},
         {},        {},
         {},        {},
         {},        {},
         {},        {}},
    };
}
} // namespace

class TestExpClienti : public QObject
{
    Q_OBJECT

private:
    // Declared and created before the windows and reset after them, so the archive's folder
    // outlasts the screen that reads it.
    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<QWidget> caller;
    // A plain pointer that this class never deletes: the screen is built on caller, and cleanup()
    // resets caller and then clears this. A test that opens the screen twice simply points it at
    // the newer one.
    TfrmExpClienti *screen = nullptr;

    void open()
    {
        screen = new TfrmExpClienti(caller.get());
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
    }
    void click(const char *name)
    {
        QTest::mouseClick(screen->findChild<QWidget *>(QLatin1String(name)), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        // Has to be on before any screen opens, so that questions take the queued answers and no
        // outside program is started for the written file.
        Messages::setTestMode(true);
        Shell::setTestMode(true);
    }
    void init()
    {
        folder = std::make_unique<TempProgramFolder>();
        caller = std::make_unique<QWidget>();
        Messages::clearLog();
        Shell::clearOpened();
        // Written after the folder is made, since the archive goes into it, and before any test
        // calls open(), since the grid shows the archive as it was at opening.
        ClientFixture::writeArchive(shopClients());
    }
    void cleanup()
    {
        caller.reset();
        screen = nullptr;
        folder.reset();
    }

    void gridShowsTheArchive()
    {
        open();
        ExportGridView *grid = screen->grid();
        QCOMPARE(grid->rowCountShown(), 2);
        QCOMPARE(grid->gridModel()->columnCount(), 26);
        // Grid columns, counted from the position at 0: 6 is town and province, 14 PartitaIva, 24
        // Questioni, 25 Note. The loop checks the other columns as well, so making one more column
        // editable fails here until it is listed.
        const QList<int> editable{6, 14, 16, 17, 18, 19, 21, 24, 25};
        for (int c = 0; c < 26; ++c) {
            const GridColumn &column = TfrmExpClienti::gridColumns().at(c);
            QCOMPARE(grid->gridModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), column.header);
            QCOMPARE(grid->columnWidth(c), column.width);
            QCOMPARE(bool(grid->gridModel()->flags(grid->gridModel()->index(0, c)) & Qt::ItemIsEditable),
                     editable.contains(c));
        }
        QCOMPARE(TfrmExpClienti::gridColumns().at(6).header, u"Città di residenza"_qs);
        QCOMPARE(grid->verticalHeader()->defaultSectionSize(), 21);
        const ExportGrid expected = expectedRows();
        // expectedRows() holds the note as edited in exportWritesTheGridAsShown(); a grid just
        // opened still shows the stored one, so that single cell (row 0, column 25) is compared
        // with the old text.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 26; ++c)
                QCOMPARE(grid->cellText(r, c), (r == 0 && c == 25) ? u"nota vecchia"_qs : expected[r][c]);
        QCOMPARE(screen->findChild<QLabel *>(u"panInfo"_qs)->text(), TfrmExpClienti::startText);
    }

    // One table describes the export: a header and widths changed there change the grid
    // and the file alike, and an editable column is editable by the table alone.
    void theTableDrivesGridAndFile()
    {
        // A changed copy is handed to the screen, so the shared table the other tests rely on
        // stays as it is. The table has no entry for the position column, so columns[1] is grid
        // column 2, the one that shows Sesso.
        ClientExport::Table table = ClientExport::table();
        table.columns[1].header = u"Genere"_qs;
        table.columns[1].gridWidth = 123;
        table.columns[1].fileWidth = 321;
        table.columns[1].editable = true;
        screen = new TfrmExpClienti(caller.get(), table);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        ExportGridView *grid = screen->grid();
        QCOMPARE(grid->gridModel()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), u"Genere"_qs);
        QCOMPARE(grid->columnWidth(2), 123);
        QCOMPARE(grid->cellText(0, 2), u"M"_qs);
        // Succeeds only through the editable flag set above: column 2 is read-only in the standard
        // table, as gridShowsTheArchive() checks.
        QVERIFY(typeIntoCell(grid, 0, 2, u"F"_qs));

        Messages::queueAnswer(Answer::Yes);
        Messages::queueAnswer(Answer::No);
        click("cmdEsporta");
        const QByteArray written = folder->readFile(xls);
        QVERIFY(written.contains("<td style=\"text-align: left; font-weight: bold;\" width=321>Genere</td>"));
        QVERIFY(!written.contains(">Sesso</td>"));
        // A neighbouring column keeps its header and width, so the change touched one column only.
        QVERIFY(written.contains("<td style=\"text-align: left; font-weight: bold;\" width=250>Cognome e nome</td>"));
        // The description has to be built from the same changed table; the standard description()
        // would give the old header and width.
        QCOMPARE(written, SpreadsheetExport::fileBytes(ClientExport::fileDescription(table), grid->rows()));
        QCOMPARE(grid->rows()[0][2], u"F"_qs);
    }

    // The file: an accented name, a "<" in the pending issues and an edited note,
    // written with the writer's own pieces for exactly these rows in this order.
    void exportWritesTheGridAsShown()
    {
        // Kept from before the export, to be compared with the archive afterwards: edits in the
        // grid must go to the spreadsheet alone.
        const QByteArray archive = folder->readFile(fileName());
        open();
        QVERIFY(!typeIntoCell(screen->grid(), 0, 1, u"x"_qs)); // the name is read-only
        QCOMPARE(screen->grid()->cellText(0, 1), u"Niccolò Ferrà"_qs);
        // The blanks around the note stay in the grid cell, but expectedRows() has "nota nuova"
        // without them: they are dropped on the way to the file.
        QVERIFY(typeIntoCell(screen->grid(), 0, 25, u"  nota nuova "_qs));
        QCOMPARE(screen->grid()->cellText(0, 25), u"  nota nuova "_qs);
        // The first Yes answers the export question and the second the question about opening the
        // file; the log below checks that order.
        Messages::queueAnswer(Answer::Yes);
        Messages::queueAnswer(Answer::Yes);
        click("cmdEsporta");

        const QByteArray written = folder->readFile(xls);
        QCOMPARE(written, SpreadsheetExport::fileBytes(ClientExport::description(), expectedRows()));
        // The accented letters are single bytes in the file, 0xF2 for ò and 0xE0 for à, not UTF-8
        // pairs.
        QVERIFY(written.contains("Niccol\xf2 Ferr\xe0"));
        QVERIFY(!written.contains("nota vecchia"));
        QVERIFY(!written.contains("97,5")); // Torace is not exported
        QCOMPARE(folder->readFile(fileName()), archive); // the archive never changes

        QCOMPARE(Messages::log().size(), 2);
        QCOMPARE(Messages::log()[0].text, SpreadsheetExport::exportQuestion);
        QCOMPARE(Messages::log()[1].text, SpreadsheetExport::openQuestion);
        // The path is passed on within double quotes, so they are part of the expected text.
        QCOMPARE(Shell::opened(),
                 QStringList{u"\""_qs + SpreadsheetExport::filePath(ClientExport::description()) + u"\""_qs});

        // A new opening shows the archive's text again.
        click("cmdEsci");
        QVERIFY(!screen->isVisible());
        open();
        QCOMPARE(screen->grid()->cellText(0, 25), u"nota vecchia"_qs);
    }

    // A damaged record (length byte past its field, bytes no one typed) shows what can
    // be read and does not stop the rows after it; the file holds what the grid shows.
    void damagedRecordShowsWhatCanBeRead()
    {
        QByteArray damaged = client({{Nome, u"Guasto"_qs}, {Citta, u"Bari"_qs}}).bytes();
        const auto &note = layout().field(Note);
        damaged[note.offset] = char(255);
        // Fills the whole capacity, 0x81 at even places and "x" at odd ones, so the cell must
        // start with U+0081, x, U+0081, x. The length byte says 255, but the cell may hold no more
        // than the capacity.
        for (int i = 0; i < note.capacity; ++i)
            damaged[note.offset + 1 + i] = i % 2 ? 'x' : '\x81';
        const auto &prov = layout().field(Prov);
        damaged[prov.offset] = char(200);
        QList<Record> clients = shopClients();
        // Put between the two good records, so that Verdi Anna in row 2 proves that reading went
        // on after the damage.
        clients.insert(1, Record(layout(), damaged));
        // The archive written by init() is removed first, so the new one holds these three records
        // and nothing else.
        QVERIFY(QFile::remove(folder->filePath(fileName())));
        ClientFixture::writeArchive(clients);

        open();
        ExportGridView *grid = screen->grid();
        QCOMPARE(grid->rowCountShown(), 3);
        QCOMPARE(grid->cellText(1, 1), u"Guasto"_qs);
        QCOMPARE(grid->cellText(1, 25).size(), note.capacity);
        QVERIFY(grid->cellText(1, 25).startsWith(u"\u0081x\u0081x"));
        // Only the start is compared: the false length of 200 makes the province run on into
        // whatever its field holds.
        QVERIFY(grid->cellText(1, 6).startsWith(u"Bari "_qs));
        QCOMPARE(grid->cellText(2, 1), u"Verdi Anna"_qs);
        Messages::queueAnswer(Answer::Yes);
        Messages::queueAnswer(Answer::No);
        click("cmdEsporta");
        QCOMPARE(folder->readFile(xls), SpreadsheetExport::fileBytes(ClientExport::description(), grid->rows()));
    }

    void answers_data()
    {
        // The answers travel as int and are cast back in answers(), which spares Answer from being
        // declared to Qt's meta-type system.
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("opened");
        QTest::newRow("closed counts as yes") << int(Answer::Closed) << int(Answer::Closed) << true << true;
        QTest::newRow("No to opening") << int(Answer::Yes) << int(Answer::No) << true << false;
    }

    void answers()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, written);
        QFETCH(bool, opened);
        open();
        Messages::queueAnswer(Answer(first));
        if (written) // the second question is asked only after writing
            Messages::queueAnswer(Answer(second));
        click("cmdEsporta");
        QCOMPARE(folder->fileSize(xls) > 0, written);
        QCOMPARE(Shell::opened().size(), opened ? 1 : 0);
    }

    // Another workstation keeps the archive locked past the wait: the grid still has
    // one row per record, every cell empty, so the user sees that rows are missing;
    // nothing is said, and the export writes the rows as shown.
    void unreadRecordsKeepEmptyRows()
    {
        {
            // Held just while the screen opens and fills its grid. The lock goes at the closing
            // brace, so the export further down runs with the archive free and still has to write
            // the empty rows, not read them again.
            ForeignLock lock(folder->filePath(fileName()));
            QVERIFY(lock.held());
            open();
        }
        ExportGridView *grid = screen->grid();
        QCOMPARE(grid->rowCountShown(), 2);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 26; ++c)
                QCOMPARE(grid->cellText(r, c), QString());
        QVERIFY(Messages::log().isEmpty());

        Messages::queueAnswer(Answer::Yes);
        Messages::queueAnswer(Answer::No);
        click("cmdEsporta");
        // QStringList(26) is a row of 26 empty strings. Even the position in column 0 is missing
        // for a record that was not read.
        const ExportGrid emptyRows{QStringList(26), QStringList(26)};
        QCOMPARE(folder->readFile(xls), SpreadsheetExport::fileBytes(ClientExport::description(), emptyRows));
    }

    // Typed into a cell as a person does (a double-click, then the keys), a text the
    // code page cannot hold shows at once as the file will get it.
    void cellEditorShowsWhatTheFileGets()
    {
        open();
        ExportGridView *grid = screen->grid();
        doubleClickLine(grid, 1, 25);
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        // Selects what the editor holds, so the typed text replaces it instead of being added to
        // it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        typeHere(editor, u"Ζήνων 李 Müller"_qs);
        // One question mark for each character the code page lacks: five for Ζήνων and one for 李,
        // while ü is kept.
        QCOMPARE(editor->text(), u"????? ? Müller"_qs);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!editor->isVisible());
        QCOMPARE(grid->cellText(1, 25), u"????? ? Müller"_qs);

        Messages::queueAnswer(Answer::Yes);
        Messages::queueAnswer(Answer::No);
        click("cmdEsporta");
        // The note is the last column, so its cell is followed by the end of the row. The ü
        // arrives as the single byte 0xFC.
        QVERIFY(folder->readFile(xls).contains(">????? ? M\xfcller</td></tr>"));
    }

    void closingWritesNothing()
    {
        open();
        click("cmdEsci");
        QVERIFY(!screen->isVisible());
        // -1 means that no file exists, which is stricter than an empty one: closing must not even
        // create it.
        QCOMPARE(folder->fileSize(xls), -1);
        QVERIFY(Messages::log().isEmpty());
    }

    void hints_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("hint");
        QTest::newRow("cmdEsporta") << "cmdEsporta"
                                    << "Esporta l'archivio in formato Microsoft Excel.";
        QTest::newRow("cmdGuida") << "cmdGuida"
                                  << "Visualizza la pagina della guida sensibile al contesto.";
        QTest::newRow("cmdEsci") << "cmdEsci"
                                 << "Esci da questo ambiente di lavoro.";
        QTest::newRow("grid empties it") << "grdRecords"
                                         << "";
    }

    void hints()
    {
        QFETCH(QString, picture);
        QFETCH(QString, hint);
        open();
        auto *info = screen->findChild<QLabel *>(u"panInfo"_qs);
        auto *target = screen->findChild<QWidget *>(picture);
        if (hint.isEmpty()) { // a picture's hint first, so that emptying shows
            QTest::mouseMove(screen->findChild<QWidget *>(u"cmdEsci"_qs), QPoint(4, 4));
            QTRY_COMPARE(info->text(), u"Esci da questo ambiente di lavoro."_qs);
        }
        QTest::mouseMove(target);
        // The label changes when the move event is handled, so the comparison is retried for a
        // while instead of being made once.
        QTRY_COMPARE(info->text(), hint);
    }

    // The strip at the bottom and every part of the grid are background: a move over
    // them after a picture empties the strip.
    void backgroundEmptiesTheHint_data()
    {
        QTest::addColumn<QString>("part");
        QTest::newRow("information strip") << "panInfo";
        QTest::newRow("grid header") << "header";
        QTest::newRow("grid cells") << "cells";
        QTest::newRow("grid scroll bar") << "scroll bar";
    }
    void backgroundEmptiesTheHint()
    {
        QFETCH(QString, part);
        open();
        auto *info = screen->findChild<QLabel *>(u"panInfo"_qs);
        ExportGridView *grid = screen->grid();
        // The casts give the branches one common type, QWidget pointer, which the conditional
        // operator needs.
        QWidget *target = part == u"panInfo" ? static_cast<QWidget *>(info)
            : part == u"header"              ? static_cast<QWidget *>(grid->horizontalHeader())
            : part == u"cells"               ? grid->viewport()
                                             : static_cast<QWidget *>(grid->horizontalScrollBar());
        // A hidden part would get no move. For the scroll bar this also requires the columns to be
        // wider than the grid's view.
        QVERIFY(target->isVisible());
        QTest::mouseMove(screen->findChild<QWidget *>(u"cmdGuida"_qs));
        QTRY_COMPARE(info->text(), u"Visualizza la pagina della guida sensibile al contesto."_qs);
        QTest::mouseMove(target, QPoint(target->width() / 3, target->height() / 2));
        QTRY_COMPARE(info->text(), QString());
    }

    void help()
    {
        open();
        QString title, text;
        {
            // Set up before the click, because the guide is modal and click() does not return
            // until it closes. The lambda copies the texts out while the window is there, and
            // reject() then closes it, letting the test go on.
            const AnswerNextModal answer([&](QWidget *modal) {
                auto *guide = qobject_cast<TfrmGuida *>(modal);
                QVERIFY(guide);
                title = guide->lblTitolo->text();
                text = guide->txtGuida->toPlainText();
                guide->reject();
            });
            click("cmdGuida");
        }
        QCOMPARE(title, TfrmExpClienti::helpTitle);
        // Paragraphs are parted by an empty line with CRLF endings; two such breaks give the three
        // parts expected.
        QCOMPARE(TfrmExpClienti::helpText().split(u"\r\n\r\n"_qs).size(), 3);
        QVERIFY(text.contains(u"XLS"_qs));
    }
};

// Starts a full QApplication, which the widgets here need; QTEST_GUILESS_MAIN would not provide
// one.
QTEST_MAIN(TestExpClienti)
#include "tst_expclienti.moc"
