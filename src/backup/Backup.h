#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Copies of the shop's data: one ordinary zip per copy (every archive, the attached
// documents, the password store) with a manifest that lets a copy be checked before
// anybody trusts it. Everything here runs without a display, on any thread.
namespace Backup {

// One file of a copy as the manifest describes it.
struct FileEntry {
    QString name; // relative to the shop folder, "/" between folders
    qint64 size = 0; // bytes in the copy
    int recordSize = 0; // 0: not an archive of known records
    qint64 records = -1; // whole records, for an archive of known records
    qint64 tornTail = 0; // bytes after the last whole record, left out of the copy
    QByteArray sha256; // lower-case hexadecimal
};

struct Manifest {
    QString programVersion;
    QDateTime created;
    QList<FileEntry> files;
    const FileEntry *find(const QString &name) const;
    qint64 records(const QString &name) const; // -1: no such archive
};

struct Result {
    bool ok = false;
    QString path; // the copy made (backup) or checked (verify)
    QString message; // Italian, for the shop
    QStringList notes; // Italian: what was left out and why
    Manifest manifest;
    QString preRestoreCopy; // restore only: the copy of the state before it
};

struct Options {
    QString folder; // where the copy goes
    bool createFolder = false; // only the default folder is created on first use
    bool beforeRestore = false; // the copy of the present state a restore makes first
    bool applyRetention = true;
    const std::atomic<bool> *cancel = nullptr; // set from another thread to stop early
};

// File names of the copies: Cucivo-copia-AAAA-MM-GG-hhmmss.zip, and the copies made
// before a restore with "-prima-del-ripristino" before ".zip".
QString copyFileName(const QDateTime &time, bool beforeRestore = false);
bool isCopyFileName(const QString &fileName, QDateTime *time = nullptr, bool *beforeRestore = nullptr);
inline constexpr char manifestName[] = "cucivo-manifest.json";
inline constexpr char attachmentsFolder[] = "Documenti_Allegati";
inline constexpr char passwordStoreName[] = "unins000.dll";

// The record size of an archive of the shop by its name; 0 when the name is not one.
int recordSizeOf(const QString &archiveName);

// Makes one copy. On failure nothing of it stays in the folder and the message says why.
Result makeBackup(const Options &options);

// Checks a copy against its manifest: every file present once, whole, with its size,
// record count and SHA-256. Refuses another program's zip, a damaged or cut copy.
Result verify(const QString &zipPath);

// What the shop has now, in the manifest's terms (for "counts now and in the copy").
Manifest presentState();

// The copies in a folder, newest first.
struct CopyInfo {
    QString path;
    QDateTime time;
    bool beforeRestore = false;
};
QList<CopyInfo> listCopies(const QString &folder);
// The manifest of a copy without checking its files (for the list); false when unreadable.
bool readManifest(const QString &zipPath, Manifest &manifest);

// Keeps the newest copy of each of the 7 latest days, 4 latest weeks and 12 latest
// months that have copies, and always the newest copy and `keep`; copies made before a
// restore are never deleted here. Returns the names deleted.
QStringList applyRetention(const QString &folder, const QString &keep = QString());

// Puts the shop's data back as it is in the copy: checks the copy, makes a copy of the
// present state into backupFolder, then replaces every file under its archive's lock,
// each through a temporary file renamed into place. Files that the copy does not hold
// (archives, attachments) are removed; the password store is never removed. For a shop
// on a database server the archives and documents are replaced in one transaction
// instead, all or nothing, and the password store stays the installation's.
Result restore(const QString &zipPath, const QString &backupFolder, bool createFolder = false);

// Tests only: called with the name in the copy before each archive or document of a
// shop on a database server is read for a copy or put back by a restore.
enum class ServerStep { Reading, Restoring };
void setServerStepHook(std::function<void(ServerStep step, const QString &name)> hook);

// Temporary files that a killed run left behind in the folder and in the shop folder.
void cleanStrayTemporaries(const QString &folder);
}
