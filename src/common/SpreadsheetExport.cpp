#include "common/SpreadsheetExport.h"

#include "archive/DurableFile.h"
#include "archive/ProgramFolder.h"
#include "archive/Windows1252.h"
#include "common/Text.h"
#include "common/XlsxExport.h"

#include <QBuffer>
#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {
// How one character or stored byte is written: the code page's byte, escaped.
struct Written {
    char bytes[7];
    quint8 size;
};

struct Tables {
    std::array<Written, 256> ofByte{}; // a byte escaped ("&" -> "&amp;")
    std::array<Written, 256> ofChar{}; // a character below U+0100, put in the code page
    std::array<Written, 256> ofStored{}; // a stored byte, as the character it decodes to
    std::array<bool, 256> storedBlank{}; // the stored byte decodes to code 32 or below
    std::array<bool, 256> storedSame{}; // the stored byte is written as it is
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
    // A short page gets a block of its own size, not one meant for a long list.
    PageWriter(QIODevice &device, quint64 expectedBytes)
        : m_device(device)
        , m_blockSize(std::clamp(std::bit_ceil(expectedBytes), smallestBlock, blockSize))
        , m_block(new char[m_blockSize + slack])
        , m_at(m_block.get())
        , m_full(m_block.get() + m_blockSize)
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
    static constexpr quint64 blockSize = 256 * 1024;
    static constexpr quint64 smallestBlock = 16 * 1024;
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
    quint64 m_blockSize;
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
const QLatin1String head("<html xmlns:o=\"urn:schemas-microsoft-com:office:office\""
                         " xmlns:x=\"urn:schemas-microsoft-com:office:excel\""
                         " xmlns=\"http://www.w3.org/TR/REC-html40\">"
                         "<head>"
                         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
                         "<!--[if gte mso 9]><xml>"
                         "<x:ExcelWorkbook>"
                         "<x:ExcelWorksheets>"
                         "<x:ExcelWorksheet>");

const QLatin1String worksheetOptions("<x:WorksheetOptions>"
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

// Data cells are declared text, for LibreOffice (sdnum, its own text format) and for
// Excel (mso-number-format "\@"): leading zeros, long digit strings and texts that
// look like formulas ("=1+1") then come back exactly as the grid shows them.
const QLatin1StringView
    SpreadsheetExport::dataCellOpen("<td style='text-align: left; mso-number-format:\"\\@\";' sdnum=\"1040;0;@\">");

namespace {
// About what a page of these rows takes: its head, and a cell's markup with a short text.
quint64 expectedHtmlBytes(const ExportDescription &description, const ExportRows &rows)
{
    return 4096 + quint64(rows.count()) * quint64(description.columns.size()) * 128;
}

void writeHtml(QIODevice &device, const ExportDescription &description, const ExportRows &rows)
{
    const int columns = int(description.columns.size());
    const qsizetype count = rows.count();
    SpreadsheetExport::PageWriter page(device, expectedHtmlBytes(description, rows));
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
    for (qsizetype r = 0; r < count; ++r) {
        page.markup(QLatin1StringView("<tr>"));
        for (int c = 1; c <= columns; ++c) {
            page.markup(SpreadsheetExport::dataCellOpen);
            page.cell(rows, r, c);
            page.markup(QLatin1StringView("</td>"));
        }
        page.markup(QLatin1StringView("</tr>"));
    }
    page.markup(QLatin1StringView("</table></body></html>"));
    page.finish();
}

}

QString SpreadsheetExport::fileName(const ExportDescription &description, ExportFormat format)
{
    if (format == ExportFormat::Xls)
        return description.fileName;
    const qsizetype dot = description.fileName.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? description.fileName : description.fileName.left(dot)) + QStringLiteral(".xlsx");
}

void SpreadsheetExport::detail::write(QIODevice &device, const ExportDescription &description, const ExportRows &rows,
                                      ExportFormat format)
{
    if (format == ExportFormat::Xlsx)
        XlsxExport::write(device, description, rows);
    else
        writeHtml(device, description, rows);
}

QByteArray SpreadsheetExport::detail::fileBytes(const ExportDescription &description, const ExportRows &rows,
                                                ExportFormat format)
{
    QByteArray bytes;
    // Grown once rather than by doubling: a long page would otherwise be copied again
    // at every step.
    if (format == ExportFormat::Xls)
        bytes.reserve(qsizetype(expectedHtmlBytes(description, rows)));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write(buffer, description, rows, format);
    return bytes;
}

QString SpreadsheetExport::filePath(const ExportDescription &description, ExportFormat format)
{
    return ProgramFolder::nativeFilePath(fileName(description, format));
}

void SpreadsheetExport::detail::writeExportFile(const ExportDescription &description, const ExportRows &rows,
                                                ExportFormat format)
{
    // Written beside the old file, synced, and renamed over it only when complete: a
    // failed export leaves the previous file as it was and no partly written one, and
    // a link in the file's place is refused instead of followed.
    DurableFile file(ProgramFolder::filePath(fileName(description, format)));
    if (!file.open(QIODevice::WriteOnly))
        throw Error(file.errorString().toStdString());
    try {
        write(file, description, rows, format);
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
    const qsizetype count = rows.count();
    std::vector<qsizetype> order(size_t(count), 0);
    for (qsizetype i = 0; i < count; ++i)
        order[size_t(i)] = i;
    if (count < 2 || keyColumn < 0)
        return order;

    // The collator's sort keys order the texts as its comparison does, so each text is
    // put through the collation once instead of at every comparison. Where the
    // collator has no real collation behind it (the C locale, a locale the collation
    // library cannot open) its keys are plain bytes that ignore the case setting: then
    // the comparison itself is used.
    const bool keysWork = collator.locale().language() != QLocale::C
        && collator.sortKey(QStringLiteral("a")).compare(collator.sortKey(QStringLiteral("B"))) < 0
        && collator.sortKey(QStringLiteral("A")).compare(collator.sortKey(QStringLiteral("a"))) == 0;
    if (!keysWork) {
        std::vector<QString> texts;
        texts.reserve(size_t(count));
        for (qsizetype i = 0; i < count; ++i)
            texts.push_back(rows.text(i, keyColumn));
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            return collator.compare(texts[size_t(a)], texts[size_t(b)]) < 0;
        });
        return order;
    }

