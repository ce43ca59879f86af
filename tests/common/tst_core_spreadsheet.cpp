/*
 * Checks the spreadsheet export byte for byte: an HTML table in windows-1252 that is saved under
 * an .xls name. Expected pages are put together from a fixed head, one dataRow per row and a fixed
 * tail, all matching the two-column description from small(). The same writer is then run over the
 * application's real descriptions, over files on disk and over rows kept as StoredRows, whose page
 * must equal that of the same rows held as text. The last tests cover SortGridByColumn, which
 * reorders a grid in place. In every grid column 0 carries the row's number and stays out of the
 * page.
 */
#include "appointments/AppointmentExports.h"
#include "archive/Windows1252.h"
#include "clients/ClientExport.h"
#include "common/SpreadsheetExport.h"

#include "TestSupport.h"

#include <QDir>
#include <QtTest>

namespace {
// The worksheet name and the two header cells here repeat what small() returns, so the two must
// change together. The header texts are already in output form: the à of "Città" is the single
// byte E0 and "A&B" is escaped.
const QByteArray expectedHead = "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\""
                                " xmlns:x=\"urn:schemas-microsoft-com:office:excel\""
                                " xmlns=\"http://www.w3.org/TR/REC-html40\">"
                                "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
                                "<!--[if gte mso 9]><xml><x:ExcelWorkbook><x:ExcelWorksheets><x:ExcelWorksheet>"
                                "<x:Name>Prova</x:Name>"
                                "<x:WorksheetOptions><x:Selected/><x:Panes><x:Pane><x:Number>1</x:Number>"
                                "<x:ActiveRow>3</x:ActiveRow></x:Pane></x:Panes>"
                                "<x:ProtectContents>False</x:ProtectContents><x:ProtectObjects>False</x:ProtectObjects>"
                                "<x:ProtectScenarios>False</x:ProtectScenarios></x:WorksheetOptions></x:ExcelWorksheet>"
                                "</x:ExcelWorksheets></x:ExcelWorkbook></xml><![endif]--></head><body><table x:str>"
                                "<tr><td style=\"text-align: left; font-weight: bold;\" width=120>Citt\xE0</td>"
                                "<td style=\"text-align: left; font-weight: bold;\" width=80>A&amp;B</td></tr>";
const QByteArray expectedTail = "</table></body></html>";

// Two columns are enough to show order, padding and cut-off. They take cells 1 and 2 of a grid
// row.
ExportDescription small()
{
    return {QStringLiteral("Prova.xls"),
            QStringLiteral("<x:Name>Prova</x:Name>"),
            {{QStringLiteral("Città"), 120}, {QStringLiteral("A&B"), 80}}};
}

// Neither argument is escaped, trimmed or encoded here, so callers pass the exact bytes they
// expect in the page. The style attribute is in single quotes because the number format inside it
// needs double quotes. That format marks the cell as text, so Excel keeps digits such as
// 202405101030 as typed.
QByteArray dataRow(const QByteArray &first, const QByteArray &second)
{
    const QByteArray open = "<td style='text-align: left; mso-number-format:\"\\@\";' sdnum=\"1040;0;@\">";
    return "<tr>" + open + first + "</td>" + open + second + "</td></tr>";
}
} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot of the same name without the ending. Renaming one of a pair cuts it off from its
// data.
class TestSpreadsheet : public QObject
{
    Q_OBJECT

private slots:
    void exactBytes();
    void emptyGridGivesHeaderRowAlone();
    void cellText_data();
    void cellText();
    void descriptions_data();
    void descriptions();
    void fixedTexts();
    void writeReplacesOldFile();
    void writeFailsWhenFileCannotBeCreated();
    void storedBytesWriteAsTheirText_data();
    void storedBytesWriteAsTheirText();
    void storedRowsJoinAndNumber();
    void shortListHoldsLittleMemory();
    void sortMovesWholeRows();
    void sortIgnoresCase();
    void sortKeepsOrderOfEqualKeys_data();
    void sortKeepsOrderOfEqualKeys();
};

void TestSpreadsheet::exactBytes()
{
    // The numbers "1" and "2" must not show up in the page, "  Roma " loses its outer blanks, and
    // the empty last cell of the second row still gets its own td.
    const ExportGrid grid{{"1", "  Roma ", "x<y>z & w"}, {"2", "Milano", ""}};
    QCOMPARE(SpreadsheetExport::fileBytes(small(), grid),
             expectedHead + dataRow("Roma", "x&lt;y&gt;z &amp; w") + dataRow("Milano", "") + expectedTail);
}

