#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <span>
#include <string_view>
#include <vector>

// A grid as the export screens used to hold it: one QStringList per row, cells for
// grid columns 0 to C. Column 0 (the screen's "N.") is never written; a missing
// cell is an empty one.
using ExportGrid = QList<QStringList>;

namespace SpreadsheetExport {
class PageWriter;
}

// One data cell on its way into the export file. A row source hands it the cell's
// text once, either way.
class ExportCell
{
public:
    // The cell as the grid shows it: trimmed, then put in the code page and escaped.
    void text(QStringView text);
    // Bytes in the archives' code page: written exactly as text() would write the
    // text they decode to, without building that text.
    void stored(std::string_view bytes);

private:
    friend class SpreadsheetExport::PageWriter;
    explicit ExportCell(SpreadsheetExport::PageWriter &page)
        : m_page(page)
    {
    }
    SpreadsheetExport::PageWriter &m_page;
};

// Where an export grid's rows come from. The grid shows text(); the export file is
// written through write(), which a source may answer from what it keeps without
// building the text.
class ExportRows
{
public:
    virtual ~ExportRows() = default;
    virtual qsizetype count() const = 0;
    virtual QString text(qsizetype row, int column) const = 0;
    virtual void write(qsizetype row, int column, ExportCell &cell) const { cell.text(text(row, column)); }

    // Every row and cell 0 to `columns` - 1 as text (tests and comparisons).
    ExportGrid toGrid(int columns) const;
};

// Rows held as texts.
class GridRows : public ExportRows
{
public:
    GridRows() = default;
    explicit GridRows(ExportGrid rows)
        : m_rows(std::move(rows))
    {
    }
    qsizetype count() const override { return m_rows.size(); }
    QString text(qsizetype row, int column) const override;
    const ExportGrid &grid() const { return m_rows; }

private:
    ExportGrid m_rows;
};

// Rows held as the stored bytes of the record fields they show, every row in one
// buffer: a cell is decoded only when the grid asks for it, and the export file
// takes the bytes as they are. The bytes are in the archives' code page.
class StoredRows : public ExportRows
{
public:
    // A grid column after "N.": one stored piece of the row, or two joined by a space.
    struct Column {
        int piece;
        int joined = -1;
    };

    // `pieces` byte strings per row; columns 1 to C as `columns` says.
    StoredRows(int pieces, std::vector<Column> columns);

    void reserve(qsizetype rows, qsizetype bytesPerRow);
    // A row: its "N." and its pieces (at most 65,535 bytes together).
    void append(qint64 number, std::span<const std::string_view> pieces);
    // `rows` rows for records that could not be read: every cell empty, "N." too, so
    // the grid still holds one row per record and shows which are missing.
    void appendUnread(qsizetype rows);

    qsizetype count() const override { return qsizetype(m_numbers.size()); }
    QString text(qsizetype row, int column) const override;
    void write(qsizetype row, int column, ExportCell &cell) const override;

    // The buffer's size, for memory figures.
    qsizetype heldBytes() const;

private:
    std::string_view piece(qsizetype row, int piece) const;

    // The bytes live in chunks that never move once written: growing never copies
    // what is there, and each chunk is one large page where the system offers them
    // (a fill touches tens of megabytes of fresh memory).
    static constexpr qint64 unreadNumber = -1;
    static constexpr int chunkShift = 21;
    static constexpr quint64 chunkSize = quint64(1) << chunkShift;
    struct ChunkFree {
        void operator()(char *chunk) const;
    };
    using Chunk = std::unique_ptr<char[], ChunkFree>;
    static Chunk newChunk();

    int m_pieces;
    std::vector<Column> m_columns;
    std::vector<Chunk> m_chunks;
    quint64 m_used = 0; // bytes taken in the last chunk
    std::vector<quint64> m_rowStart; // where each row's pieces begin
    std::vector<quint16> m_pieceEnds; // m_pieces per row, from the row's start
    std::vector<qint64> m_numbers;
};

// A stored field's bytes: the length byte at `field` (read as at most `capacity`),
// then the text, blanks (code 32 or below) removed at both ends.
std::string_view storedFieldBytes(const char *field, int capacity);
