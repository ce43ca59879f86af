#include "common/SpreadsheetExport.h"

#include "archive/DurableFile.h"
#include "archive/Windows1252.h"
#include "common/Text.h"
#include "archive/ProgramFolder.h"

#include <QBuffer>
#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {
// How one character or stored byte is written: the code page's byte, escaped.
struct Written {
    char bytes[7];
    quint8 size;
};

struct Tables {
    std::array<Written, 256> ofByte{};  // a byte escaped ("&" -> "&amp;")
    std::array<Written, 256> ofChar{};  // a character below U+0100, put in the code page
    std::array<Written, 256> ofStored{}; // a stored byte, as the character it decodes to
    std::array<bool, 256> storedBlank{}; // the stored byte decodes to code 32 or below
    std::array<bool, 256> storedSame{};  // the stored byte is written as it is
};

const Tables &tables()
{
    static const Tables t = [] {
        Tables t;
        for (int b = 0; b < 256; ++b) {
            Written &w = t.ofByte[size_t(b)];
            const char *entity = b == '&' ? "&amp;" : b == '<' ? "&lt;" : b == '>' ? "&gt;" : nullptr;
            if (entity) {
                w.size = quint8(std::strlen(entity));
                std::memcpy(w.bytes, entity, w.size);
            } else {
                w.bytes[0] = char(b);
                w.size = 1;
            }
        }
        for (int u = 0; u < 256; ++u) {
            const QChar c(u);
            t.ofChar[size_t(u)] = t.ofByte[static_cast<unsigned char>(Windows1252::encode(QStringView(&c, 1)).at(0))];
        }
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString decoded = Windows1252::decode(&byte, 1);
            t.ofStored[size_t(b)] = t.ofByte[static_cast<unsigned char>(Windows1252::encode(decoded).at(0))];
            t.storedBlank[size_t(b)] = decoded.at(0).unicode() <= 32;
            const Written &w = t.ofStored[size_t(b)];
            t.storedSame[size_t(b)] = w.size == 1 && w.bytes[0] == char(b);
        }
        return t;
    }();
    return t;
}
} // namespace

// Streams the page into a device a block at a time: each piece is encoded straight
// into the block, so no copy of the whole page is ever held, and every write to the
// device is checked (a buffered file device would report a short write as success).
class SpreadsheetExport::PageWriter
{
public:
    explicit PageWriter(QIODevice &device)
        : m_device(device)
        , m_block(new char[blockSize + slack])
        , m_at(m_block.get())
        , m_full(m_block.get() + blockSize)
        , m_tables(tables())
    {
    }

    void markup(QLatin1StringView piece) { raw(piece.data(), size_t(piece.size())); }
    void markup(QStringView piece)
    {
        const QByteArray bytes = Windows1252::encode(piece);
        raw(bytes.constData(), size_t(bytes.size()));
    }

    // Text is data, never markup: escaped after the code page's best fit, since
    // characters such as U+FF1C (fullwidth "<") become a raw "<" only there.
    void text(QStringView piece)
    {
        const QChar *chars = piece.data();
        const qsizetype end = piece.size();
        for (qsizetype i = 0; i < end; ++i) {
            const char16_t u = chars[i].unicode();
            if (m_at >= m_full)
                flush();
            if (u < 256) {
                put(m_tables.ofChar[u]);
                continue;
            }
            // The code page's best fit, one byte per character (a surrogate pair is one).
            const qsizetype n = (QChar::isHighSurrogate(u) && i + 1 < end && chars[i + 1].isLowSurrogate()) ? 2 : 1;
            const QByteArray fit = Windows1252::encode(piece.sliced(i, n));
            put(m_tables.ofByte[static_cast<unsigned char>(fit.at(0))]);
            i += n - 1;
        }
    }

    // Stored bytes, as text() would write what they decode to.
    void stored(std::string_view bytes)
    {
        const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
        size_t begin = 0, end = bytes.size();
        while (begin < end && m_tables.storedBlank[b[begin]])
            ++begin;
        while (end > begin && m_tables.storedBlank[b[end - 1]])
            --end;
        for (size_t i = begin; i < end; ++i) {
            if (m_at >= m_full)
                flush();
            if (m_tables.storedSame[b[i]])
                *m_at++ = char(b[i]);
            else
                put(m_tables.ofStored[b[i]]);
        }
    }

