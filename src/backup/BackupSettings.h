#pragma once
#include <QDateTime>
#include <QString>

// Where the copies go and when the last good one was made, kept with the program's
// other settings (the user's configuration, not the shop folder, so a lost shop folder
// does not take the way to its copies with it).
namespace BackupSettings {
// The folder chosen by the shop, or the default one.
QString folder();
bool isDefaultFolder();
void setFolder(const QString &folder); // empty: back to the default
// Outside the shop folder: "Cucivo copie" in the user's documents (or home) folder.
QString defaultFolder();

QDateTime lastGoodBackup(); // invalid: never
void setLastGoodBackup(const QDateTime &time);

// Tests: the settings file to use instead of the user's; empty restores it.
void setFileOverride(const QString &path);
}

// When the daily copy is due and what to tell the shop at login.
namespace BackupSchedule {
// A copy is due when none succeeded today.
bool isDue(const QDateTime &lastGood, const QDate &today);
// The folder can take a copy: it exists (or is the default one, created on first use)
// and is a folder.
bool folderReachable(const QString &folder, bool isDefault);
// Empty when all is well; else an Italian message that says since when the data is not
// copied and what to do.
QString loginWarning(const QDateTime &lastGood, const QDate &today, const QString &folder, bool reachable);
inline constexpr int staleAfterDays = 7;
}
