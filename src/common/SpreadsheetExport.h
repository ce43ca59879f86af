#pragma once
#include "common/ExportRows.h"

#include <QByteArray>
#include <QIODevice>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>

#include <concepts>
#include <stdexcept>
#include <vector>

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
