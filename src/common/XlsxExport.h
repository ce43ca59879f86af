#pragma once
#include "common/SpreadsheetExport.h"

class QIODevice;
struct ExportDescription;

// The exports as Office Open XML workbooks (.xlsx), written by libxlsxwriter in its
// constant-memory mode: one worksheet, the same columns, headers and widths as the
// .xls, every data cell a text cell (trimmed, never evaluated, leading zeros kept).
// A spreadsheet program opens it at a fraction of the memory the HTML .xls takes.
namespace XlsxExport {
// Streams the workbook into `device`. Throws SpreadsheetExport::Error when the
// workbook cannot be assembled or a write to the device falls short.
void write(QIODevice &device, const ExportDescription &description, const ExportRows &rows);
}
