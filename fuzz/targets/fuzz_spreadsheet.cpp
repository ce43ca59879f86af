// The export writer on any grid: no cell text may ever produce markup. The input is
// UTF-16 code units; U+001E ends a row and U+001F a cell. The same input read as
// stored bytes (0x1E ends a row, 0x1F a cell) must give the file its decoded texts give.
#include "FuzzSupport.h"

#include "archive/Windows1252.h"
#include "common/SpreadsheetExport.h"

namespace {
void storedBytesWriteAsTheirText(const uint8_t *data, size_t size, const ExportDescription &description)
{
    StoredRows stored(3, {{0}, {1, 2}, {2}});
    ExportGrid asText;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    qsizetype n = 0;
    for (const QByteArray &line : input.split('\x1E')) {
        QList<QByteArray> cells = line.split('\x1F');
        cells.resize(3);
        if (cells[0].size() + cells[1].size() + cells[2].size() > 0xFFFF)
            continue;
        const std::string_view pieces[] = {{cells[0].constData(), size_t(cells[0].size())},
                                           {cells[1].constData(), size_t(cells[1].size())},
                                           {cells[2].constData(), size_t(cells[2].size())}};
        stored.append(++n, pieces);
        asText.append({QString::number(n), Windows1252::decode(cells[0]),
                       Windows1252::decode(cells[1]) + QLatin1Char(' ') + Windows1252::decode(cells[2]),
                       Windows1252::decode(cells[2])});
    }
    FUZZ_CHECK(stored.toGrid(4) == asText);
    FUZZ_CHECK(SpreadsheetExport::fileBytes(description, stored) == SpreadsheetExport::fileBytes(description, asText));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Fuzz::utf16(data, size);
    ExportGrid grid;
    for (const QString &line : text.split(QChar(0x1E))) {
        QStringList row{QStringLiteral("N")};
        row += line.split(QChar(0x1F));
        grid.append(row);
    }
    static const ExportDescription description{
        QStringLiteral("F.xls"),
        QStringLiteral("<x:Name>F</x:Name>"),
        {{QStringLiteral("A"), 1}, {QStringLiteral("B"), 2}, {QStringLiteral("C"), 3}}};
    const QByteArray file = SpreadsheetExport::fileBytes(description, grid);

    // Take away the markup the writer puts around the data rows: nothing of it may be left.
    const QByteArray open(SpreadsheetExport::dataCellOpen.data(), SpreadsheetExport::dataCellOpen.size());
    const qsizetype from = file.indexOf("</tr>") + 5;
    const QByteArray tail("</table></body></html>");
    FUZZ_CHECK(file.endsWith(tail));
    QByteArray cells = file.mid(from, file.size() - from - tail.size());
    qsizetype rows = 0;
    qsizetype at = 0;
    while (at < cells.size()) {
        FUZZ_CHECK(cells.mid(at, 4) == "<tr>");
        at += 4;
        for (int c = 0; c < 3; ++c) {
            FUZZ_CHECK(cells.mid(at, open.size()) == open);
            at += open.size();
            const qsizetype end = cells.indexOf("</td>", at);
            FUZZ_CHECK(end >= 0);
            for (qsizetype i = at; i < end; ++i) {
                FUZZ_CHECK(cells[i] != '<' && cells[i] != '>');
                if (cells[i] == '&') {
                    const QByteArray entity = cells.mid(i, 5);
                    FUZZ_CHECK(entity.startsWith("&amp;") || entity.startsWith("&lt;") || entity.startsWith("&gt;"));
                }
            }
            at = end + 5;
        }
        FUZZ_CHECK(cells.mid(at, 5) == "</tr>");
        at += 5;
        ++rows;
    }
    FUZZ_CHECK(rows == grid.size());

    storedBytesWriteAsTheirText(data, size, description);
    return 0;
}