void TestSpreadsheet::emptyGridGivesHeaderRowAlone()
{
    QCOMPARE(SpreadsheetExport::fileBytes(small(), {}), expectedHead + expectedTail);
}

void TestSpreadsheet::cellText_data()
{
    // Only row is input. The columns first and second hold the finished bytes of the two cells,
    // after trimming, escaping and encoding.
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::newRow("blanks and controls trimmed")
        << QStringList{"9", "\t\r\n Rossi \r\n", "  "} << QByteArray("Rossi") << QByteArray("");
    // The writer must not guess that a text is already escaped: the & of "&amp;" is escaped again,
    // giving "&amp;amp;", so the reader sees what was typed.
    QTest::newRow("already escaped text shown as typed")
        << QStringList{"", "&amp;", "<b>"} << QByteArray("&amp;amp;") << QByteArray("&lt;b&gt;");
    QTest::newRow("windows-1252 bytes") << QStringList{"", "Età €", "Sì"} << QByteArray("Et\xE0 \x80")
                                        << QByteArray("S\xEC");
    // A letter missing from windows-1252 falls back to its nearest plain letter, so Ő and ő become
    // O and o. The Chinese character has no such neighbour and becomes a question mark.
    QTest::newRow("best fit outside the code page")
        << QStringList{"", "Ő\u0151", "\u6F22"} << QByteArray("Oo") << QByteArray("?");
    // Trimming touches only the ends of a cell; the CR LF in the middle passes through unchanged.
    QTest::newRow("inner line break is the cell's own")
        << QStringList{"", "riga 1\r\nriga 2", "a"} << QByteArray("riga 1\r\nriga 2") << QByteArray("a");
    // A row shorter than the description is filled up with empty cells, so each table row keeps
    // two td elements.
    QTest::newRow("missing cells are empty") << QStringList{"3", "solo"} << QByteArray("solo") << QByteArray("");
    QTest::newRow("column 0 only") << QStringList{"3"} << QByteArray("") << QByteArray("");
    // The fourth entry, "c", has index 3 while the description ends at column 2, so it is dropped.
    QTest::newRow("cells beyond the columns ignored")
        << QStringList{"3", "a", "b", "c"} << QByteArray("a") << QByteArray("b");
}

void TestSpreadsheet::cellText()
{
    QFETCH(QStringList, row);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QCOMPARE(SpreadsheetExport::fileBytes(small(), {row}), expectedHead + dataRow(first, second) + expectedTail);
}

void TestSpreadsheet::descriptions_data()
{
    // The data table keeps a pointer, not a copy, so the description functions must return
    // references to objects that still exist when the test body runs.
    QTest::addColumn<const ExportDescription *>("description");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("worksheet");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("width");

    using namespace SpreadsheetExport;
    // The column value counts from 1, as grid cells do: "Età" is the third of 25 columns.
    QTest::newRow("clients") << &ClientExport::description() << "Clienti.xls"
                             << "<x:Name>Archivio Clienti</x:Name>" << 25 << 3 << "Età" << 250;
    QTest::newRow("clients last") << &ClientExport::description() << "Clienti.xls"
                                  << "<x:Name>Archivio Clienti</x:Name>" << 25 << 25 << "Note" << 300;
    QTest::newRow("appointments") << &AppointmentExports::description(AppointmentExports::Export::Archive)
                                  << "Riepilogo_Appuntamenti.xls"
                                  << "<x:Name>Riepilogo Appuntamenti</x:Name>" << 13 << 13 << "Note" << 400;
    QTest::newRow("imminent") << &AppointmentExports::description(AppointmentExports::Export::Imminent)
                              << "Appuntamenti_Imminenti.xls"
                              << "<x:Name>Appuntamenti imminenti</x:Name>" << 14 << 14 << "Codice univoco" << 150;
    QTest::newRow("day") << &AppointmentExports::description(AppointmentExports::Export::Day)
                         << "Appuntamenti_Giornalieri.xls"
                         << "<x:Name>Appuntamenti del giorno</x:Name>" << 14 << 10 << "Modalità di pagamento" << 300;
    QTest::newRow("month") << &AppointmentExports::description(AppointmentExports::Export::Month)
                           << "Appuntamenti_Mensili.xls"
                           << "<x:Name>Appuntamenti del mese</x:Name>" << 14 << 1 << "Data appuntamento" << 180;
}

