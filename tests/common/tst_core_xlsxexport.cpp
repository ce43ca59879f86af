// The exports as .xlsx workbooks, read back from the zip's own XML: the sheet, the
// column widths, the header row and every cell as a text cell holding the grid's text.
#include "appointments/AppointmentExports.h"
#include "clients/ClientExport.h"
#include "archive/Modules.h"
#include "common/SpreadsheetExport.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {
// A fixture picked for its awkward spots: the accented and "&" headers need encoding and escaping,
// the ":" cannot stay in a sheet name, and the two widths differ. The file name ends in .xls, so
// the .xlsx name is worked out by the export.
ExportDescription small()
{
    return {QStringLiteral("Prova.xls"),
            QStringLiteral("<x:Name>Prova: clienti</x:Name>"),
            {{QStringLiteral("Città"), 120}, {QStringLiteral("A&B"), 300}}};
}

// One part of the workbook (a zip), through unzip.
QString part(const QString &workbook, const QString &name)
{
    // With -p, unzip sends the bare content of the part to standard output. A missing program, a
    // timeout or a part that is not in the zip all give an empty string, which then fails whatever
    // the caller looks for in it.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), workbook, name});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return QString();
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// "&amp;" has to be replaced last. Done first, the cell text "&amp;lt;" would turn into "&lt;" and
// then into "<", though it stands for the literal "&lt;".
QString unescaped(QString text)
{
    return text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// Cell reference -> its text, for the inline text cells; a cell of another kind
// (a number, a formula) is reported as such so the comparison fails on it.
QMap<QString, QString> cells(const QString &sheet)
{
    QMap<QString, QString> out;
    // The lazy match ends each cell at its own closing tag; a greedy one would run on to the last
    // cell of the line. The attributes are captured too, since the cell's type is among them.
    static const QRegularExpression cell(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>]*)>(.*?)</c>"));
    // Anchored at both ends, so a cell holding anything besides one plain text run does not count
    // as text. The xml:space attribute is optional.
    static const QRegularExpression text(QStringLiteral("^<is><t(?: xml:space=\"preserve\")?>(.*)</t></is>$"));
    for (const QRegularExpressionMatch &m : cell.globalMatch(sheet)) {
        const QRegularExpressionMatch t = text.match(m.captured(3));
        out.insert(m.captured(1),
                   m.captured(2).contains(QLatin1String("t=\"inlineStr\"")) && t.hasMatch()
                       ? unescaped(t.captured(1))
                       : QStringLiteral("not text: ") + m.captured(0));
    }
    return out;
}

// A device that takes only part of what it is given: a write of 500 bytes reports 10, and one of
// 10 or fewer reports -1. Code that looks only for a negative result would miss the first case.
class FailingDevice : public QIODevice
{
protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override { return size > 10 ? 10 : -1; }
};
} // namespace

class TestXlsxExport : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the slot with the _data suffix first and then calls the slot of the same name
    // once for each row of its table.
    void fileNameChangesOnlyItsExtension_data();
    void fileNameChangesOnlyItsExtension();
    void cellsAreTextAsTheGridShowsThem();
    void sheetNameAndWidthsFollowTheDescription();
    void emptyGridGivesHeaderRowAlone();
    void writeExportFileReplacesOnlyTheWorkbook();
    void aLinkInPlaceIsRefused();
    void shortWriteIsAnError();
    void writerModuleMissingIsAnError();
};

void TestXlsxExport::fileNameChangesOnlyItsExtension_data()
{
    QTest::addColumn<QString>("xls");
    QTest::addColumn<QString>("xlsx");
    QTest::newRow("clients") << "Clienti.xls"
                             << "Clienti.xlsx";
    // Only what follows the last dot may change; cutting at the first dot would lose
    // "Appuntamenti".
    QTest::newRow("two dots") << "Riepilogo.Appuntamenti.xls"
                              << "Riepilogo.Appuntamenti.xlsx";
    // With no extension to replace, the new one is appended. For the old format the same name
    // stays without any.
    QTest::newRow("no extension") << "Mensili"
                                  << "Mensili.xlsx";
}

void TestXlsxExport::fileNameChangesOnlyItsExtension()
{
    QFETCH(QString, xls);
    QFETCH(QString, xlsx);
    ExportDescription d = small();
    d.fileName = xls;
    QCOMPARE(SpreadsheetExport::fileName(d, ExportFormat::Xls), xls);
    QCOMPARE(SpreadsheetExport::fileName(d, ExportFormat::Xlsx), xlsx);
    // The same rule on a description the program really uses, not on the fixture.
    QCOMPARE(SpreadsheetExport::fileName(AppointmentExports::description(AppointmentExports::Export::Month),
                                         ExportFormat::Xlsx),
             QStringLiteral("Appuntamenti_Mensili.xlsx"));
}

