/*
 * Holds the rows of an export grid and hands out their cells, as text for the screen or as stored
 * bytes for the export file. StoredRows copies each row's pieces into large chunks and keeps three
 * parallel lists: where a row starts, where its pieces end and its number. Both text() and write()
 * find a cell through piece(), which leaves range checks to them. The lists must grow together,
 * one row at a time, or rows would show each other's bytes.
 */
#include "common/ExportRows.h"

#include "archive/Windows1252.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include <sys/mman.h>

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

// A row outside the grid is the caller's error; a column outside it gives an empty cell.
QString GridRows::text(qsizetype row, int column) const
{
    const QStringList &cells = m_rows.at(row);
    return column >= 0 && column < cells.size() ? cells.at(column) : QString();
}

StoredRows::StoredRows(int pieces, std::vector<Column> columns)
    : m_pieces(pieces)
    , m_columns(std::move(columns))
{
    // Checked once here, so piece() can index without checking. A negative `joined` is allowed and
    // means the column has one piece.
    for (const Column &c : m_columns)
        if (c.piece < 0 || c.piece >= pieces || c.joined >= pieces)
            throw std::invalid_argument("StoredRows: a column names a piece the rows lack");
}

void StoredRows::ChunkFree::operator()(char *chunk) const
{
    // Memory from aligned_alloc must go back through free; the default delete[] of unique_ptr
    // would not match it.
    std::free(chunk);
}

StoredRows::Chunk StoredRows::newChunk()
{
    // Size and alignment are both 2 MB (1 << 21), so a chunk can be backed by one large page of
    // that size.
    void *chunk = std::aligned_alloc(chunkSize, chunkSize);
    if (!chunk)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Only advice: without large pages the chunk works the same, a little slower.
    ::madvise(chunk, chunkSize, MADV_HUGEPAGE);
#endif
    return Chunk(static_cast<char *>(chunk));
}

void StoredRows::reserve(qsizetype rows, qsizetype bytesPerRow)
{
    // Only room for the chunk pointers is set aside; chunks are allocated as rows arrive. 10,000
    // rows of 256 bytes give 1 + 1 = 2 places.
    m_chunks.reserve(size_t(rows * bytesPerRow / qsizetype(chunkSize) + 1));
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
    // Piece ends are kept in 16 bits, so a longer row would wrap around.
    if (total > 0xFFFF)
        throw std::length_error("StoredRows: row too long");

    // A row never crosses chunks, because piece() reads it from a single one. The rest of the old
    // chunk stays unused, and a new one has room for the longest row allowed.
    if (m_chunks.empty() || m_used + total > chunkSize) {
        m_chunks.push_back(newChunk());
        m_used = 0;
    }
    // Chunk number and offset share one value: offset 100 in chunk 2 gives 2 * 2,097,152 + 100 =
    // 4,194,404.
    const quint64 start = (quint64(m_chunks.size() - 1) << chunkShift) | m_used;
    char *to = m_chunks.back().get() + m_used;
    quint16 end = 0;
    for (std::string_view p : pieces) {
        std::memcpy(to + end, p.data(), p.size());
        end = quint16(end + p.size());
        // Ends add up from the row's start: pieces of 5, 0 and 3 bytes store 5, 5 and 8, and
        // piece() finds the last between 5 and 8.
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
        m_chunks.push_back(newChunk());
    for (qsizetype r = 0; r < rows; ++r) {
        m_rowStart.push_back(start);
        // Zero ends keep m_pieces entries per row, which piece() counts on when it finds later
        // rows by multiplication.
        m_pieceEnds.insert(m_pieceEnds.end(), size_t(m_pieces), quint16(0));
        m_numbers.push_back(unreadNumber);
    }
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
    // A column equal to the size of m_columns is valid, since column 0 is the number and the
    // stored columns start at 1.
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
        // The space goes in even when a piece is empty, and write() does the same.
        text.append(QLatin1Char(' '));
        text.append(Windows1252::decode(second.data(), qsizetype(second.size())));
    }
    return text;
}

void StoredRows::write(qsizetype row, int column, ExportCell &cell) const
{
    // Column 0, unread rows and positions outside the grid have no stored bytes to pass on, so
    // text() answers for them.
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
    // Declared outside the branch so that its memory lives until cell.stored() has returned.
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
    // Counts whole chunks and reserved capacity, not just the bytes in use.
    return qsizetype(m_chunks.size() * chunkSize + m_rowStart.capacity() * sizeof(quint64)
                     + m_pieceEnds.capacity() * sizeof(quint16) + m_numbers.capacity() * sizeof(qint64));
}

// A length byte of 10 with capacity 8 reads 8 bytes; if they are "  Rossi ", begin stops at 2 and
// length at 7, leaving 5. A field of blanks gives an empty view. The casts to unsigned matter: as
// signed chars, bytes above 0x7F would be negative and trimmed as blanks.
std::string_view storedFieldBytes(const char *field, int capacity)
{
    const char *text = field + 1;
    int length = std::min(int(static_cast<unsigned char>(field[0])), capacity);
    int begin = 0;
    while (begin < length && static_cast<unsigned char>(text[begin]) <= 0x20)
        ++begin;
    while (length > begin && static_cast<unsigned char>(text[length - 1]) <= 0x20)
        --length;
    return std::string_view(text + begin, size_t(length - begin));
}
