// The five exports opened by LibreOffice Calc, as .xls and as .xlsx: every cell comes
// back exactly as the grid shows it (leading zeros, long digit strings, formula-looking texts,
// markup characters, accents, the euro sign), headers included.
#include "appointments/AppointmentExports.h"
#include "clients/ClientExport.h"
#include "common/SpreadsheetExport.h"
#include "common/Text.h"

#include "SpreadsheetReadBack.h"
#include "TestSupport.h"

#include <QtTest>

#include <list>

namespace {
// Awkward cells, dealt round the columns so each column gets several.
const QStringList awkward{
    QStringLiteral("01234567897"), // partita IVA with a leading zero
    QStringLiteral("012345"),
    QStringLiteral("00123"), // CAP
    QStringLiteral("393331234567"), // mobile number, 12 digits
    QStringLiteral("12345678901234567890"), // longer than a double holds
    QStringLiteral("=1+1"),
    QStringLiteral("=HYPERLINK(\"http://example.com\";\"x\")"),
    QStringLiteral("+39 333 1234567"),
    QStringLiteral("-5"),
    QStringLiteral("@SUM(A1:A2)"),
    QStringLiteral("Città, Età, più già"),
    QStringLiteral("€ 120,50"),
    QStringLiteral("120,50"), // an amount stays as written
    QStringLiteral("1.234,56"),
    QStringLiteral("0,00"),
    QStringLiteral("1e5"),
    QStringLiteral("50%"),
    QStringLiteral("03/04/2024"),
    QStringLiteral("10:30"),
    QStringLiteral("VERO"),
    QStringLiteral("<urgente> & presto"),
    QStringLiteral("<b>grassetto</b> &amp;"),
    QStringLiteral("\"virgolette\" e 'apici'"),
    QStringLiteral("a;b;c"),
    QStringLiteral("   "), // blanks only: an empty cell
    QString(),
    QStringLiteral("  spazi intorno  "),
    QStringLiteral("Sì"),
};

ExportGrid awkwardGrid(int columns)
{
    ExportGrid grid;
    const int rows = int((awkward.size() + columns - 1) / columns) + 1;
    for (int r = 0; r < rows; ++r) {
        QStringList row{QString::number(r + 1)};
        for (int c = 0; c < columns; ++c)
            row << awkward.at((r * columns + c + r) % awkward.size());
        grid << row;
    }
    return grid;
}

QStringList headersOf(const ExportDescription &d)
{
    QStringList out;
    for (const ExportColumn &c : d.columns)
        out << c.header;
    return out;
}
} // namespace

class ExportReadBackTest : public QObject
{
    Q_OBJECT
private slots:
    void everyCellComesBackExactly();
};

void ExportReadBackTest::everyCellComesBackExactly()
{
    TempProgramFolder folder;
    const QList<const ExportDescription *> descriptions{
        &ClientExport::description(), &AppointmentExports::description(AppointmentExports::Export::Archive),
        &AppointmentExports::description(AppointmentExports::Export::Imminent),
        &AppointmentExports::description(AppointmentExports::Export::Day),
        &AppointmentExports::description(AppointmentExports::Export::Month)};

    QStringList files;
    QMap<QString, std::pair<const ExportDescription *, ExportGrid>> written;
    // The workbooks under names of their own: one soffice start converts both kinds and
    // names each result after the file's base name.
    std::list<ExportDescription> asXlsx;
    for (const ExportDescription *d : descriptions) {
        const ExportGrid grid = awkwardGrid(int(d->columns.size()));
        SpreadsheetExport::writeExportFile(*d, grid);
        files << folder.filePath(d->fileName);
        written.insert(QFileInfo(d->fileName).completeBaseName(), {d, grid});

        ExportDescription &x = asXlsx.emplace_back(*d);
        x.fileName = QStringLiteral("xlsx_") + d->fileName;
        SpreadsheetExport::writeExportFile(x, grid, ExportFormat::Xlsx);
        const QString xlsxName = SpreadsheetExport::fileName(x, ExportFormat::Xlsx);
        QVERIFY(xlsxName.endsWith(QLatin1String(".xlsx")));
        files << folder.filePath(xlsxName);
        written.insert(QFileInfo(xlsxName).completeBaseName(), {&x, grid});
    }
    // An empty grid: the header row alone.
    ExportDescription empty = ClientExport::description();
    empty.fileName = QStringLiteral("Vuoto.xls");
    SpreadsheetExport::writeExportFile(empty, {});
    files << folder.filePath(empty.fileName);
    written.insert(QStringLiteral("Vuoto"), {&empty, ExportGrid{}});
    ExportDescription emptyXlsx = empty;
    emptyXlsx.fileName = QStringLiteral("VuotoX.xls");
    SpreadsheetExport::writeExportFile(emptyXlsx, {}, ExportFormat::Xlsx);
    files << folder.filePath(QStringLiteral("VuotoX.xlsx"));
    written.insert(QStringLiteral("VuotoX"), {&emptyXlsx, ExportGrid{}});

    QString error;
    const auto sheets = SpreadsheetReadBack::convert(files, &error);
    if (!error.isEmpty())
        QFAIL(qPrintable(error));

    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        const ExportDescription &d = *it.value().first;
        const ExportGrid &grid = it.value().second;
        const SpreadsheetReadBack::Sheet sheet = sheets.value(it.key());
        QVERIFY2(sheet.size() == grid.size() + 1, qPrintable(it.key()));
        QCOMPARE(sheet.at(0), headersOf(d));
        for (qsizetype r = 0; r < grid.size(); ++r) {
            QStringList expected;
            for (qsizetype c = 1; c <= d.columns.size(); ++c)
                expected << Text::trimmed(grid.at(r).at(c));
            QStringList actual = sheet.at(r + 1);
            // The CSV leaves out nothing but may drop empty cells at the row's end.
            while (actual.size() < expected.size())
                actual << QString();
            if (actual != expected) {
                for (qsizetype c = 0; c < expected.size(); ++c)
                    if (actual.at(c) != expected.at(c))
                        QFAIL(qPrintable(QStringLiteral("%1 row %2 column %3: \"%4\" came back as \"%5\"")
                                             .arg(d.fileName)
                                             .arg(r + 1)
                                             .arg(c + 1)
                                             .arg(expected.at(c), actual.at(c))));
                QCOMPARE(actual, expected);
            }
        }
    }
}

QTEST_GUILESS_MAIN(ExportReadBackTest)
#include "tst_core_exportreadback.moc"