void TestXlsxExport::cellsAreTextAsTheGridShowsThem()
{
    // The export is given no path and the workbook is then looked for in this folder, so the
    // folder has to be set up before the export runs.
    TempProgramFolder folder;
    // The first value of each row is not exported: "007" lands in column A. Grid row 1 becomes
    // sheet row 2, below the header. As numbers, "007" would lose its zeros and the twenty digits
    // their last places; "=1+1" would become a formula.
    const ExportGrid grid{
        {QStringLiteral("1"), QStringLiteral("007"), QStringLiteral("=1+1")},
        {QStringLiteral("2"), QStringLiteral("  spazi  "), QStringLiteral("<b> & \"x\"")},
        {QStringLiteral("3"), QStringLiteral("€ più 漢字 😀"), QStringLiteral("12345678901234567890")},
        {QStringLiteral("4"), QString(), QStringLiteral("   ")},
        {QStringLiteral("5"), QStringLiteral("ultima")},
    };
    SpreadsheetExport::writeExportFile(small(), grid, ExportFormat::Xlsx);
    const QString sheet = part(folder.filePath(QStringLiteral("Prova.xlsx")),
                               QStringLiteral("xl/worksheets/sheet1.xml"));
    QVERIFY2(!sheet.isEmpty(), "no worksheet in the workbook");
    // The outer spaces of "  spazi  " are gone. The fourth grid row has only a null and a blank
    // value, so it gives no cells, yet it keeps its place: "ultima" is in A6, not A5. That last
    // row is one value short, so there is no B6 either.
    const QMap<QString, QString> expected{
        {QStringLiteral("A1"), QStringLiteral("Città")},
        {QStringLiteral("B1"), QStringLiteral("A&B")},
        {QStringLiteral("A2"), QStringLiteral("007")},
        {QStringLiteral("B2"), QStringLiteral("=1+1")},
        {QStringLiteral("A3"), QStringLiteral("spazi")},
        {QStringLiteral("B3"), QStringLiteral("<b> & \"x\"")},
        {QStringLiteral("A4"), QStringLiteral("€ più 漢字 😀")},
        {QStringLiteral("B4"), QStringLiteral("12345678901234567890")},
        {QStringLiteral("A6"), QStringLiteral("ultima")},
    };
    // Whole maps are compared, so a cell too many fails as surely as a missing or different one.
    QCOMPARE(cells(sheet), expected);
    QVERIFY(!sheet.contains(QLatin1String("<f>")));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("Prova.xls"))));
}

