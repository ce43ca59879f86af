#pragma once
#include "common/SpreadsheetExport.h"

class QWidget;

// The export button of the five export screens: asks whether to export, writes the
// grid as the user left it (read cell by cell as the file is written, never copied),
// asks whether to open the file and hands it to the desktop; a failure to write gives
// the export's failure message. Returns true when the file was written.
bool runExport(QWidget *screen, const ExportDescription &description, const ExportRows &rows);