    struct Keyed {
        QCollatorSortKey key;
        bool empty; // the comparison puts an empty text before any other
        qsizetype index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        const QString text = rows.text(i, keyColumn);
        keyed.push_back({collator.sortKey(text), text.isEmpty(), i});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.empty != b.empty)
            return a.empty;
        const int c = a.key.compare(b.key);
        return c != 0 ? c < 0 : a.index < b.index;
    });
    for (qsizetype i = 0; i < count; ++i)
        order[size_t(i)] = keyed[size_t(i)].index;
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

// The rows an export writes.
ExportGrid ExportRows::toGrid(int columns) const
{
    ExportGrid grid;
    grid.reserve(count());
    for (qsizetype r = 0; r < count(); ++r) {
        QStringList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(text(r, c));
        grid.append(std::move(row));
    }
    return grid;
}

QString GridRows::text(qsizetype row, int column) const
{
    const QStringList &cells = m_rows.at(row);
    return column >= 0 && column < cells.size() ? cells.at(column) : QString();
}

StoredRows::StoredRows(int pieces, std::vector<Column> columns)
    : m_pieces(pieces)
    , m_columns(std::move(columns))
{
    for (const Column &c : m_columns)
        if (c.piece < 0 || c.piece >= pieces || c.joined >= pieces)
            throw std::invalid_argument("StoredRows: a column names a piece the rows lack");
}

void StoredRows::ChunkFree::operator()(char *chunk) const
{
    std::free(chunk);
}

void StoredRows::addChunk()
{
    quint64 size = chunkSize;
    if (m_chunks.empty() && quint64(m_expectedBytes) < chunkSize)
        size = std::max(smallestChunk, std::bit_ceil(quint64(m_expectedBytes)));
    void *chunk = size == chunkSize ? LargeBlocks::take() : std::malloc(size);
    if (!chunk)
        throw std::bad_alloc();
    m_chunks.push_back(Chunk(static_cast<char *>(chunk)));
    m_used = 0;
    m_capacity = size;
    m_chunkBytes += size;
}

void StoredRows::reserve(qsizetype rows, qsizetype bytesPerRow)
{
    m_expectedBytes = rows * bytesPerRow;
    m_chunks.reserve(size_t(m_expectedBytes / qsizetype(chunkSize) + 1));
    m_rowStart.reserve(size_t(rows));
    m_pieceEnds.reserve(size_t(rows * m_pieces));
    m_numbers.reserve(size_t(rows));
}

void StoredRows::append(qint64 number, std::span<const std::string_view> pieces)
{
    if (qsizetype(pieces.size()) != m_pieces)
        throw std::invalid_argument("StoredRows: wrong number of pieces");
    size_t total = 0;
    for (std::string_view p : pieces)
        total += p.size();
    if (total > 0xFFFF)
        throw std::length_error("StoredRows: row too long");

    if (m_chunks.empty() || m_used + total > m_capacity)
        addChunk();
    const quint64 start = (quint64(m_chunks.size() - 1) << chunkShift) | m_used;
    char *to = m_chunks.back().get() + m_used;
    quint16 end = 0;
    for (std::string_view p : pieces) {
        std::memcpy(to + end, p.data(), p.size());
        end = quint16(end + p.size());
        m_pieceEnds.push_back(end);
    }
    m_used += total;
    m_rowStart.push_back(start);
    m_numbers.push_back(number);
}