void TestXlsxExport::sheetNameAndWidthsFollowTheDescription()
{
    TempProgramFolder folder;
    // An empty grid is enough here, as the sheet name and the widths come from the description.
    SpreadsheetExport::writeExportFile(ClientExport::description(), {}, ExportFormat::Xlsx);
    const QString file = folder.filePath(QStringLiteral("Clienti.xlsx"));
    QVERIFY(part(file, QStringLiteral("xl/workbook.xml")).contains(QLatin1String("<sheet name=\"Archivio Clienti\"")));

    const QString sheet = part(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    // One col element may cover a run of columns of equal width. The loop below spreads it out:
    // min 2, max 4 adds its width three times, which leaves one entry per column, in order.
    static const QRegularExpression col(QStringLiteral("<col min=\"([0-9]+)\" max=\"([0-9]+)\" width=\"([0-9.]+)\""));
    const QList<ExportColumn> &columns = ClientExport::description().columns;
    QList<double> widths;
    for (const QRegularExpressionMatch &m : col.globalMatch(sheet))
        for (int c = m.captured(1).toInt(); c <= m.captured(2).toInt(); ++c)
            widths << m.captured(3).toDouble();
    // Checked before the loop, which indexes both lists by the same number.
    QCOMPARE(widths.size(), columns.size());
    for (qsizetype c = 0; c < columns.size(); ++c) {
        // Pixels of the .xls to characters of 7 pixels, whatever rounding the file keeps.
        const double characters = columns.at(c).width / 7.0;
        // For example, 120 pixels are 17.14 characters, so a stored width between about 15.6 and
        // 18.6 passes.
        QVERIFY2(
            qAbs(widths.at(c) - characters) < 1.5,
            qPrintable(
                QStringLiteral("column %1: %2 for %3 pixels").arg(c + 1).arg(widths.at(c)).arg(columns.at(c).width)));
    }
    // Y is the 25th column, so this also shows that the headers stay in step far from the first
    // ones.
    QCOMPARE(cells(sheet).value(QStringLiteral("Y1")), QStringLiteral("Note"));
    // ":" has no place in a sheet's name.
    SpreadsheetExport::writeExportFile(small(), {}, ExportFormat::Xlsx);
    // The colon is replaced by a space, not dropped; with the space that already followed it, the
    // name has two.
    QVERIFY(part(folder.filePath(QStringLiteral("Prova.xlsx")), QStringLiteral("xl/workbook.xml"))
                .contains(QLatin1String("<sheet name=\"Prova  clienti\"")));
}

void TestXlsxExport::emptyGridGivesHeaderRowAlone()
{
    // The bytes are made in memory, with no export file involved. "PK" is how a zip file begins.
    const QByteArray bytes = SpreadsheetExport::fileBytes(small(), {}, ExportFormat::Xlsx);
    QVERIFY(bytes.startsWith("PK"));
    TempProgramFolder folder;
    // Saved only because unzip needs a file to read; the name is the test's own.
    folder.writeFile(QStringLiteral("Vuoto.xlsx"), bytes);
    const QMap<QString, QString> expected{{QStringLiteral("A1"), QStringLiteral("Città")},
                                          {QStringLiteral("B1"), QStringLiteral("A&B")}};
    QCOMPARE(cells(part(folder.filePath(QStringLiteral("Vuoto.xlsx")), QStringLiteral("xl/worksheets/sheet1.xml"))),
             expected);
}

void TestXlsxExport::writeExportFileReplacesOnlyTheWorkbook()
{
    TempProgramFolder folder;
    // Both formats are already there with known content, so it shows which of the two the export
    // touches.
    folder.writeFile(QStringLiteral("Prova.xls"), "vecchio xls");
    folder.writeFile(QStringLiteral("Prova.xlsx"), "vecchio xlsx");
    SpreadsheetExport::writeExportFile(small(), {{QString(), QStringLiteral("Rossi")}}, ExportFormat::Xlsx);
    QCOMPARE(folder.readFile(QStringLiteral("Prova.xls")), QByteArray("vecchio xls"));
    QVERIFY(folder.readFile(QStringLiteral("Prova.xlsx")).startsWith("PK"));
    // The path may come with the system's own separators, while the test folder's path uses "/".
    QCOMPARE(QDir::fromNativeSeparators(SpreadsheetExport::filePath(small(), ExportFormat::Xlsx)),
             folder.filePath(QStringLiteral("Prova.xlsx")));
    // Hidden files are listed too, so a temporary file left behind under a dotted name would show.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Prova.xls", "Prova.xlsx"}));
}

void TestXlsxExport::aLinkInPlaceIsRefused()
{
    TempProgramFolder folder;
    QTemporaryDir elsewhere;
    // The link's target lies outside the program folder, where an export that followed the link
    // would overwrite it.
    const QString target = elsewhere.filePath(QStringLiteral("altro.txt"));
    QFile t(target);
    QVERIFY(t.open(QIODevice::WriteOnly));
    t.write("intatto");
    t.close();
    QVERIFY(QFile::link(target, folder.filePath(QStringLiteral("Prova.xlsx"))));
    QVERIFY_THROWS_EXCEPTION(SpreadsheetExport::Error,
                             SpreadsheetExport::writeExportFile(small(), {}, ExportFormat::Xlsx));
    // The exception alone does not prove the target was spared, so its content is read again.
    QVERIFY(t.open(QIODevice::ReadOnly));
    QCOMPARE(t.readAll(), QByteArray("intatto"));
}

void TestXlsxExport::shortWriteIsAnError()
{
    FailingDevice device;
    QVERIFY(device.open(QIODevice::WriteOnly));
    QVERIFY_THROWS_EXCEPTION(
        SpreadsheetExport::Error,
        SpreadsheetExport::write(device, small(), {{QString(), QStringLiteral("x")}}, ExportFormat::Xlsx));
}

// The writer's library is loaded at the first export; when it cannot be, the export
// fails as any other and the workbook already there stays as it was.
void TestXlsxExport::writerModuleMissingIsAnError()
{
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("Prova.xlsx"), "di prima");
    // An empty folder, so there is no module in it to find.
    QTemporaryDir noModules;
    Modules::setFolderOverride(noModules.path());
    // The check macros return from the function when they fail, so the override is undone by a
    // guard and not by a last statement that might be skipped.
    const auto restore = qScopeGuard([] { Modules::setFolderOverride(QString()); });
    QVERIFY_THROWS_EXCEPTION(
        SpreadsheetExport::Error,
        SpreadsheetExport::writeExportFile(small(), {{QString(), QStringLiteral("Rossi")}}, ExportFormat::Xlsx));
    // The old workbook must survive the failure, and the listing below shows that no partial file
    // was left beside it.
    QCOMPARE(folder.readFile(QStringLiteral("Prova.xlsx")), QByteArray("di prima"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Prova.xlsx")});
}

// No test opens a window, so an application without a GUI will do and no display is needed.
QTEST_GUILESS_MAIN(TestXlsxExport)
#include "tst_core_xlsxexport.moc"
