/*
 * Asks about, writes and opens an export, and keeps the chosen file format in the settings. The
 * drop-down stores the choice through setFormat and runExport reads it back through format, so the
 * two share only the stored value. Both go through settings(), which looks at the process-wide
 * override path on every call.
 */
#include "widgets/ExportRoutine.h"

#include "platform/Messages.h"
#include "widgets/OpenURL.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QSettings>

#include <memory>

namespace {
QString settingsOverride;
const QString formatKey = QStringLiteral("Esportazione/Formato");
const QString xlsxValue = QStringLiteral("xlsx");

std::unique_ptr<QSettings> settings()
{
    if (!settingsOverride.isEmpty())
        return std::make_unique<QSettings>(settingsOverride, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Cucivo"),
                                       QStringLiteral("Cucivo"));
}
}

ExportFormat ExportRoutine::format()
{
    // Any value other than "xlsx", a missing key included, counts as .xls.
    return settings()->value(formatKey).toString() == xlsxValue ? ExportFormat::Xlsx : ExportFormat::Xls;
}

bool ExportRoutine::setFormat(ExportFormat format)
{
    auto s = settings();
    s->setValue(formatKey, format == ExportFormat::Xlsx ? xlsxValue : QStringLiteral("xls"));
    // setValue alone may leave the value in memory; sync writes it out now, so that status can
    // report a failed write.
    s->sync();
    return s->status() == QSettings::NoError;
}

QComboBox *ExportRoutine::addFormatChoice(QWidget *exportButton)
{
    auto *choice = new QComboBox(exportButton->parentWidget());
    choice->setObjectName(QStringLiteral("cboFormato"));
    choice->addItem(QStringLiteral("File .xls"));
    choice->addItem(QStringLiteral("File .xlsx"));
    choice->setToolTip(QStringLiteral("Formato dei file esportati: .xls (Excel 97-2003) oppure .xlsx "
                                      "(Excel 2007 e successivi, più leggero da aprire per archivi grandi)."));
    const QRect button = exportButton->geometry();
    // For a button 32 high at y 528, the list goes to 528 + (32 - 26) / 2 = 531 and ends 60 px
    // left of it. This is worked out once, so the button must already be in place.
    choice->setGeometry(button.x() - 150, button.y() + (button.height() - 26) / 2, 90, 26);
    choice->setCurrentIndex(format() == ExportFormat::Xlsx ? 1 : 0);
    QObject::connect(choice, &QComboBox::activated, choice, [choice](int index) {
        const ExportFormat chosen = index == 1 ? ExportFormat::Xlsx : ExportFormat::Xls;
        if (!setFormat(chosen)) {
            Messages::warning(QStringLiteral("La scelta del formato non si è potuta salvare nelle impostazioni."),
                              choice->window());
            // Setting the index from code does not emit activated, so this handler is not entered
            // again.
            choice->setCurrentIndex(format() == ExportFormat::Xlsx ? 1 : 0);
        }
    });
    choice->show();
    return choice;
}

void ExportRoutine::setSettingsOverride(const QString &file)
{
    settingsOverride = file;
}

bool runExport(QWidget *screen, const ExportDescription &description, const ExportRows &rows)
{
    if (!Messages::confirm(SpreadsheetExport::exportQuestion, screen))
        return false;
    // Read once, so that the file written and the path opened below use the same format.
    const ExportFormat format = ExportRoutine::format();
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SpreadsheetExport::writeExportFile(description, rows, format);
        QApplication::restoreOverrideCursor();
    } catch (const std::exception &) {
        // Override cursors stack: each path out must restore the one set above, here before the
        // message box appears.
        QApplication::restoreOverrideCursor();
        Messages::plain(SpreadsheetExport::failureMessage, screen);
        return false;
    }
    if (Messages::confirm(SpreadsheetExport::openQuestion, screen))
        TMisc::Open(QLatin1Char('"') + SpreadsheetExport::filePath(description, format) + QLatin1Char('"'));
    return true;
}