void StoredRows::appendUnread(qsizetype rows)
{
    if (rows <= 0)
        return;
    const quint64 start = m_chunks.empty() ? 0 : ((quint64(m_chunks.size() - 1) << chunkShift) | m_used);
    if (m_chunks.empty())
        addChunk();
    for (qsizetype r = 0; r < rows; ++r) {
        m_rowStart.push_back(start);
        m_pieceEnds.insert(m_pieceEnds.end(), size_t(m_pieces), quint16(0));
        m_numbers.push_back(unreadNumber);
    }
}

void StoredRows::append(StoredRows &&other, qint64 numberOffset)
{
    if (other.m_pieces != m_pieces)
        throw std::invalid_argument("StoredRows: joined rows of other pieces");
    if (other.count() == 0)
        return;
    const auto raised = [numberOffset](qint64 n) { return n == unreadNumber ? n : n + numberOffset; };
    if (count() == 0 && m_chunks.empty()) {
        // Nothing here yet: the other's rows become these, their numbers raised in place.
        *this = std::move(other);
        other = StoredRows(m_pieces, m_columns);
        if (numberOffset != 0)
            for (qint64 &n : m_numbers)
                n = raised(n);
        return;
    }
    // The other's chunks follow these, so its rows name them by their new numbers; rows
    // added after it go on in its last chunk.
    const quint64 renumbered = quint64(m_chunks.size()) << chunkShift;
    m_rowStart.reserve(m_rowStart.size() + other.m_rowStart.size());
    for (const quint64 start : other.m_rowStart)
        m_rowStart.push_back(start + renumbered);
    m_pieceEnds.insert(m_pieceEnds.end(), other.m_pieceEnds.begin(), other.m_pieceEnds.end());
    m_numbers.reserve(m_numbers.size() + other.m_numbers.size());
    for (const qint64 n : other.m_numbers)
        m_numbers.push_back(raised(n));
    for (Chunk &chunk : other.m_chunks)
        m_chunks.push_back(std::move(chunk));
    m_used = other.m_used;
    m_capacity = other.m_capacity;
    m_chunkBytes += other.m_chunkBytes;
    other = StoredRows(m_pieces, m_columns);
}

std::string_view StoredRows::piece(qsizetype row, int piece) const
{
    const quint16 *ends = m_pieceEnds.data() + size_t(row) * size_t(m_pieces);
    const quint16 begin = piece == 0 ? 0 : ends[piece - 1];
    const quint64 start = m_rowStart[size_t(row)];
    const char *bytes = m_chunks[size_t(start >> chunkShift)].get() + (start & (chunkSize - 1));
    return std::string_view(bytes + begin, size_t(ends[piece] - begin));
}

QString StoredRows::text(qsizetype row, int column) const
{
    if (row < 0 || row >= count() || column < 0 || column > qsizetype(m_columns.size()))
        return {};
    if (m_numbers[size_t(row)] == unreadNumber)
        return {};
    if (column == 0)
        return QString::number(m_numbers[size_t(row)]);
    const Column &c = m_columns[size_t(column - 1)];
    const std::string_view first = piece(row, c.piece);
    QString text = Windows1252::decode(first.data(), qsizetype(first.size()));
    if (c.joined >= 0) {
        const std::string_view second = piece(row, c.joined);
        text.append(QLatin1Char(' '));
        text.append(Windows1252::decode(second.data(), qsizetype(second.size())));
    }
    return text;
}

void StoredRows::write(qsizetype row, int column, ExportCell &cell) const
{
    if (row < 0 || row >= count() || column <= 0 || column > qsizetype(m_columns.size())
        || m_numbers[size_t(row)] == unreadNumber) {
        cell.text(text(row, column));
        return;
    }
    const Column &c = m_columns[size_t(column - 1)];
    const std::string_view first = piece(row, c.piece);
    if (c.joined < 0) {
        cell.stored(first);
        return;
    }
    // Joined in place when short (two stored fields of at most 255 bytes each).
    const std::string_view second = piece(row, c.joined);
    const size_t size = first.size() + 1 + second.size();
    char small[520];
    std::string large;
    char *joined = small;
    if (size > sizeof small) {
        large.resize(size);
        joined = large.data();
    }
    std::memcpy(joined, first.data(), first.size());
    joined[first.size()] = ' ';
    std::memcpy(joined + first.size() + 1, second.data(), second.size());
    cell.stored(std::string_view(joined, size));
}

qsizetype StoredRows::heldBytes() const
{
    return qsizetype(m_chunkBytes + m_rowStart.capacity() * sizeof(quint64) + m_pieceEnds.capacity() * sizeof(quint16)
                     + m_numbers.capacity() * sizeof(qint64));
}
