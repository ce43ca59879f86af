/*
 * Opens the archive export screen on a temporary program folder and compares three things: the
 * rows in its grid, the bytes of the spreadsheet file it writes, and the messages and hints it
 * shows. The usual path is to write an archive, create and show the screen, perhaps edit a cell,
 * then click the export picture and read the file back. The folder and the archive must be in
 * place before show(), which fills the grid. Messages and Shell run in test mode with global logs,
 * so those are cleared before each test.
 */
#include "appointments/AppointmentExports.h"
#include "AppointmentTestSupport.h"
#include "ForeignLock.h"
#include "GridTestSupport.h"
#include "TestSupport.h"

#include "appointments/ExpScadenzario.h"
#include "common/SpreadsheetExport.h"
#include "platform/Messages.h"
#include "archive/ProgramFolder.h"
#include "platform/Shell.h"
#include "widgets/ExportGridView.h"
#include "widgets/Picture.h"
#include "widgets/ScreenWindow.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

using namespace AppointmentRecord;
using AppointmentTest::Fields;
using Kind = Messages::Kind;

namespace {
const QString xls = QStringLiteral("Riepilogo_Appuntamenti.xls");

// The second client has blanks at both ends and the characters & < >, which have a meaning of
// their own in the HTML table cells the export writes. Fields left out keep the defaults of
// AppointmentTest::record.
const QList<Fields> threeRecords = {
    {{Contatto, "Rossi Mario"}, {Note, "prima visita"}, {Tipologia, "Luigi"}},
    {{Contatto, "  Bianchi & Figli <srl> "},
     {Ottemperata, QStringLiteral("S\u00EC")},
     {Email, "b@f.it"},
     {Luogo, "Bonifico"},
     {Dettagli, "due paia"},
     {Tel, "06 1"},
     {Data, "01/02/2024"},
     {Ora, "09:15"}},
    {{Contatto, QStringLiteral("Citt\u00E0 Sartoria")}, {Causale, "Abito da sposa"}, {Importo, "1500,00"}},
};

// The grid rows the archive gives: number, then the thirteen exported fields.
ExportGrid expectedRows(const QList<Fields> &records)
{
    // This order sets the grid's column numbers used throughout: column 0 is the running number,
    // so Contatto is column 6, Ottemperata 12 and Note 13.
    const Field order[] = {Data, Ora,   Tipologia, Causale, Dettagli,    Contatto, Tel,
                           Cel,  Email, Luogo,     Importo, Ottemperata, Note};
    ExportGrid rows;
    for (int k = 0; k < records.size(); ++k) {
        // The texts are read back from a built record and not taken from the literals, so they are
        // what loading gives, including defaults and any cut to the field's size.
        const Record r = AppointmentTest::record(records[k]);
        QStringList cells{QString::number(k + 1)};
        for (Field f : order)
            cells << r.text(f);
        rows.append(cells);
    }
    return rows;
}

PictureButton *picture(QWidget *w, const char *name)
{
    return w->findChild<PictureButton *>(QLatin1String(name));
}
}

