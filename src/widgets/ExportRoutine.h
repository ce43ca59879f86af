#pragma once
#include "common/SpreadsheetExport.h"

class QComboBox;
class QWidget;

// The export button of the five export screens: asks whether to export, writes the
// grid as the user left it (read cell by cell as the file is written, never copied)
// in the format the shop chose, asks whether to open the file and hands it to the
// desktop; a failure to write gives the export's failure message. Returns true when
// the file was written.
bool runExport(QWidget *screen, const ExportDescription &description, const ExportRows &rows);

namespace ExportRoutine {
// The format of every export, chosen once for all five screens and kept with the
// program's settings; .xls until the shop chooses.
ExportFormat format();
// False when the settings could not be written.
bool setFormat(ExportFormat format);

// The format's drop-down ("cboFormato"), beside an export screen's export button: it
// shows the format in force and changes it for every export screen.
QComboBox *addFormatChoice(QWidget *exportButton);

// Tests: the settings file to use instead of the user's; empty restores it.
void setSettingsOverride(const QString &file);
}
