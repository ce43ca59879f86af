#include "widgets/ExportRoutine.h"

#include "platform/Messages.h"
#include "widgets/OpenURL.h"

#include <QApplication>
#include <QCursor>

bool runExport(QWidget *screen, const ExportDescription &description, const ExportRows &rows)
{
    if (!Messages::confirm(SpreadsheetExport::exportQuestion, screen))
        return false;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SpreadsheetExport::writeExportFile(description, rows);
        QApplication::restoreOverrideCursor();
    } catch (const std::exception &) {
        QApplication::restoreOverrideCursor();
        Messages::plain(SpreadsheetExport::failureMessage, screen);
        return false;
    }
    if (Messages::confirm(SpreadsheetExport::openQuestion, screen))
        TMisc::Open(QLatin1Char('"') + SpreadsheetExport::filePath(description) + QLatin1Char('"'));
    return true;
}
