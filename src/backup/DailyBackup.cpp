/*
 * Warns at login about old copies or an unreachable folder, then starts the day's copy if one is
 * due. The outcome arrives later, through the finished signal of BackgroundBackup.
 */
#include "backup/DailyBackup.h"

#include "backup/BackgroundBackup.h"
#include "backup/BackupSettings.h"
#include "common/Clock.h"
#include "platform/Messages.h"

#include <QPointer>
#include <QWidget>

namespace DailyBackup {
void atLogin(QWidget *window)
{
    const QString folder = BackupSettings::folder();
    const bool reachable = BackupSchedule::folderReachable(folder, BackupSettings::isDefaultFolder());
    const QDateTime last = BackupSettings::lastGoodBackup();
    const QDate today = Clock::today();
    const QString warning = BackupSchedule::loginWarning(last, today, folder, reachable);
    if (!warning.isEmpty())
        Messages::warning(warning, window);
    BackgroundBackup &backup = BackgroundBackup::instance();
    // start() comes last, so a run begins only with a reachable folder and a copy due.
    if (!reachable || !BackupSchedule::isDue(last, today) || !backup.start())
        return;
    // Only this run's failure is told here; a copy made on the screen tells its own.
    auto *done = new QObject(&backup);
    // The window may be closed before the copy ends; the pointer is then null instead of dangling.
    QPointer<QWidget> parent(window);
    QObject::connect(&backup, &BackgroundBackup::finished, done, [done, parent, last](bool ok, const QString &message) {
        // Deleting the context object removes this connection, so later runs are not reported
        // here.
        done->deleteLater();
        if (ok)
            return;
        const QString since = last.isValid()
            ? QStringLiteral("L'ultima copia riuscita è del %1.").arg(last.toString(QStringLiteral("dd/MM/yyyy")))
            : QStringLiteral("Non è ancora stata fatta nessuna copia di sicurezza dei dati.");
        Messages::warning(message + QStringLiteral("\n\n") + since
                              + QStringLiteral("\n\nControllare la cartella delle copie con il pulsante "
                                               "\"Copie di sicurezza\" della pagina iniziale."),
                          parent);
    });
}
}