    void number(int value)
    {
        char digits[16];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
        raw(digits, size_t(end - digits));
    }

    void cell(const ExportRows &rows, qsizetype row, int column)
    {
        ExportCell out(*this);
        rows.write(row, column, out);
    }

    void finish() { flush(); }

private:
    static constexpr size_t blockSize = 256 * 1024;
    // Room past a full block for one written character (at most an entity).
    static constexpr size_t slack = 16;

    // Fixed-size copy: every Written fits in 8 bytes and the slack takes the overrun.
    void put(const Written &w)
    {
        std::memcpy(m_at, w.bytes, sizeof w.bytes);
        m_at += w.size;
    }

    void raw(const char *data, size_t size)
    {
        while (size > 0) {
            if (m_at >= m_full)
                flush();
            const size_t n = std::min(size, size_t(m_full - m_at));
            std::memcpy(m_at, data, n);
            m_at += n;
            data += n;
            size -= n;
        }
    }

    void flush()
    {
        const qint64 size = m_at - m_block.get();
        if (size > 0 && m_device.write(m_block.get(), size) != size)
            throw SpreadsheetExport::Error(m_device.errorString().toStdString());
        m_at = m_block.get();
    }

    QIODevice &m_device;
    std::unique_ptr<char[]> m_block;
    char *m_at;
    char *m_full;
    const Tables &m_tables;
};

void ExportCell::text(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    m_page.text(text.sliced(begin, end - begin));
}

void ExportCell::stored(std::string_view bytes)
{
    m_page.stored(bytes);
}

namespace {
const QLatin1String head(
    "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\""
    " xmlns:x=\"urn:schemas-microsoft-com:office:excel\""
    " xmlns=\"http://www.w3.org/TR/REC-html40\">"
    "<head>"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
    "<!--[if gte mso 9]><xml>"
    "<x:ExcelWorkbook>"
    "<x:ExcelWorksheets>"
    "<x:ExcelWorksheet>");

const QLatin1String worksheetOptions(
    "<x:WorksheetOptions>"
    "<x:Selected/>"
    "<x:Panes>"
    "<x:Pane>"
    "<x:Number>1</x:Number>"
    "<x:ActiveRow>3</x:ActiveRow>"
    "</x:Pane>"
    "</x:Panes>"
    "<x:ProtectContents>False</x:ProtectContents>"
    "<x:ProtectObjects>False</x:ProtectObjects>"
    "<x:ProtectScenarios>False</x:ProtectScenarios>"
    "</x:WorksheetOptions>"
    "</x:ExcelWorksheet>"
    "</x:ExcelWorksheets>"
    "</x:ExcelWorkbook>"
    "</xml><![endif]-->"
    "</head>"
    "<body>"
    "<table x:str>"
    "<tr>");
} // namespace

const ExportDescription &SpreadsheetExport::clientArchive()
{
    static const ExportDescription description{
        QStringLiteral("Clienti.xls"),
        QStringLiteral("<x:Name>Archivio Clienti</x:Name>"),
        {
            {QStringLiteral("Cognome e nome"), 250},
            {QStringLiteral("Sesso"), 200},
            {QStringLiteral("Età"), 250},
            {QStringLiteral("Taglia"), 250},
            {QStringLiteral("Indirizzo di residenza"), 300},
            {QStringLiteral("Città di residenza"), 250},
            {QStringLiteral("CAP"), 200},
            {QStringLiteral("Telefono"), 250},
            {QStringLiteral("Cellulare"), 250},
            {QStringLiteral("E-mail"), 250},
            {QStringLiteral("Altezza"), 200},
            {QStringLiteral("Peso"), 200},
            {QStringLiteral("Codice fiscale"), 250},
            {QStringLiteral("Partita IVA"), 250},
            {QStringLiteral("Corporatura"), 250},
            {QStringLiteral("Vita"), 200},
            {QStringLiteral("Fianchi"), 200},
            {QStringLiteral("Lunghezza braccia e gambe"), 300},
            {QStringLiteral("Sarto assegnato"), 300},
            {QStringLiteral("Orari preferiti"), 300},
            {QStringLiteral("Modalità di pagamento"), 250},
            {QStringLiteral("Stato pagamenti"), 300},
            {QStringLiteral("Abiti di interesse"), 300},
            {QStringLiteral("Questioni in sospeso"), 300},
            {QStringLiteral("Note"), 300},
        }};
    return description;
}

