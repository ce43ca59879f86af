/*
 * Keeps the copies' folder and the time of the last good copy in an INI file, and works out from
 * such values whether a copy is due and what to say at login. The accessors open the settings anew
 * on each call through one helper, so an override takes effect from the next call. The schedule
 * functions read no settings: the caller passes in the date, the folder and whether it can be
 * reached.
 */
#include "backup/BackupSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace {
QString overrideFile;
const QString folderKey = QStringLiteral("CopieSicurezza/Cartella");
const QString lastGoodKey = QStringLiteral("CopieSicurezza/UltimaCopiaRiuscita");

std::unique_ptr<QSettings> settings()
{
    if (!overrideFile.isEmpty())
        return std::make_unique<QSettings>(overrideFile, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Cucivo"),
                                       QStringLiteral("Cucivo"));
}
}

namespace BackupSettings {
QString defaultFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    return QDir::cleanPath(base + QStringLiteral("/Cucivo copie"));
}

QString folder()
{
    const QString chosen = settings()->value(folderKey).toString();
    return chosen.isEmpty() ? defaultFolder() : QDir::cleanPath(chosen);
}

bool isDefaultFolder()
{
    // The missing key decides, not the path: a default folder passed to setFolder() is stored and
    // from then on counts as chosen.
    return settings()->value(folderKey).toString().isEmpty();
}

void setFolder(const QString &folder)
{
    auto s = settings();
    if (folder.isEmpty())
        s->remove(folderKey);
    else
        s->setValue(folderKey, QDir::cleanPath(folder));
    s->sync();
}

QDateTime lastGoodBackup()
{
    // A missing key gives an empty string and so an invalid time, which isDue() takes as due.
    return QDateTime::fromString(settings()->value(lastGoodKey).toString(), Qt::ISODate);
}

void setLastGoodBackup(const QDateTime &time)
{
    auto s = settings();
    s->setValue(lastGoodKey, time.toString(Qt::ISODate));
    s->sync();
}

void setFileOverride(const QString &path)
{
    overrideFile = path;
}
}

namespace BackupSchedule {
bool isDue(const QDateTime &lastGood, const QDate &today)
{
    return !lastGood.isValid() || lastGood.date() < today;
}

bool folderReachable(const QString &folder, bool isDefault)
{
    const QFileInfo fi(folder);
    if (fi.exists())
        return fi.isDir();
    if (!isDefault)
        return false;
    // The default folder is made on first use: its parent must be there.
    return QFileInfo(fi.path()).isDir();
}

QString loginWarning(const QDateTime &lastGood, const QDate &today, const QString &folder, bool reachable)
{
    const QString since = lastGood.isValid()
        ? QStringLiteral("L'ultima copia di sicurezza riuscita è del %1: da allora i dati non sono stati copiati.")
              .arg(lastGood.toString(QStringLiteral("dd/MM/yyyy")))
        : QStringLiteral("Non è ancora stata fatta nessuna copia di sicurezza dei dati.");
    // Both values go in with one arg() call, so a "%2" inside the folder name is not taken for a
    // placeholder.
    if (!reachable)
        return QStringLiteral("Attenzione: la cartella delle copie di sicurezza «%1» non è raggiungibile.\n\n%2\n\n"
                              "Collegare il disco, la chiavetta o la cartella di rete delle copie, oppure sceglierne "
                              "un'altra con il pulsante \"Copie di sicurezza\" della pagina iniziale.")
            .arg(QDir::toNativeSeparators(folder), since);
    // With a limit of 7, a copy made on the 1st gives no message on the 8th (7 days) and one on
    // the 9th (8 days). With no copy yet and a reachable folder the result is empty.
    if (lastGood.isValid() && lastGood.date().daysTo(today) > staleAfterDays)
        return QStringLiteral("Attenzione: %1\n\nCucivo prova ora a farne una. Se non riesce, controllare la cartella "
                              "delle copie con il pulsante \"Copie di sicurezza\" della pagina iniziale.")
            .arg(since.left(1).toLower() + since.mid(1));
    return QString();
}
}