class TestExpScadenzario : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // In test mode questions and opened files are logged, so a click on the export picture
        // returns without waiting for a person.
        Messages::setTestMode(true);
        Shell::setTestMode(true);
    }
    void init()
    {
        // Both logs outlive a single test, and several tests compare their exact size or content.
        Messages::clearLog();
        Shell::clearOpened();
    }

    void gridAndFile()
    {
        TempProgramFolder folder;
        folder.writeFile(fileName(), AppointmentTest::archive(threeRecords));
        TfrmExpScadenzario screen;
        screen.show();
        QCOMPARE(screen.windowTitle(), QStringLiteral(" Esportazione archivio appuntamenti"));
        QCOMPARE(Screen::clientSize(&screen), QSize(862, 560));
        const ExportGrid expected = expectedRows(threeRecords);
        QCOMPARE(screen.grdRecords->rows(), expected);
        // Two fixed cells guard the helper itself: if its field order were changed along with the
        // screen's, comparing rows alone would not show it.
        QCOMPARE(expected[1][12], QStringLiteral("S\u00EC")); // the done flag before the notes
        QCOMPARE(expected[0][13], QStringLiteral("prima visita"));
        // Some captions differ from the field they head: Tipologia appears as "Sarto", Causale as
        // "Servizi richiesti" and Luogo as "Modalità di pagamento".
        const QStringList headers = {"N.",
                                     "Data appuntamento",
                                     "Ora",
                                     "Sarto",
                                     "Servizi richiesti",
                                     "Dettagli",
                                     "Cliente",
                                     "Telefono",
                                     "Cellulare",
                                     "E-mail",
                                     QStringLiteral("Modalità di pagamento"),
                                     "Importo",
                                     "Impegno assolto",
                                     "Note"};
        const int widths[] = {60, 130, 100, 200, 300, 300, 250, 150, 150, 200, 250, 180, 150, 300};
        for (int c = 0; c < 14; ++c) {
            QCOMPARE(screen.grdRecords->model()->headerData(c, Qt::Horizontal).toString(), headers[c]);
            QCOMPARE(screen.grdRecords->columnWidth(c), widths[c]);
            // Dettagli, Contatto and Tel can be edited; the number and the other ten fields are
            // read-only.
            const bool editable = c >= 5 && c <= 7;
            QCOMPARE(
                bool(screen.grdRecords->model()->flags(screen.grdRecords->model()->index(0, c)) & Qt::ItemIsEditable),
                editable);
        }

        // An edit in the grid goes to the file; the archive is not touched.
        QVERIFY(typeIntoCell(screen.grdRecords, 0, 6, QStringLiteral("Rossi M.")));
        // No answer is queued, and the screen both exports and opens the file: an unqueued
        // question lets the action go ahead.
        QTest::mouseClick(picture(&screen, "cmdEsporta"), Qt::LeftButton);
        ExportGrid written = expected;
        written[0][6] = QStringLiteral("Rossi M.");
        // The expected bytes come from the same SpreadsheetExport::fileBytes, so this checks which
        // rows and which description go out, not the format in itself. The sheet name below is
        // checked as literal text.
        QCOMPARE(folder.readFile(xls),
                 SpreadsheetExport::fileBytes(AppointmentExports::description(AppointmentExports::Export::Archive),
                                              written));
        QVERIFY(folder.readFile(xls).contains("<x:Name>Riepilogo Appuntamenti</x:Name>"));
        QCOMPARE(folder.readFile(fileName()), AppointmentTest::archive(threeRecords));
        QCOMPARE(Messages::log().size(), 2);
        QCOMPARE(Messages::log()[0].text, SpreadsheetExport::exportQuestion);
        QCOMPARE(Messages::log()[1].text, SpreadsheetExport::openQuestion);
        // The full native path is handed over inside double quotes.
        QCOMPARE(Shell::opened(),
                 QStringList{QLatin1Char('"') + ProgramFolder::nativeFilePath(xls) + QLatin1Char('"')});

        // Exported again without opening: the file is overwritten.
        Messages::clearLog();
        // Answers are used in the order of the questions: yes to the export, no to opening the
        // file.
        Messages::queueAnswer(Messages::Answer::Yes);
        Messages::queueAnswer(Messages::Answer::No);
        QVERIFY(typeIntoCell(screen.grdRecords, 0, 6, QStringLiteral("Rossi")));
        QTest::mouseClick(picture(&screen, "cmdEsporta"), Qt::LeftButton);
        written[0][6] = QStringLiteral("Rossi");
        QCOMPARE(folder.readFile(xls),
                 SpreadsheetExport::fileBytes(AppointmentExports::description(AppointmentExports::Export::Archive),
                                              written));
        // The opened list was not cleared above, so its one entry is still that of the first
        // export.
        QCOMPARE(Shell::opened().size(), 1);
    }

    // The export's one table gives both the grid and the file: each column's header,
    // width on screen, editing, and its header and width in the file come from it, so
    // changing a header or a width there changes both.
    void gridAndFileFollowTheExportTable()
    {
        TempProgramFolder folder;
        folder.writeFile(fileName(), AppointmentTest::archive(threeRecords));
        TfrmExpScadenzario screen;
        screen.show();
        QTest::mouseClick(picture(&screen, "cmdEsporta"), Qt::LeftButton);
        // Decoded one byte to one character, so that accented headers can be found in the text
        // whatever else the file holds.
        const QString file = QString::fromLatin1(folder.readFile(xls));
        const QList<AppointmentExports::Column> &table = AppointmentExports::columns(
            AppointmentExports::Export::Archive);
        // The table describes the exported fields only. The number column in front of them is not
        // in it, hence the one extra column and the shift by one in the loop.
        QCOMPARE(screen.grdRecords->model()->columnCount(), 1 + table.size());
        for (int c = 1; c <= table.size(); ++c) {
            const AppointmentExports::Column &column = table.at(c - 1);
            QCOMPARE(screen.grdRecords->model()->headerData(c, Qt::Horizontal).toString(), column.header);
            QCOMPARE(screen.grdRecords->columnWidth(c), column.screenWidth);
            QCOMPARE(
                bool(screen.grdRecords->model()->flags(screen.grdRecords->model()->index(0, c)) & Qt::ItemIsEditable),
                column.editable);
            // The file has its own column width, apart from the one on screen. Header and width
            // are searched as one piece, so a width belonging to another column does not count.
            QVERIFY2(file.contains(QStringLiteral("width=%1>%2</td>").arg(column.fileWidth).arg(column.header)),
                     qPrintable(column.header));
        }
    }

    // A damaged record (length bytes past their fields, control and undefined bytes)
    // shows the texts the record loading gives and stops nothing.
    void damagedRecordShowsWhatCanBeRead()
    {
        TempProgramFolder folder;
        QByteArray damaged = AppointmentTest::record({{Contatto, "Guasto"}, {Data, "01/02/2024"}}).bytes();
        // Each of the three fields gets a length byte of 255 and is filled to its capacity with a
        // repeating pattern of six bytes: a control character, a blank, a letter, a byte the
        // Windows code page leaves undefined, a markup character and an accented letter.
        for (Field f : {Note, Dettagli, Contatto}) {
            const auto &field = layout().field(f);
            damaged[field.offset] = char(255);
            for (int i = 0; i < field.capacity; ++i)
                damaged[field.offset + 1 + i] = "\x01 a\x81<\xe0"[i % 6];
        }
        const QByteArray archive = AppointmentTest::archive(threeRecords);
        // Size is the length of one record, so the damaged one goes between the first and the
        // second and becomes number 2.
        folder.writeFile(fileName(), archive.left(Size) + damaged + archive.mid(Size));
        TfrmExpScadenzario screen;
        screen.show();
        const Record loaded(layout(), damaged);
        ExportGrid expected = expectedRows(threeRecords);
        QStringList cells{u"2"_qs};
        for (Field f :
             {Data, Ora, Tipologia, Causale, Dettagli, Contatto, Tel, Cel, Email, Luogo, Importo, Ottemperata, Note})
            cells << loaded.text(f);
        expected.insert(1, cells);
        // The two records behind the inserted one move down: those numbered 2 and 3 now show 3 and
        // 4.
        for (int k = 2; k < expected.size(); ++k)
            expected[k][0] = QString::number(k + 1);
        QCOMPARE(screen.grdRecords->rows(), expected);
        // The expected text comes from the same loading code as the screen's, so two empty texts
        // would also agree. This makes sure a long note really was read.
        QVERIFY(expected[1][13].size() > 200);
        QTest::mouseClick(picture(&screen, "cmdEsporta"), Qt::LeftButton);
        QCOMPARE(folder.readFile(xls),
                 SpreadsheetExport::fileBytes(AppointmentExports::description(AppointmentExports::Export::Archive),
                                              expected));
    }

    // Another workstation keeps the archive locked past the wait: one empty row per
    // record, nothing said, and the export writes the rows as shown.
    void unreadRecordsKeepEmptyRows()
    {
        TempProgramFolder folder;
        folder.writeFile(fileName(), AppointmentTest::archive(threeRecords));
        TfrmExpScadenzario screen;
        {
            // The lock covers only the moment the screen is shown and is released before the
            // export. Were the export to read the archive again, it would find the real records
            // and the file would not match the empty rows.
            ForeignLock lock(folder.filePath(fileName()));
            QVERIFY(lock.held());
            screen.show();
        }
        // The number column is empty too. There are still three rows, so their count does not
        // depend on reading the records.
        const ExportGrid emptyRows(3, QStringList(14));
        QCOMPARE(screen.grdRecords->rows(), emptyRows);
        QVERIFY(Messages::log().isEmpty());
        QTest::mouseClick(picture(&screen, "cmdEsporta"), Qt::LeftButton);
        QCOMPARE(folder.readFile(xls),
                 SpreadsheetExport::fileBytes(AppointmentExports::description(AppointmentExports::Export::Archive),
                                              emptyRows));
    }

    // Typed into a cell as a person does, a text the code page cannot hold shows at
    // once as the file will get it.
    void cellEditorShowsWhatTheFileGets()
    {
        TempProgramFolder folder;
        folder.writeFile(fileName(), AppointmentTest::archive(threeRecords));
        TfrmExpScadenzario screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        doubleClickLine(screen.grdRecords, 2, 6);
        auto *editor = screen.grdRecords->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        // Selects the old text so that typing replaces it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        typeHere(editor, QStringLiteral("Ζήνων 李 Müller"));
        // Each character outside the code page becomes one question mark, five for the Greek word
        // and one for the Chinese character, while ü is in the code page and stays.
        QCOMPARE(editor->text(), QStringLiteral("????? ? Müller"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor may close only after further events have run, so the test waits before
        // reading the cell.
        QTRY_VERIFY(!editor->isVisible());
        QCOMPARE(screen.grdRecords->cellText(2, 6), QStringLiteral("????? ? Müller"));
        QTest::mouseClick(picture(&screen, "cmdEsporta"), Qt::LeftButton);
        // In the file ü is the single byte FC, not a UTF-8 pair.
        QVERIFY(folder.readFile(xls).contains(">????? ? M\xfcller</td>"));
    }

    // The strip at the bottom and every part of the grid are background: a move over
    // them after a picture empties the strip.
    void backgroundEmptiesTheHint()
    {
        TempProgramFolder folder;
        folder.writeFile(fileName(), AppointmentTest::archive(threeRecords));
        TfrmExpScadenzario screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        auto *info = screen.findChild<QLabel *>(QStringLiteral("panInfo"));
        // The columns add up to 2720 pixels in a window 862 wide, so the horizontal scroll bar is
        // there to be tested.
        const QList<QWidget *> parts{info, screen.grdRecords->horizontalHeader(), screen.grdRecords->viewport(),
                                     screen.grdRecords->horizontalScrollBar()};
        for (QWidget *part : parts) {
            QVERIFY(part->isVisible());
            // The strip is filled again before each part; without this step it would still be
            // empty from the part before and the check would prove nothing.
            QTest::mouseMove(picture(&screen, "cmdEsporta"));
            QTRY_COMPARE(info->text(), QStringLiteral("Esporta l'archivio in formato Microsoft Excel."));
            QTest::mouseMove(part, QPoint(part->width() / 3, part->height() / 2));
            QTRY_COMPARE(info->text(), QString());
        }
    }

    void hints()
    {
        TfrmExpScadenzario screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        auto *info = screen.findChild<QLabel *>(QStringLiteral("panInfo"));
        // Before the mouse has touched a picture the strip shows the screen's own text, not an
        // empty one.
        QCOMPARE(info->text(), QStringLiteral("Esportazione archivio in Microsoft Excel."));
        const char *hints[][2] = {{"cmdEsporta", "Esporta l'archivio in formato Microsoft Excel."},
                                  {"cmdGuida", "Visualizza la pagina della guida sensibile al contesto."},
                                  {"cmdEsci", "Esci da questo ambiente di lavoro."}};
        for (const auto &h : hints) {
            QTest::mouseMove(picture(&screen, h[0]), QPoint(5, 5));
            QTRY_COMPARE(info->text(), QString::fromUtf8(h[1]));
        }
        // Two blank lines, hence three paragraphs with Windows line ends.
        QCOMPARE(TfrmExpScadenzario::helpText().count(QStringLiteral("\r\n\r\n")), 2);
        QTest::mouseClick(picture(&screen, "cmdEsci"), Qt::LeftButton);
        QVERIFY(!screen.isVisible());
    }
};

// The screen is made of widgets, so this test needs a full application object.
QTEST_MAIN(TestExpScadenzario)
#include "tst_expscadenzario.moc"