// Data cells are declared text, for LibreOffice (sdnum, its own text format) and for
// Excel (mso-number-format "\@"): leading zeros, long digit strings and texts that
// look like formulas ("=1+1") then come back exactly as the grid shows them.
const QLatin1StringView SpreadsheetExport::dataCellOpen(
    "<td style='text-align: left; mso-number-format:\"\\@\";' sdnum=\"1040;0;@\">");

void SpreadsheetExport::writeRows(QIODevice &device, const ExportDescription &description, const ExportRows &rows)
{
    const int columns = int(description.columns.size());
    PageWriter page(device);
    page.markup(head);
    page.markup(description.worksheetNameLine);
    page.markup(worksheetOptions);
    for (const ExportColumn &column : description.columns) {
        page.markup(QLatin1StringView("<td style=\"text-align: left; font-weight: bold;\" width="));
        page.number(column.width);
        page.markup(QLatin1StringView(">"));
        page.text(column.header);
        page.markup(QLatin1StringView("</td>"));
    }
    page.markup(QLatin1StringView("</tr>"));
    const qsizetype count = rows.count();
    for (qsizetype r = 0; r < count; ++r) {
        page.markup(QLatin1StringView("<tr>"));
        for (int c = 1; c <= columns; ++c) {
            page.markup(dataCellOpen);
            page.cell(rows, r, c);
            page.markup(QLatin1StringView("</td>"));
        }
        page.markup(QLatin1StringView("</tr>"));
    }
    page.markup(QLatin1StringView("</table></body></html>"));
    page.finish();
}

void SpreadsheetExport::write(QIODevice &device, const ExportDescription &description, const ExportGrid &rows)
{
    writeRows(device, description, GridRows(rows));
}

QByteArray SpreadsheetExport::rowsFileBytes(const ExportDescription &description, const ExportRows &rows)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeRows(buffer, description, rows);
    return bytes;
}

QByteArray SpreadsheetExport::fileBytes(const ExportDescription &description, const ExportGrid &rows)
{
    return rowsFileBytes(description, GridRows(rows));
}

QString SpreadsheetExport::filePath(const ExportDescription &description)
{
    return ProgramFolder::nativeFilePath(description.fileName);
}

void SpreadsheetExport::writeExportFile(const ExportDescription &description, const ExportGrid &rows)
{
    writeRowsExportFile(description, GridRows(rows));
}

void SpreadsheetExport::writeRowsExportFile(const ExportDescription &description, const ExportRows &rows)
{
    // Written beside the old file, synced, and renamed over it only when complete: a
    // failed export leaves the previous file as it was and no partly written one, and
    // a link in the file's place is refused instead of followed.
    DurableFile file(ProgramFolder::filePath(description.fileName));
    if (!file.open(QIODevice::WriteOnly))
        throw Error(file.errorString().toStdString());
    try {
        writeRows(file, description, rows);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    if (!file.commit())
        throw Error(file.errorString().toStdString());
}

std::vector<qsizetype> orderByColumn(const ExportRows &rows, int keyColumn)
{
    QCollator collator(QLocale::system());
    collator.setCaseSensitivity(Qt::CaseInsensitive);

    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(size_t(rows.count()));
    for (qsizetype i = 0; i < rows.count(); ++i)
        keys.emplace_back(keyColumn >= 0 ? rows.text(i, keyColumn) : QString(), i);
    std::stable_sort(keys.begin(), keys.end(), [&](const auto &a, const auto &b) {
        return collator.compare(a.first, b.first) < 0;
    });

    std::vector<qsizetype> order;
    order.reserve(keys.size());
    for (const auto &key : keys)
        order.push_back(key.second);
    return order;
}

void SortGridByColumn(ExportGrid &rows, int keyColumn)
{
    const std::vector<qsizetype> order = orderByColumn(GridRows(rows), keyColumn);
    ExportGrid sorted;
    sorted.reserve(rows.size());
    for (qsizetype i : order)
        sorted.append(rows.at(i));
    rows = std::move(sorted);
}
