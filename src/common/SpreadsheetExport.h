#pragma once
#include "common/LargeBlocks.h"

#include <QByteArray>
#include <QIODevice>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>

#include <bit>
#include <concepts>
#include <memory>
#include <span>
#include <stdexcept>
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
    // Another's rows after these, their "N." raised by `numberOffset` (unread rows stay
    // unread): its chunks are taken over without copying a row, `other` is left empty.
    // Both must have the same pieces.
    void append(StoredRows &&other, qint64 numberOffset = 0);

    qsizetype count() const override { return qsizetype(m_numbers.size()); }
    QString text(qsizetype row, int column) const override;
    void write(qsizetype row, int column, ExportCell &cell) const override;

    // The buffer's size, for memory figures.
    qsizetype heldBytes() const;

private:
    std::string_view piece(qsizetype row, int piece) const;

    // The bytes live in chunks that never move once written: growing never copies
    // what is there, and each chunk of a long list is one of LargeBlocks', one large
    // page where the system offers them (a fill touches tens of megabytes of fresh
    // memory). A short list gets a first chunk of its own size instead.
    static constexpr qint64 unreadNumber = -1;
    static constexpr int chunkShift = std::countr_zero(quint64(LargeBlocks::size));
    static constexpr quint64 chunkSize = quint64(1) << chunkShift;
    static constexpr quint64 smallestChunk = quint64(1) << 16; // holds the longest row
    struct ChunkFree {
        void operator()(char *chunk) const;
    };
    using Chunk = std::unique_ptr<char[], ChunkFree>;
    void addChunk();

    int m_pieces;
    std::vector<Column> m_columns;
    std::vector<Chunk> m_chunks;
    quint64 m_used = 0; // bytes taken in the last chunk
    quint64 m_capacity = 0; // of the last chunk
    quint64 m_chunkBytes = 0; // of all chunks
    qsizetype m_expectedBytes = 0; // as reserved
    std::vector<quint64> m_rowStart; // where each row's pieces begin
    std::vector<quint16> m_pieceEnds; // m_pieces per row, from the row's start
    std::vector<qint64> m_numbers;
};

// The five exports: an Office-HTML worksheet saved as .xls in the shop folder,
// windows-1252, without a single line break, or the same as an .xlsx workbook.

struct ExportColumn {
    QString header;
    int width; // in the file, not on screen
};

struct ExportDescription {
    QString fileName; // "Clienti.xls"
    QString worksheetNameLine; // "<x:Name>Archivio Clienti</x:Name>", written as it is
    QList<ExportColumn> columns; // grid columns 1 to C, in order
};

// The two file formats of the exports: an Office-HTML worksheet (.xls, the shop's
// default) and an Office Open XML workbook (.xlsx, common/XlsxExport.h) with the same
// columns, headers and widths. Only the file name's extension differs.
enum class ExportFormat { Xls, Xlsx };

namespace SpreadsheetExport {

// The questions and message around an export.
inline const QString exportQuestion =
    QStringLiteral(
        "L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero di schede presenti in archivio.")
    + QStringLiteral("\r\n\r\n") + QStringLiteral("Si vuole esportare i dati adesso?");
inline const QString openQuestion = QStringLiteral("Le schede in archivio sono state esportate con successo.")
    + QStringLiteral("\r\n\r\n") + QStringLiteral("Si vuole aprire il file di Excel?");
inline const QString failureMessage = QStringLiteral("Attenzione: il sistema non permette di esportare i dati.")
    + QStringLiteral("\n\r\n\r") + QStringLiteral("Accertarsi che il file di Excel non sia già aperto.");

// The .xls's exact bytes. Cells are trimmed, and "&", "<" and ">" in cell and header
// texts are written as entities so the spreadsheet shows them as typed instead of
// reading them as markup. Characters windows-1252 lacks get their best fit, and the
// escaping applies to what the best fit gives, so no text ever becomes markup.
// Every data cell is declared text (dataCellOpen), so the spreadsheet keeps leading
// zeros and digit strings as written and never evaluates a text as a formula.
// Columns 1 to C of every row are written; column 0 never is.

// The opening tag of every data cell.
extern const QLatin1StringView dataCellOpen;

// The export's file name in the format ("Clienti.xls", "Clienti.xlsx").
QString fileName(const ExportDescription &description, ExportFormat format = ExportFormat::Xls);
// The export file's full path in the shop folder (what the shell is asked to open).
QString filePath(const ExportDescription &description, ExportFormat format = ExportFormat::Xls);

class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One writer, three ways to use it, for any row source (a screen's grid as shown,
// stored rows) or a grid of texts; a braced list, "{}" included, is a grid of texts.
//
// write: streams the file into an open device, a block at a time, reading the rows one
// cell after another (the .xls holds nothing of the page but the block). Throws Error as
// soon as a write to the device falls short.
// fileBytes: the file's bytes.
// writeExportFile: writes the file into a temporary file beside it and renames that
// over any old file only once complete and synced. Throws Error when it cannot be
// created, written, synced or put in place, or when a link or anything but a regular
// file stands in its place; then no partly written file is left, and the file in place
// is the old one (or, when only the final sync of the folder failed, the complete new
// one).
namespace detail {
void write(QIODevice &device, const ExportDescription &description, const ExportRows &rows, ExportFormat format);
QByteArray fileBytes(const ExportDescription &description, const ExportRows &rows, ExportFormat format);
void writeExportFile(const ExportDescription &description, const ExportRows &rows, ExportFormat format);
}

template<std::derived_from<ExportRows> Rows>
void write(QIODevice &device, const ExportDescription &description, const Rows &rows,
           ExportFormat format = ExportFormat::Xls)
{
    detail::write(device, description, rows, format);
}
template<std::derived_from<ExportRows> Rows>
QByteArray fileBytes(const ExportDescription &description, const Rows &rows, ExportFormat format = ExportFormat::Xls)
{
    return detail::fileBytes(description, rows, format);
}
template<std::derived_from<ExportRows> Rows>
void writeExportFile(const ExportDescription &description, const Rows &rows, ExportFormat format = ExportFormat::Xls)
{
    detail::writeExportFile(description, rows, format);
}
inline void write(QIODevice &device, const ExportDescription &description, const ExportGrid &rows,
                  ExportFormat format = ExportFormat::Xls)
{
    detail::write(device, description, GridRows(rows), format);
}
inline QByteArray fileBytes(const ExportDescription &description, const ExportGrid &rows,
                            ExportFormat format = ExportFormat::Xls)
{
    return detail::fileBytes(description, GridRows(rows), format);
}
inline void writeExportFile(const ExportDescription &description, const ExportGrid &rows,
                            ExportFormat format = ExportFormat::Xls)
{
    detail::writeExportFile(description, GridRows(rows), format);
}
}

// Reorders the grid's rows by the text of column `keyColumn`, compared in the
// collation of the user's locale without regard to case. Rows move whole, column 0
// included. Rows with equal keys keep their order.
void SortGridByColumn(ExportGrid &rows, int keyColumn);
// The same order as row indexes: the row at place i of the sorted rows is rows' row
// order[i].
std::vector<qsizetype> orderByColumn(const ExportRows &rows, int keyColumn);