void TestSpreadsheet::descriptions()
{
    QFETCH(const ExportDescription *, description);
    QFETCH(QString, fileName);
    QFETCH(QString, worksheet);
    QFETCH(int, columns);
    QFETCH(int, column);
    QFETCH(QString, header);
    QFETCH(int, width);

    QCOMPARE(description->fileName, fileName);
    QCOMPARE(description->worksheetNameLine, worksheet);
    QCOMPARE(description->columns.size(), columns);
    // The columns list has no entry for the row number in column 0, so grid column 3 is found at
    // index 2.
    QCOMPARE(description->columns.at(column - 1).header, header);
    QCOMPARE(description->columns.at(column - 1).width, width);

    // A full row of ordinary cells: one data cell per column, no line break anywhere.
    QStringList row{"1"};
    // Starting at 1 after the number in cell 0 puts "cella c" at index c. The blanks around each
    // text let the check below see that it was trimmed.
    for (int c = 1; c <= columns; ++c)
        row << QStringLiteral(" cella %1 ").arg(c);
    const QByteArray bytes = SpreadsheetExport::fileBytes(*description, {row});
    QVERIFY(!bytes.contains('\r'));
    QVERIFY(!bytes.contains('\n'));
    // The view is copied with its explicit length, so nothing depends on a terminating zero.
    const QByteArray open(SpreadsheetExport::dataCellOpen.data(), SpreadsheetExport::dataCellOpen.size());
    // One opening per described column also proves that column 0 was not written.
    QCOMPARE(bytes.count(open), columns);
    // For 25 columns this looks for "cella 25" followed directly by the end of the row, which
    // shows that the last column is filled from the last cell.
    QVERIFY(bytes.contains(open + "cella " + QByteArray::number(columns) + "</td></tr>"));
    QVERIFY(bytes.endsWith("</html>"));
}

// These messages are compared character by character, including accents and line breaks, so a
// change of wording has to be made here too.
void TestSpreadsheet::fixedTexts()
{
    QCOMPARE(SpreadsheetExport::exportQuestion,
             QStringLiteral("L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero "
                            "di schede presenti in archivio.\r\n\r\nSi vuole esportare i dati adesso?"));
    QCOMPARE(SpreadsheetExport::openQuestion,
             QStringLiteral("Le schede in archivio sono state esportate con successo.\r\n\r\n"
                            "Si vuole aprire il file di Excel?"));
    QCOMPARE(SpreadsheetExport::failureMessage,
             QStringLiteral("Attenzione: il sistema non permette di esportare i dati.\n\r\n\r"
                            "Accertarsi che il file di Excel non sia già aperto."));
}

void TestSpreadsheet::writeReplacesOldFile()
{
    // The folder must exist before the first write, because writeExportFile receives no path and
    // the file is expected to land in this folder.
    TempProgramFolder folder;
    // The old content is far longer than the new page, so overwriting without truncating would
    // leave a run of x after the closing tag and fail the comparison.
    folder.writeFile("Prova.xls", QByteArray(100000, 'x'));
    const ExportGrid grid{{"1", "Roma", "Lazio"}};
    SpreadsheetExport::writeExportFile(small(), grid);
    QCOMPARE(folder.readFile("Prova.xls"), SpreadsheetExport::fileBytes(small(), grid));
    // Twice in a row: the file never holds two copies of the table.
    SpreadsheetExport::writeExportFile(small(), grid);
    QCOMPARE(folder.readFile("Prova.xls"), SpreadsheetExport::fileBytes(small(), grid));
    // filePath may use the platform's own separators, so they are turned into forward slashes
    // before comparing.
    QCOMPARE(QDir::fromNativeSeparators(SpreadsheetExport::filePath(small())), folder.filePath("Prova.xls"));
}

void TestSpreadsheet::writeFailsWhenFileCannotBeCreated()
{
    TempProgramFolder folder;
    // A directory that already has the export's name makes opening the file for writing fail,
    // without any need to change permissions.
    QVERIFY(QDir(folder.path()).mkdir("Prova.xls"));
    QVERIFY_THROWS_EXCEPTION(SpreadsheetExport::Error, SpreadsheetExport::writeExportFile(small(), {}));
    // The failed write must leave whatever held the name in place.
    QVERIFY(QFileInfo(folder.filePath("Prova.xls")).isDir());
}

// A cell given as stored bytes must be written exactly as the text those bytes
// decode to: every byte value, blanks and control bytes at the ends, escaping.
void TestSpreadsheet::storedBytesWriteAsTheirText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray every;
    // The counter is an int because an 8-bit char could never reach 256 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b)
        every += char(b);
    QTest::newRow("every byte") << every;
    // In rising order the control bytes and the blank stand at the start of the cell; reversing
    // puts them at the end, so both sides of the trimming meet them.
    QByteArray reversed = every;
    std::reverse(reversed.begin(), reversed.end());
    QTest::newRow("every byte reversed") << reversed;
    QTest::newRow("blanks at the ends") << QByteArray(" \t\x01 a&b<c>d \x1f\x20 ");
    QTest::newRow("blank only") << QByteArray(" \x01\x02 ");
    // Bytes 81 and 8D have no character assigned in windows-1252, yet both routes must still give
    // the same result for them.
    QTest::newRow("code page letters") << QByteArray("Citt\xe0 \x80 \x81\x8d\x9f\xff");
    QTest::newRow("empty") << QByteArray();
}

void TestSpreadsheet::storedBytesWriteAsTheirText()
{
    QFETCH(QByteArray, bytes);
    // Each row has two pieces; the inner lists say which pieces form each column, so column 1 is
    // piece 0 and column 2 is piece 1.
    StoredRows stored(2, {{0}, {1}});
    // The size is passed explicitly because "every byte" begins with a zero byte, and a view built
    // from the pointer alone would stop there and be empty.
    const std::string_view pieces[] = {std::string_view(bytes.constData(), size_t(bytes.size())), "x"};
    stored.append(1, pieces);
    const ExportGrid asText{{u"1"_qs, Windows1252::decode(bytes), u"x"_qs}};
    // Reading a cell back gives the full decoded text with its outer blanks; trimming belongs to
    // the page writer.
    QCOMPARE(stored.text(0, 1), asText[0][1]);
    QCOMPARE(SpreadsheetExport::fileBytes(small(), stored), SpreadsheetExport::fileBytes(small(), asText));
}

// Two pieces joined by a space in one column, the row's number in column 0, and
// enough rows to cross the writer's blocks several times.
void TestSpreadsheet::storedRowsJoinAndNumber()
{
    // Column 1 joins pieces 0 and 1, and column 2 is piece 2 alone.
    StoredRows stored(3, {{0, 1}, {2}});
    ExportGrid asText;
    const QByteArray long250(250, 'z');
    for (int n = 0; n < 3000; ++n) {
        // The two remainders produce every mix of empty and filled pieces: row 0 has neither, row
        // 1 both, row 3 only the province and row 5 only the town. The joining space stays in each
        // case, so row 0 reads " " and row 5 "Forlì ".
        const QByteArray town = n % 3 ? QByteArray("Forl\xec") : QByteArray();
        const QByteArray province = n % 5 ? QByteArray("FC") : QByteArray();
        const std::string_view pieces[] = {std::string_view(town.constData(), size_t(town.size())),
                                           std::string_view(province.constData(), size_t(province.size())),
                                           std::string_view(long250.constData(), 250)};
        // The number is n * 7 so that it differs from the row's index; row 2999 must report 20993.
        // The town and province arrays end with each pass, so the later reads only match if the
        // bytes were copied.
        stored.append(n * 7, pieces);
        asText.append({QString::number(n * 7), Windows1252::decode(town) + u" "_qs + Windows1252::decode(province),
                       QString::fromLatin1(long250)});
    }
    QCOMPARE(stored.count(), 3000);
    // The 3 counts column 0 as well: the number, the joined town and province, and the long text.
    QCOMPARE(stored.toGrid(3), asText);
    QCOMPARE(stored.text(1, 1), u"Forlì FC"_qs);
    QCOMPARE(stored.text(0, 1), u" "_qs);
    QCOMPARE(stored.text(5, 1), u"Forlì "_qs);
    QCOMPARE(stored.text(3000, 1), QString()); // past the end: empty, not a crash
    QCOMPARE(SpreadsheetExport::fileBytes(small(), stored), SpreadsheetExport::fileBytes(small(), asText));
}

// A few rows must not hold a whole block meant for long lists; the rows that
// overflow the small first block still read back and write whole.
void TestSpreadsheet::shortListHoldsLittleMemory()
{
    // The memory limit has to hold both when rows are simply appended and when their size is
    // announced first.
    for (const bool reserved : {false, true}) {
        // The single piece of each row is shown in both columns, so every stored text appears
        // twice in the page.
        StoredRows stored(1, {{0}, {0}});
        if (reserved)
            stored.reserve(12, 30);
        const QByteArray row(30, 'a');
        const std::string_view pieces[] = {std::string_view(row.constData(), size_t(row.size()))};
        for (int n = 0; n < 12; ++n)
            stored.append(n, pieces);
        // The twelve rows carry just 360 bytes of text against a limit of 131072; on failure the
        // message gives the number of bytes actually held.
        QVERIFY2(stored.heldBytes() <= 128 * 1024, qPrintable(QString::number(stored.heldBytes())));
        const QByteArray big(60000, 'b');
        const std::string_view bigPieces[] = {std::string_view(big.constData(), size_t(big.size()))};
        stored.append(12, bigPieces);
        stored.append(13, bigPieces);
        // An early row is read after the two big ones were added, to show that growing the storage
        // leaves older rows intact.
        QCOMPARE(stored.text(11, 1), QString::fromLatin1(row));
        QCOMPARE(stored.text(12, 1), QString::fromLatin1(big));
        QCOMPARE(stored.text(13, 1), QString::fromLatin1(big));
        // A short list's page is written in small blocks; long cells cross them whole.
        QByteArray expected = expectedHead;
        for (int n = 0; n < 12; ++n)
            expected += dataRow(row, row);
        expected += dataRow(big, big) + dataRow(big, big) + expectedTail;
        QVERIFY(SpreadsheetExport::fileBytes(small(), stored) == expected);
    }
}

void TestSpreadsheet::sortMovesWholeRows()
{
    // The keys are digits from year down to minute, all of one length, so text order is also time
    // order. Row "4" has no cell 2: it sorts as an empty key, comes first and is not padded. The
    // numbers in column 0 travel with their rows.
    ExportGrid grid{{"1", "Rossi", "202405101030"},
                    {"2", "Bianchi", "202312310900"},
                    {"3", "Verdi", "202405100930"},
                    {"4", "Neri"}};
    SortGridByColumn(grid, 2);
    // The parentheses around the expected grid keep the macro from splitting it at its commas.
    QCOMPARE(grid,
             (ExportGrid{{"4", "Neri"},
                         {"2", "Bianchi", "202312310900"},
                         {"3", "Verdi", "202405100930"},
                         {"1", "Rossi", "202405101030"}}));

    ExportGrid empty;
    // With no rows, a column number beyond anything present must be harmless.
    SortGridByColumn(empty, 14);
    QVERIFY(empty.isEmpty());
}

void TestSpreadsheet::sortIgnoresCase()
{
    // Comparing by character code would put "ALFB" before "Alfa", since capital L comes before
    // small l. Ignoring case, the fourth letter decides and "Alfa" comes first.
    ExportGrid grid{{"1", "beta"}, {"2", "ALFB"}, {"3", "Alfa"}, {"4", "gamma"}};
    SortGridByColumn(grid, 1);
    QCOMPARE(grid, (ExportGrid{{"3", "Alfa"}, {"2", "ALFB"}, {"1", "beta"}, {"4", "gamma"}}));
}

void TestSpreadsheet::sortKeepsOrderOfEqualKeys_data()
{
    // The key column's texts in row order, then the sorted order as row numbers.
    QTest::addColumn<QStringList>("keys");
    // These are indexes from 0, while the numbers written into column 0 start at 1.
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("equal but for case") << QStringList{"rossi", "Bianchi", "ROSSI", "Rossi", "bianchi"}
                                        << QList<int>{1, 4, 0, 2, 3};
    // Plain "rossi" and "Rossi" count as equal and come first in their old order, 1 then 3; the
    // accented pair follows as 0 then 2.
    QTest::newRow("accents count, case does not")
        << QStringList{"Rossì", "rossi", "ROSSÌ", "Rossi"} << QList<int>{1, 3, 0, 2};
    QTest::newRow("empty keys first") << QStringList{"b", "", "B", ""} << QList<int>{1, 3, 0, 2};
    QTest::newRow("every key equal") << QStringList{"x", "X", "x", "X", "x"} << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("dates and times as digits")
        << QStringList{"202405101030", "202312310900", "202405101030", "202405100930"} << QList<int>{1, 3, 0, 2};
}

void TestSpreadsheet::sortKeepsOrderOfEqualKeys()
{
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, order);
    ExportGrid grid, expected;
    // The number in column 0 makes rows with identical keys distinguishable; without it, swapping
    // two "x" rows would go unnoticed.
    for (int i = 0; i < keys.size(); ++i)
        grid.append({QString::number(i + 1), keys.at(i)});
    // The expected grid has to be copied out before the sort, which changes grid itself.
    for (int i : order)
        expected.append(grid.at(i));
    SortGridByColumn(grid, 1);
    QCOMPARE(grid, expected);
}

// This main runs the tests without a GUI application object. The moc include after it is needed
// because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestSpreadsheet)
#include "tst_core_spreadsheet.moc"
