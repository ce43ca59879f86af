/*
 * Makes, checks, lists, thins out and restores zip copies of a shop's data. A backup takes each
 * file, or each archive on the server, into a numbered file of a temporary folder, zips those with
 * their hashes, adds the manifest and the seal, reads the zip back and only then gives it its
 * final name. A restore first makes a backup of the present state, then reads the chosen copy
 * through readCopy(), whose callbacks fill temporaries beside the shop's files or a transaction on
 * the server. Helpers stop the work by throwing Failure, which their callers turn into the message
 * of a Result. A lock file keeps backups into one folder apart, and a lock on the shop folder does
 * the same for restores.
 */
#include "backup/Backup.h"

#include "archive/AppointmentRecord.h"
#include "archive/ArchiveFile.h"
#include "archive/ClientRecord.h"
#include "archive/FileCalls.h"
#include "archive/PgStore.h"
#include "archive/ProgramFolder.h"
#include "archive/ServiceRecord.h"
#include "archive/StoreSettings.h"
#include "backup/Zip.h"
#include "common/Clock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace Backup {
namespace {

// One mebibyte. The cancel flag is looked at between blocks, so this also bounds how much is still
// copied after a stop was asked for.
constexpr qint64 blockBytes = 1 << 20;
constexpr char formatName[] = "cucivo-copia";
constexpr int formatVersion = 1;
// The leading dot keeps an unfinished copy out of listCopies(), whose names begin with "Cucivo".
// The restore has a prefix of its own, so the two kinds of leftover are cleaned separately and
// under different locks.
const QString tempPrefix = QStringLiteral(".Cucivo-copia-");
const QString restoreTempPrefix = QStringLiteral(".cucivo-ripristino-");
const QString tempSuffix = QStringLiteral(".tmp");
// The name does not fit the pattern of the temporaries, so cleanStrayTemporaries() leaves it alone
// and the next run locks the same file.
const QString lockName = QStringLiteral(".cucivo-copie.lock");
// A backup in the background may wait longer for another workstation than a save does.
constexpr int folderLockWaitMs = 10000;

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// An open descriptor that is closed on every way out.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f)
        : fd(f)
    {
    }
    ~Fd() { reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    // The source gives up its descriptor, so exactly one owner closes it. Closing a number twice
    // could close a file that something else has opened in the meantime.
    Fd(Fd &&o) noexcept
        : fd(o.fd)
    {
        o.fd = -1;
    }
    void reset()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    // Closes and reports whether the close succeeded (a network share reports late
    // write errors only here).
    bool closeChecked()
    {
        // The number is forgotten before the close: whatever the outcome, the destructor must not
        // close it again. An interrupted close counts as done, since Linux has released the
        // descriptor by then. An empty Fd reports success.
        const int f = fd;
        fd = -1;
        return f < 0 || FileCalls::close(f) == 0 || errno == EINTR;
    }
};

// Carries a piece of a sentence in Italian, not a whole one: callers set it into "…: %1." and add
// the full stop, so reasons are written without one.
struct Failure {
    QString reason;
};

[[noreturn]] void fail(const QString &reason)
{
    throw Failure{reason};
}

QString ioReason(const QString &what, int err)
{
    // A used-up quota and the limit on a file's size are told as a full disk, since the user has
    // the same thing to do: make room or choose another place.
    if (err == ENOSPC || err == EDQUOT || err == EFBIG)
        return QStringLiteral("spazio esaurito scrivendo %1 (%2)").arg(what, errnoText(err));
    if (err == EROFS || err == EACCES || err == EPERM)
        return QStringLiteral("non è permesso scrivere %1 (%2)").arg(what, errnoText(err));
    return QStringLiteral("errore scrivendo %1 (%2)").arg(what, errnoText(err));
}

// The archive layer's lock, the kind every workstation takes on an archive.
bool lockWhole(int fd, bool exclusive, int waitMs)
{
    return ArchiveFile::lockDescriptor(fd, exclusive, waitMs) == 0;
}

// Empty when the folder is synced, else why not.
QString folderSyncFailure(const QString &folder)
{
    // A new or renamed file survives a power cut under its name only when its directory has
    // reached the disk too, so the directory itself is opened and synced. It can be opened for
    // reading only.
    Fd dir(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0)
        return QStringLiteral("la cartella «%1» non si apre (%2)").arg(folder, errnoText(errno));
    // Some file systems (FAT sticks, some shares) cannot sync a folder; the file is synced.
    if (FileCalls::fsync(dir.fd) != 0 && errno != EINVAL && errno != EROFS)
        return QStringLiteral("la cartella «%1» non si salva sul disco (%2)").arg(folder, errnoText(errno));
    return QString();
}

// For callers that must stop when the folder is not synced. Those already undoing something call
// folderSyncFailure() and go on whatever it answers.
void syncFolder(const QString &folder)
{
    const QString why = folderSyncFailure(folder);
    if (!why.isEmpty())
        fail(why);
}

void writeAll(int fd, const char *data, qint64 bytes, const QString &what)
{
    // write() may take fewer bytes than it was given, so the rest is offered again from where it
    // stopped.
    qint64 done = 0;
    while (done < bytes) {
        const ssize_t n = FileCalls::write(fd, data + done, size_t(bytes - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes sets no errno, so it is told as a full disk; otherwise the loop
        // could turn forever without getting further.
        if (n <= 0)
            fail(ioReason(what, n < 0 ? errno : ENOSPC));
        done += n;
    }
}

// The shop folder's own lock, held by a restore while its temporaries stand beside the
// shop's files. False only when another holds it; a file system without such locks
// (some shares) takes it as free.
bool lockShopFolder(Fd &lock)
{
    // Lets go of a lock that this object may still hold before taking a new one.
    lock.reset();
    // The directory itself is locked, so no lock file appears among the shop's files. The lock
    // lasts as long as this descriptor, and the caller's Fd ends it. A second open of the folder
    // counts as another holder even within the same process, on which restore() relies.
    lock.fd = ::open(native(ProgramFolder::path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock.fd < 0)
        return true;
    int r;
    do {
        // Does not wait: the caller learns at once that a restore is running and decides what to
        // do.
        r = ::flock(lock.fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    // Only EWOULDBLOCK means that someone else has the lock. Any other error is taken as a file
    // system without such locks.
    return r == 0 || errno != EWOULDBLOCK;
}

// Where the shop's archives are: the files of its folder, or a database server.
struct Engine {
    bool server = false;
    QString connection;
};

// Throws Failure when the settings cannot be read, since then nobody knows where the
// archives are.
Engine shopEngine()
{
    try {
        // The choice is read anew at each call, so a change of engine is taken up by the next
        // backup or restore.
        const StoreSettings::Choice c = StoreSettings::read();
        return {c.engine == StoreSettings::Choice::PostgreSql, c.connection};
    } catch (const ArchiveError &e) {
        fail(QStringLiteral("il file %1 della cartella dei dati non si legge, quindi non si sa dove sono gli archivi "
                            "(%2)")
                 .arg(QLatin1String(StoreSettings::fileName), QString::fromUtf8(e.what())));
    }
}

// Turns an archive error into words for the user by its kind. The Open kind covers a server that
// does not answer as well as a connection lost half-way, which is why restoreIntoServer() looks at
// the kind again when a commit fails.
QString serverReason(const ArchiveError &e)
{
    const QString detail = QString::fromUtf8(e.what());
    if (e.kind() == ArchiveError::Open)
        return QStringLiteral("il server PostgreSQL degli archivi non risponde o la connessione si è interrotta (%1)")
            .arg(detail);
    if (e.kind() == ArchiveError::Lock)
        return QStringLiteral("gli archivi sul server PostgreSQL sono rimasti in uso su un'altra postazione; "
                              "riprovare più tardi");
    return QStringLiteral("il server PostgreSQL degli archivi non ha eseguito l'operazione (%1)").arg(detail);
}

// One hook for the whole program, called just before an archive or document is read from the
// server or put back into it. With no hook set, the steps pass silently.
std::function<void(ServerStep, const QString &)> serverStepHook;

void serverStep(ServerStep step, const QString &name)
{
    if (serverStepHook)
        serverStepHook(step, name);
}

// The kinds of archive a shop has: one services archive stands for every client's.
QList<QPair<QString, int>> archiveKinds()
{
    return {{ClientRecord::fileName(), ClientRecord::Size},
            {AppointmentRecord::fileName(), AppointmentRecord::Size},
            {ServiceRecord::fileName(1), ServiceRecord::Size}};
}

// Stopping takes the same way out as any failure, so the temporaries are removed by the code that
// handles those. Without a flag in the options the run cannot be stopped.
void checkCancel(const Options &o)
{
    if (o.cancel && o.cancel->load())
        fail(QStringLiteral("interrotta alla chiusura del programma"));
}

QString relativeName(const QString &root, const QString &path)
{
    return QDir(root).relativeFilePath(path);
}

// The names a copy may hold: archives of the shop folder, the store, attachments.
// Nothing absolute, no "..", no hidden temporaries, so a crafted zip never writes
// outside the shop folder.
bool isAllowedName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QChar(0)))
        return false;
    // Split before judging: "a//b" gives an empty part and "a/../b" a part "..", and either
    // refuses the name, while a name such as "a..b" passes this step.
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString &p : parts)
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String(".."))
            return false;
    // At the top level only the password store and visible .pro files are taken. A name with
    // folders must start with the attachments folder, so "altro/x.pro" is refused although it ends
    // like an archive.
    if (parts.size() == 1)
        return name == QLatin1String(passwordStoreName)
            || (name.endsWith(QLatin1String(".pro")) && !name.startsWith(QLatin1Char('.')));
    return parts.first() == QLatin1String(attachmentsFolder);
}

// `archive` decides whether the file is read under a lock, `recordSize` whether it is cut to whole
// records. They are separate because a .pro file with an unknown name is an archive with record
// size 0: locked, yet copied to its last byte.
struct Source {
    QString name; // in the copy
    QString path; // on disk
    bool archive = false;
    int recordSize = 0;
};

// What the shop folder holds now that a copy takes; for a shop on a server, only the
// password store, which stays with each installation.
QList<Source> collectSources(QStringList &notes, bool storeOnly = false)
{
    // The order matters: the position in this list becomes the number of the temporary file and
    // the position in the manifest.
    QList<Source> sources;
    const QString root = ProgramFolder::path();
    const QFileInfoList archives = storeOnly
        ? QFileInfoList()
        : QDir(root).entryInfoList({QStringLiteral("*.pro")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &fi : archives) {
        if (fi.fileName().startsWith(QLatin1Char('.')))
            continue;
        // Links are left out with a note. Followed, they would bring in a file from elsewhere,
        // which a restore would put back as an ordinary one.
        if (fi.isSymLink()) {
            notes << QStringLiteral("%1 non è stato copiato: è un collegamento ad un altro file.").arg(fi.fileName());
            continue;
        }
        sources.append({fi.fileName(), fi.filePath(), true, recordSizeOf(fi.fileName())});
    }
    const QFileInfo store(ProgramFolder::filePath(QLatin1String(passwordStoreName)));
    // exists() follows links and answers no for a dangling one, so links are asked for separately;
    // otherwise such a store would go missing from the copy without a note.
    if (store.exists() || store.isSymLink()) {
        if (store.isSymLink() || !store.isFile())
            notes << QStringLiteral("%1 non è stato copiato: non è un file ordinario.").arg(store.fileName());
        else
            sources.append({store.fileName(), store.filePath(), false, 0});
    }
    if (storeOnly)
        return sources;
    const QString attachments = ProgramFolder::filePath(QLatin1String(attachmentsFolder));
    const QFileInfo folder(attachments);
    if (folder.isSymLink()) {
        notes << QStringLiteral("La cartella %1 non è stata copiata: è un collegamento ad un'altra cartella.")
                     .arg(QLatin1String(attachmentsFolder));
    } else if (folder.isDir()) {
        // Linked folders are not entered, but being asked for folders too, the iterator reports
        // them, and they get their note below.
        QDirIterator it(attachments, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        QList<Source> found;
        while (it.hasNext()) {
            it.next();
            const QFileInfo fi = it.fileInfo();
            // A leftover of an interrupted restore is no document of the shop.
            if (fi.fileName().startsWith(restoreTempPrefix))
                continue;
            const QString name = relativeName(root, fi.filePath());
            if (fi.isSymLink()) {
                notes << QStringLiteral("%1 non è stato copiato: è un collegamento.").arg(name);
                continue;
            }
            // Plain folders have no entry of their own: an empty attachment folder is not in the
            // copy, and a restore makes folders as its files need them.
            if (!fi.isFile())
                continue;
            found.append({name, fi.filePath(), false, 0});
        }
        // The iterator promises no order; sorting gives the same order for the same set of names.
        std::sort(found.begin(), found.end(), [](const Source &a, const Source &b) { return a.name < b.name; });
        sources += found;
    }
    return sources;
}

// Copies one file of the shop into the snapshot folder. An archive is copied under its
// read lock and only in whole records; what a writer adds meanwhile waits for the lock.
FileEntry snapshot(const Source &s, const QString &to, const Options &o)
{
    FileEntry e;
    e.name = s.name;
    e.recordSize = s.recordSize;
    // O_NOFOLLOW refuses a link that took the file's place after the listing. O_NONBLOCK keeps the
    // open from hanging on a pipe of that name, which the check for an ordinary file then rejects.
    Fd in(::open(native(s.path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (in.fd < 0)
        fail(QStringLiteral("%1 non si legge (%2)").arg(s.name, errnoText(errno)));
    struct stat st;
    if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode))
        fail(QStringLiteral("%1 non è un file ordinario").arg(s.name));
    // A shared lock: other readers go on, writers wait. The wait is six times the archive layer's
    // usual one, as a backup can afford to be patient.
    if (s.archive && !lockWhole(in.fd, false, ArchiveFile::lockTimeoutMs() * 6))
        fail(QStringLiteral("l'archivio %1 è rimasto in uso su un'altra postazione; riprovare più tardi").arg(s.name));
    // The size is asked again now that the lock is held, since a writer may have added records
    // while this waited.
    if (::fstat(in.fd, &st) != 0)
        fail(QStringLiteral("%1 non si legge (%2)").arg(s.name, errnoText(errno)));
    qint64 size = st.st_size;
    if (s.recordSize > 0) {
        // With records of 100 bytes, a file of 250 bytes gives 2 records, a torn tail of 50 and
        // 200 bytes to copy. Division rounds down, so the tail is smaller than one record.
        e.records = size / s.recordSize;
        e.tornTail = size - e.records * s.recordSize;
        size = e.records * s.recordSize;
    }
    // O_EXCL demands that the file be new, so nothing already standing there is written into. Only
    // the owner may read it, since it holds the clients' data.
    Fd out(FileCalls::open(native(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.fd < 0)
        fail(ioReason(QStringLiteral("nella cartella delle copie"), errno));
    QByteArray buffer(blockBytes, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        checkCancel(o);
        // Reads at most up to the size fixed above: bytes that an attachment gains meanwhile are
        // not taken.
        const ssize_t n = ::pread(in.fd, buffer.data(), size_t(qMin(blockBytes, size - done)), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(QStringLiteral("%1 non si legge (%2)").arg(s.name, errnoText(errno)));
        if (n == 0) {
            if (s.archive) // archives only grow; a shorter one is not the one we counted
                fail(QStringLiteral("%1 si è accorciato durante la copia").arg(s.name));
            break; // an attachment replaced meanwhile: the copy holds what was there
        }
        writeAll(out.fd, buffer.constData(), n, QStringLiteral("nella cartella delle copie"));
        done += n;
    }
    // What was really copied, which for an attachment may be less than the size seen at the start.
    // makeBackup() reads exactly this many bytes back and fills in the hash then.
    e.size = done;
    if (!out.closeChecked())
        fail(ioReason(QStringLiteral("nella cartella delle copie"), errno));
    return e; // the lock goes with `in`
}

// The shop's archives and documents on the server, read in one snapshot into the
// snapshot folder as the files a folder shop holds, under the same names: a copy of a
// server shop restores into a folder shop and the other way. Archives are walked a block
// at a time, documents read one at a time. Returns their sources, numbered from `first`.
QList<Source> snapshotServer(const QString &connection, const QString &snapDir, int first, QList<FileEntry> &entries,
                             const Options &o)
{
    QList<Source> sources;
    try {
        // Everything below comes from this one snapshot, so the list of clients, their services
        // and the documents belong to the same moment even while other workstations save.
        const std::unique_ptr<PgStore::Snapshot> snap = PgStore::snapshot(connection);
        QList<QPair<QString, int>> archives{{ClientRecord::fileName(), ClientRecord::Size},
                                            {AppointmentRecord::fileName(), AppointmentRecord::Size}};
        for (qint64 client : snap->serviceClients())
            archives.append({ServiceRecord::fileName(client), ServiceRecord::Size});
        // In the order a folder's listing gives, as a copy of a folder shop has them.
        std::sort(archives.begin(), archives.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QByteArray buffer;
        for (const auto &[name, size] : std::as_const(archives)) {
            checkCancel(o);
            serverStep(ServerStep::Reading, name);
            // No store means that the snapshot has no such archive. It is skipped before a number
            // is used, so the numbering keeps no gap.
            const std::unique_ptr<RecordStore> store = snap->open(name, size);
            if (!store)
                continue;
            // `first` is how many files the caller has already numbered. With the password store
            // as file 0, `first` is 1 and the first archive becomes file 1. One source and one
            // entry are appended per file, in step, because makeBackup() finds the file, the
            // source and the entry by the same index.
            const QString to = snapDir + QStringLiteral("/%1").arg(first + sources.size());
            Fd out(FileCalls::open(native(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (out.fd < 0)
                fail(ioReason(QStringLiteral("nella cartella delle copie"), errno));
            FileEntry e;
            e.name = name;
            e.recordSize = size;
            e.records = 0;
            buffer.clear();
            store->rewind();
            while (const char *record = store->next()) {
                buffer.append(record, size);
                ++e.records;
                // Records are gathered and written about a block at a time. The buffer can pass
                // the block size by less than one record, and the remainder goes out after the
                // loop.
                if (buffer.size() >= blockBytes) {
                    checkCancel(o);
                    writeAll(out.fd, buffer.constData(), buffer.size(), QStringLiteral("nella cartella delle copie"));
                    buffer.clear();
                }
            }
            writeAll(out.fd, buffer.constData(), buffer.size(), QStringLiteral("nella cartella delle copie"));
            if (!out.closeChecked())
                fail(ioReason(QStringLiteral("nella cartella delle copie"), errno));
            e.size = e.records * size;
            entries.append(e);
            // The empty path says that there is no file on disk behind this entry, so makeBackup()
            // gives it the time of the copy.
            sources.append({name, QString(), true, size});
        }
        for (const auto &[document, bytes] : snap->documentSizes()) {
            checkCancel(o);
            const QString name = QLatin1String(attachmentsFolder) + QLatin1Char('/') + document;
            serverStep(ServerStep::Reading, name);
            // readCopy() applies the same rule to every entry. Stopping here names the document,
            // instead of letting the finished copy fail its own check.
            if (!isAllowedName(name)) // a name no folder could hold
                fail(QStringLiteral("il documento allegato «%1» sul server ha un nome che una cartella non accetta")
                         .arg(document));
            const QByteArray content = snap->readDocument(document);
            const QString to = snapDir + QStringLiteral("/%1").arg(first + sources.size());
            Fd out(FileCalls::open(native(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (out.fd < 0)
                fail(ioReason(QStringLiteral("nella cartella delle copie"), errno));
            writeAll(out.fd, content.constData(), content.size(), QStringLiteral("nella cartella delle copie"));
            if (!out.closeChecked())
                fail(ioReason(QStringLiteral("nella cartella delle copie"), errno));
            FileEntry e;
            e.name = name;
            e.size = content.size();
            entries.append(e);
            sources.append({name, QString(), false, 0});
        }
    } catch (const ArchiveError &e) {
        fail(serverReason(e));
    }
    return sources;
}

// ---- zip writing -------------------------------------------------------------------

QString zipReason(const Zip::Writer &w, const QString &what)
{
    // A positive number is taken for an errno and told in the same words as a direct write;
    // otherwise the zip library's own text is used.
    const int err = w.errorNumber();
    if (err > 0)
        return ioReason(what, err);
    return QStringLiteral("errore scrivendo %1 (%2)").arg(what, w.errorText());
}

void writeEntryHeader(Zip::Writer &w, const QString &name, qint64 size, time_t mtime, const QString &what)
{
    if (!w.header(name, size, mtime))
        fail(zipReason(w, what));
}

void writeEntryData(Zip::Writer &w, const char *data, qint64 bytes, const QString &what)
{
    qint64 done = 0;
    // The writer may take part of a block, so the rest is offered again. No progress counts as an
    // error, which also keeps the loop from running on forever.
    while (done < bytes) {
        const long long n = w.data(data + done, bytes - done);
        if (n <= 0)
            fail(zipReason(w, what));
        done += n;
    }
}

// The seal: the zip's comment is "cucivo-sha256:" and the SHA-256 of every byte of the
// file before it. The manifest's hashes cover the files' contents; the seal covers the
// rest (names, times, attributes, the zip's own directories), so one changed byte
// anywhere in a copy is found.
constexpr char sealPrefix[] = "cucivo-sha256:";
// 14 characters of prefix and the 64 hexadecimal digits of a SHA-256: 78 bytes.
constexpr int sealBytes = 14 + 64;
constexpr int endRecordBytes = 22; // the zip's end of central directory, without comment

// The zip on its way to the disk: every write through FileCalls, and the hash of what
// was written. The hash lags two bytes behind: the stream ends with the comment's
// length, which the seal sets.
struct ZipOut final : Zip::Output {
    // Borrowed: the Fd in makeBackup() owns the descriptor and closes it, so this object must not
    // outlive it.
    int fd = -1;
    QCryptographicHash hash{QCryptographicHash::Sha256};
    QByteArray unhashed; // at most the last two bytes
    QByteArray tail; // the last bytes, up to an end record
    qint64 written = 0;

    long long write(const void *buffer, size_t length) override
    {
        const char *data = static_cast<const char *>(buffer);
        size_t done = 0;
        // Either the whole piece goes out or -1 is returned. The hash, the tail and the count are
        // updated only after that, so they describe whole pieces.
        while (done < length) {
            const ssize_t n = FileCalls::write(fd, data + done, length - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = ENOSPC;
                return -1;
            }
            done += size_t(n);
        }
        // Writes of 5 bytes and then 1 show how it works: after the first, 3 bytes are hashed and
        // 2 held back; after the second, the held bytes and the new one make 3, of which 1 is
        // hashed and 2 are held.
        unhashed.append(data, qsizetype(length));
        if (unhashed.size() > 2) {
            hash.addData(QByteArrayView(unhashed).first(unhashed.size() - 2));
            unhashed = unhashed.right(2);
        }
        // Keeps the last 22 bytes however the library cuts its writes: the end record may come in
        // one piece or in several.
        tail.append(data + (length > size_t(endRecordBytes) ? length - endRecordBytes : 0),
                    qsizetype(qMin(length, size_t(endRecordBytes))));
        tail = tail.right(endRecordBytes);
        written += qint64(length);
        return (long long)length;
    }
};

void sealZip(ZipOut &z, const QString &what)
{
    // The seal can be added only if the stream ends with an end record without a comment: 22 bytes
    // that begin with its signature and close with a comment length of zero. With a different
    // ending, the two bytes patched below would not be that length.
    if (z.tail.size() != endRecordBytes || !z.tail.startsWith("PK\x05\x06") || z.unhashed != QByteArray(2, '\0'))
        fail(QStringLiteral("errore scrivendo %1 (lo zip non finisce come dovrebbe)").arg(what));
    // The zip format stores the length with the low byte first: 78 becomes 4E 00.
    const char length[2] = {char(sealBytes & 0xFF), char(sealBytes >> 8)};
    // The new length enters the hash in place of the two zeros held back, so the sum is that of
    // the file as it will stand on the disk, which is what sealFailure() computes.
    z.hash.addData(QByteArrayView(length, 2));
    const QByteArray seal = QByteArray(sealPrefix) + z.hash.result().toHex();
    for (;;) {
        // pwrite() leaves the file position alone, so the seal written next still lands at the end
        // of the zip.
        const ssize_t n = FileCalls::pwrite(z.fd, length, 2, off_t(z.written - 2));
        if (n < 0 && errno == EINTR)
            continue;
        if (n != 2)
            fail(ioReason(what, n < 0 ? errno : ENOSPC));
        break;
    }
    writeAll(z.fd, seal.constData(), seal.size(), what);
}

// Empty when the file ends with a seal that matches its bytes, else why not.
QString sealFailure(const QString &zipPath)
{
    const QString foreign = QStringLiteral("non è una copia di sicurezza di Cucivo, oppure è danneggiata o incompleta");
    Fd in(::open(native(zipPath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat st;
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return QStringLiteral("«%1» non si legge").arg(zipPath);
    const qint64 size = st.st_size;
    // 22 bytes of end record and 78 of seal: anything under 100 bytes cannot be a copy.
    if (size < endRecordBytes + sealBytes)
        return foreign;
    char end[endRecordBytes + sealBytes];
    if (::pread(in.fd, end, sizeof end, off_t(size - qint64(sizeof end))) != ssize_t(sizeof end))
        return foreign;
    // The last 100 bytes must be an end record whose comment length is 78, followed by the prefix.
    // The prefix is compared without the zero that ends its array.
    if (std::memcmp(end, "PK\x05\x06", 4) != 0 || uchar(end[20]) != (sealBytes & 0xFF)
        || uchar(end[21]) != (sealBytes >> 8)
        || std::memcmp(end + endRecordBytes, sealPrefix, sizeof sealPrefix - 1) != 0)
        return foreign;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray buffer(blockBytes, Qt::Uninitialized);
    // The hash covers all but the last 78 bytes, so it includes the patched comment length. The
    // pread() above did not move the file position, and this reading starts at the first byte.
    const qint64 sealed = size - sealBytes;
    qint64 done = 0;
    while (done < sealed) {
        const ssize_t n = ::read(in.fd, buffer.data(), size_t(qMin<qint64>(buffer.size(), sealed - done)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return QStringLiteral("«%1» non si legge").arg(zipPath);
        hash.addData(QByteArrayView(buffer.constData(), n));
        done += n;
    }
    // The digits begin at byte 36 of this block, after 22 bytes of end record and 14 of prefix.
    // They are compared as text, in the lower case that toHex() gives on both sides.
    if (QByteArrayView(end + endRecordBytes + sizeof sealPrefix - 1, 64) != hash.result().toHex())
        return QStringLiteral("la copia è danneggiata: i suoi byte non sono più quelli scritti");
    return QString();
}

QJsonObject manifestJson(const Manifest &m)
{
    QJsonArray files;
    for (const FileEntry &f : m.files) {
        // JSON numbers are doubles here, which hold whole numbers exactly up to 2 to the power 53,
        // far beyond the size of these files.
        QJsonObject o{{QStringLiteral("name"), f.name},
                      {QStringLiteral("size"), double(f.size)},
                      {QStringLiteral("sha256"), QString::fromLatin1(f.sha256)}};
        // The record fields are written only for archives with a known record size.
        // parseManifest() reads their absence as record size 0 and then asks nothing about
        // records.
        if (f.recordSize > 0) {
            o.insert(QStringLiteral("recordSize"), f.recordSize);
            o.insert(QStringLiteral("records"), double(f.records));
            o.insert(QStringLiteral("tornTailBytes"), double(f.tornTail));
        }
        files.append(o);
    }
    return QJsonObject{{QStringLiteral("format"), QLatin1String(formatName)},
                       {QStringLiteral("formatVersion"), formatVersion},
                       {QStringLiteral("programVersion"), m.programVersion},
                       {QStringLiteral("created"), m.created.toString(Qt::ISODate)},
                       {QStringLiteral("files"), files}};
}

bool parseManifest(const QByteArray &bytes, Manifest &m, QString &why)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject o = doc.object();
    if (error.error != QJsonParseError::NoError || !doc.isObject()
        || o.value(QStringLiteral("format")).toString() != QLatin1String(formatName)) {
        why = QStringLiteral("l'elenco dei file della copia è illeggibile");
        return false;
    }
    // A missing version reads as 0 and is refused like an unknown one.
    if (o.value(QStringLiteral("formatVersion")).toInt() != formatVersion) {
        why = QStringLiteral("la copia è stata fatta da una versione di Cucivo che questa non conosce");
        return false;
    }
    m.programVersion = o.value(QStringLiteral("programVersion")).toString();
    m.created = QDateTime::fromString(o.value(QStringLiteral("created")).toString(), Qt::ISODate);
    // The list is filled as the entries pass, so after a false return `m` may hold some of them
    // and must not be used.
    m.files.clear();
    QSet<QString> seen;
    for (const QJsonValue &v : o.value(QStringLiteral("files")).toArray()) {
        const QJsonObject f = v.toObject();
        FileEntry e;
        e.name = f.value(QStringLiteral("name")).toString();
        // A missing or non-numeric size becomes -1, which the check below refuses.
        e.size = qint64(f.value(QStringLiteral("size")).toDouble(-1));
        e.sha256 = f.value(QStringLiteral("sha256")).toString().toLatin1();
        e.recordSize = f.value(QStringLiteral("recordSize")).toInt(0);
        e.records = qint64(f.value(QStringLiteral("records")).toDouble(-1));
        e.tornTail = qint64(f.value(QStringLiteral("tornTailBytes")).toDouble(0));
        // For an archive the record size must be the one this program gives to that name, and the
        // parts must add up: 3 records of 100 bytes need a size of 300. A name listed twice is
        // refused, on which the count in readCopy() relies.
        if (!isAllowedName(e.name) || seen.contains(e.name) || e.size < 0 || e.sha256.size() != 64
            || (e.recordSize > 0 && (e.recordSize != recordSizeOf(e.name) || e.records * e.recordSize != e.size))) {
            why = QStringLiteral("l'elenco dei file della copia non è valido");
            return false;
        }
        seen.insert(e.name);
        m.files.append(e);
    }
    if (!m.created.isValid()) {
        why = QStringLiteral("l'elenco dei file della copia non è valido");
        return false;
    }
    return true;
}

// Reads every entry of a copy once. For each file of the shop `sink` (when given)
// receives its bytes; the manifest is checked against what was read. Returns an empty
// text when the copy is good, else why it is not.
using Sink = std::function<void(const QString &name, const char *data, qint64 bytes, bool last)>;
// For each file `begin` is called once, then `sink` for each block, and at the end once more with
// no bytes and `last` true; an empty file gets just that closing call. The manifest is checked
// after all entries have been handed out, so callers must be able to undo what they did with them
// until this returns an empty text.
QString readCopy(const QString &zipPath, Manifest &manifest, const Sink &sink = {},
                 const std::function<void(const QString &)> &begin = {})
{
    QFileInfo info(zipPath);
    if (!info.exists())
        return QStringLiteral("il file «%1» non esiste").arg(zipPath);
    if (info.isSymLink() || !info.isFile())
        return QStringLiteral("«%1» non è un file ordinario").arg(zipPath);
    // The seal comes first, so a copy with a changed byte is turned away before any callback has
    // run. The whole file is therefore read twice.
    if (const QString why = sealFailure(zipPath); !why.isEmpty())
        return why;
    QString unloaded;
    const std::unique_ptr<Zip::Reader> a = Zip::makeReader(unloaded);
    if (!a)
        return unloaded;
    // Only the seekable reader: a zip cut before its central directory is refused.
    if (!a->open(native(zipPath), blockBytes))
        return QStringLiteral("non è una copia di sicurezza di Cucivo, oppure è danneggiata o incompleta");
    struct Read {
        qint64 size = 0;
        QByteArray sha;
    };
    QHash<QString, Read> read;
    QByteArray manifestBytes;
    bool haveManifest = false;
    QByteArray buffer(blockBytes, Qt::Uninitialized);
    for (;;) {
        const Zip::Reader::Next r = a->next();
        if (r == Zip::Reader::End)
            break;
        if (r != Zip::Reader::Entry)
            return QStringLiteral("la copia è danneggiata o incompleta");
        const QString name = a->name();
        // Folder entries carry no data, and the folders a file needs are made when it is restored.
        if (a->isFolder() && name.endsWith(QLatin1Char('/')))
            continue;
        const bool isManifest = name == QLatin1String(manifestName);
        // An entry that is not an ordinary file, a name seen before, a second manifest or a name
        // outside the rules ends the reading. It happens before `begin`, so callers receive only
        // names that isAllowedName() accepts.
        if (!a->isFile() || read.contains(name) || (isManifest && haveManifest)
            || (!isManifest && !isAllowedName(name)))
            return QStringLiteral("non è una copia di sicurezza di Cucivo (contiene «%1»)").arg(name);
        if (!isManifest && begin)
            begin(name);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        qint64 size = 0;
        for (;;) {
            const long long n = a->read(buffer.data(), size_t(buffer.size()));
            if (n < 0)
                return QStringLiteral("la copia è danneggiata o incompleta");
            if (isManifest) {
                manifestBytes.append(buffer.constData(), n);
                // The manifest is gathered in memory, so it is stopped at 64 MiB however much the
                // entry goes on to deliver.
                if (manifestBytes.size() > (64 << 20))
                    return QStringLiteral("non è una copia di sicurezza di Cucivo");
            } else {
                hash.addData(QByteArrayView(buffer.constData(), n));
                if (sink)
                    sink(name, buffer.constData(), n, n == 0);
            }
            if (n == 0)
                break;
            size += n;
        }
        // The manifest stays out of `read`, since it does not list itself and the two counts below
        // must agree.
        if (isManifest)
            haveManifest = true;
        else
            read.insert(name, {size, hash.result().toHex()});
    }
    if (!haveManifest)
        return QStringLiteral("non è una copia di sicurezza di Cucivo (manca l'elenco dei file)");
    QString why;
    if (!parseManifest(manifestBytes, manifest, why))
        return why;
    // Names are unique on both sides, so an equal count and every listed name found mean that the
    // copy holds the listed files and no others.
    if (manifest.files.size() != read.size())
        return QStringLiteral("la copia non contiene esattamente i file del suo elenco");
    for (const FileEntry &f : manifest.files) {
        const auto it = read.constFind(f.name);
        if (it == read.cend())
            return QStringLiteral("nella copia manca %1").arg(f.name);
        if (it->size != f.size || it->sha != f.sha256)
            return QStringLiteral("%1 nella copia non corrisponde al suo elenco (file alterato)").arg(f.name);
    }
    return QString();
}

void removeTree(const QString &path)
{
    // A link to a folder is removed as a link; what it points to stays untouched.
    QFileInfo fi(path);
    if (fi.isDir() && !fi.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

QString nativeFolderName(const QString &folder)
{
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

// A copy put back into the shop's tables on the server: one transaction that empties
// them and fills them from the copy, committed only once every entry went in and the
// copy passed its check; any failure before leaves the server exactly as it was.
Result restoreIntoServer(const QString &zipPath, const QString &connection, Result result)
{
    const QString beforePath = QDir::toNativeSeparators(result.preRestoreCopy);
    std::unique_ptr<PgStore::Replacement> replacement;
    try {
        // A failure here comes before anything was sent, so the message can say that nothing
        // changed.
        replacement = PgStore::replaceAll(connection, archiveKinds());
    } catch (const ArchiveError &e) {
        result.message =
            QStringLiteral("Ripristino non eseguito: %1. Non è stato modificato nulla.").arg(serverReason(e));
        return result;
    }
    // Says where the bytes now arriving belong. The begin callback sets it for each entry, and
    // while it is Nothing the entry's bytes are passed over.
    enum class Into { Nothing, Archive, Document } into = Into::Nothing;
    int recordSize = 0;
    QByteArray pending; // a record cut between two blocks of the zip, or a whole document
    // The callbacks cannot stop readCopy(), so the first failure is kept here and later calls
    // return at once while the reading runs to its end.
    QString failure;
    Manifest written;
    const QString documentPrefix = QLatin1String(attachmentsFolder) + QLatin1Char('/');
    const QString why = readCopy(
        zipPath, written,
        [&](const QString &name, const char *data, qint64 bytes, bool last) {
            if (!failure.isEmpty() || into == Into::Nothing)
                return;
            try {
                if (into == Into::Document) {
                    pending.append(data, bytes);
                    // A document is collected whole and goes to the server in one piece, under its
                    // name without the attachments folder.
                    if (last)
                        replacement->writeDocument(name.mid(documentPrefix.size()), pending);
                } else {
                    // Only whole records of the archive's size go in.
                    if (!pending.isEmpty()) {
                        // Completes the record left over from the block before. With records of
                        // 300 bytes and a block of 1000, three records go in and 100 bytes wait;
                        // from the next block 200 are taken to make up the fourth.
                        const qint64 take = qMin<qint64>(bytes, recordSize - pending.size());
                        pending.append(data, take);
                        data += take;
                        bytes -= take;
                        if (pending.size() == recordSize) {
                            replacement->add(pending.constData());
                            pending.clear();
                        }
                    }
                    // Whole records go straight from the block, without passing through `pending`.
                    // It is empty here unless the block was too short to complete a record, and
                    // then no bytes are left.
                    for (; bytes >= recordSize; data += recordSize, bytes -= recordSize)
                        replacement->add(data);
                    pending.append(data, bytes);
                    if (last) {
                        // Bytes still waiting at the end mean a file that is not a whole number of
                        // records. The failure stops the restore instead of dropping them.
                        if (!pending.isEmpty())
                            fail(QStringLiteral("%1 nella copia non è fatto di schede intere").arg(name));
                        replacement->endArchive();
                    }
                }
                if (last)
                    into = Into::Nothing;
            } catch (const ArchiveError &e) {
                failure = serverReason(e);
            } catch (const Failure &f) {
                failure = f.reason;
            }
        },
        [&](const QString &name) {
            if (!failure.isEmpty())
                return;
            // Starts clean: after a failure in the entry before, bytes or a destination could have
            // been left behind.
            pending.clear();
            into = Into::Nothing;
            try {
                serverStep(ServerStep::Restoring, name);
                recordSize = recordSizeOf(name);
                // The name alone decides the destination. Names with a record size become
                // archives, and files directly in the attachments folder become documents. A
                // document in a subfolder or an archive of unknown kind has no place on the server
                // and is told of in a note.
                if (recordSize > 0) {
                    replacement->beginArchive(name, recordSize);
                    into = Into::Archive;
                } else if (name.startsWith(documentPrefix)
                           && !name.mid(documentPrefix.size()).contains(QLatin1Char('/'))) {
                    into = Into::Document;
                } else if (name == QLatin1String(passwordStoreName)) {
                    result.notes << QStringLiteral(
                        "Le password d'accesso restano quelle di questa postazione: "
                        "la copia non le cambia per una bottega con gli archivi sul server.");
                } else {
                    result.notes
                        << QStringLiteral("%1 non è stato ripristinato: sul server non c'è posto per esso.").arg(name);
                }
            } catch (const ArchiveError &e) {
                failure = serverReason(e);
            }
        });
    if (!why.isEmpty() || !failure.isEmpty()) {
        // Dropping the replacement without a commit gives the transaction up. The notes go too,
        // since they tell of a restore that did not take place.
        replacement.reset();
        result.notes.clear();
        result.message = QStringLiteral("Ripristino non eseguito: %1. Non è stato modificato nulla; lo stato di prima "
                                        "è anche nella copia %2.")
                             .arg(!why.isEmpty() ? why : failure, beforePath);
        return result;
    }
    try {
        // Reached only after readCopy() has accepted the whole copy and no write has failed.
        replacement->commit();
    } catch (const ArchiveError &e) {
        replacement.reset();
        result.notes.clear();
        // A connection lost while the commit was on its way leaves it unknown whether
        // the server took it: only what is certain is said.
        result.message = e.kind() == ArchiveError::Open
            ? QStringLiteral("Ripristino incerto: %1 mentre il ripristino veniva confermato, e non si sa se il server "
                             "lo abbia registrato. Controllare i dati; lo stato di prima è nella copia %2.")
                  .arg(serverReason(e), beforePath)
            : QStringLiteral("Ripristino non eseguito: %1. Non è stato modificato nulla; lo stato di prima è anche "
                             "nella copia %2.")
                  .arg(serverReason(e), beforePath);
        return result;
    }
    result.ok = true;
    result.manifest = written;
    result.message = QStringLiteral("Ripristino eseguito dalla copia del %1. Lo stato di prima è nella copia %2.")
                         .arg(written.created.toString(QStringLiteral("dd/MM/yyyy HH:mm")), beforePath);
    return result;
}

} // namespace

// The pointer leads into `files`, so it is good only while the list is neither changed nor
// destroyed.
const FileEntry *Manifest::find(const QString &name) const
{
    for (const FileEntry &f : files)
        if (f.name == name)
            return &f;
    return nullptr;
}

// The answer -1 stands both for a file that is not listed and for one without records; 0 is an
// archive that exists and is empty.
qint64 Manifest::records(const QString &name) const
{
    const FileEntry *f = find(name);
    return f && f->recordSize > 0 ? f->records : -1;
}

QString copyFileName(const QDateTime &time, bool beforeRestore)
{
    // Year first and fixed widths: sorted by name, the copies are also in order of time.
    // isCopyFileName() reads this same form back, so the two must change together.
    return QStringLiteral("Cucivo-copia-") + time.toString(QStringLiteral("yyyy-MM-dd-HHmmss"))
        + (beforeRestore ? QStringLiteral("-prima-del-ripristino") : QString()) + QStringLiteral(".zip");
}

bool isCopyFileName(const QString &fileName, QDateTime *time, bool *beforeRestore)
{
    static const QRegularExpression pattern(
        QStringLiteral("^Cucivo-copia-(\\d{4}-\\d{2}-\\d{2}-\\d{6})(-prima-del-ripristino)?\\.zip$"));
    const QRegularExpressionMatch m = pattern.match(fileName);
    if (!m.hasMatch())
        return false;
    // The pattern counts digits but would accept a month 13; the conversion refuses it. The
    // outputs are optional and are written only when the name is good.
    const QDateTime t = QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd-HHmmss"));
    if (!t.isValid())
        return false;
    if (time)
        *time = t;
    if (beforeRestore)
        *beforeRestore = m.capturedLength(2) > 0;
    return true;
}

int recordSizeOf(const QString &name)
{
    if (name == ClientRecord::fileName())
        return ClientRecord::Size;
    if (name == AppointmentRecord::fileName())
        return AppointmentRecord::Size;
    // Numbers start from 1 and have no leading zero, as in "Servizi_Cliente_7.pro". For
    // "Servizi_Cliente_07.pro" the answer is 0, which callers read as not made of known records.
    static const QRegularExpression services(QStringLiteral("^Servizi_Cliente_[1-9]\\d*\\.pro$"));
    if (services.match(name).hasMatch())
        return ServiceRecord::Size;
    return 0;
}

void setServerStepHook(std::function<void(ServerStep step, const QString &name)> hook)
{
    // An empty function takes the hook away again.
    serverStepHook = std::move(hook);
}

void cleanStrayTemporaries(const QString &folder)
{
    // An empty path would make QDir list the current directory. The pattern covers both
    // temporaries of a backup, the zip and its data folder. The caller must hold the lock of the
    // copies folder, or it would delete what another run is writing.
    if (!folder.isEmpty()) {
        const QFileInfoList entries = QDir(folder).entryInfoList({tempPrefix + QLatin1Char('*') + tempSuffix},
                                                                 QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System
                                                                     | QDir::NoDotAndDotDot);
        for (const QFileInfo &fi : entries)
            removeTree(fi.filePath());
    }
    // A restore killed half-way leaves its temporaries beside the files it replaces;
    // those of a restore still running are its own.
    Fd shopLock;
    // Also the way out when restore() makes its backup first: it holds the lock through another
    // descriptor, so this attempt is refused and its files are left alone. Otherwise the lock is
    // kept to the end of the function.
    if (!lockShopFolder(shopLock))
        return;
    const QString root = ProgramFolder::path();
    QStringList dirs{root};
    const QString attachments = ProgramFolder::filePath(QLatin1String(attachmentsFolder));
    if (QFileInfo(attachments).isDir() && !QFileInfo(attachments).isSymLink()) {
        dirs << attachments;
        // Subfolders behind links are not entered, so the cleaning stays within the shop's own
        // attachments.
        QDirIterator it(attachments, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            dirs << it.next();
    }
    for (const QString &dir : dirs) {
        const QFileInfoList stray = QDir(dir).entryInfoList({restoreTempPrefix + QLatin1Char('*') + tempSuffix},
                                                            QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo &fi : stray)
            QFile::remove(fi.filePath());
    }
}

Result makeBackup(const Options &o)
{
    Result result;
    const QString folder = QDir::cleanPath(o.folder);
    // While one of these three is not empty, the handler at the end has something to remove. Each
    // is cleared as soon as its file or folder is gone or has become a finished copy.
    QString tempZip;
    QString snapDir;
    QString placed;
    try {
        if (folder.isEmpty())
            fail(QStringLiteral("non è stata scelta una cartella per le copie"));
        // Asked before anything is made in the folder: if the settings cannot be read, there is
        // nothing to clean up.
        const Engine engine = shopEngine();
        QFileInfo where(folder);
        if (!where.exists()) {
            // A missing folder is created only when the options ask for it. Otherwise it is told
            // as a disk that is not there, since creating the path could put the copy on the wrong
            // disk.
            if (!o.createFolder || !QDir().mkpath(folder))
                fail(QStringLiteral("la cartella «%1» non è raggiungibile (un disco o una chiavetta scollegati, "
                                    "una cartella di rete non disponibile?)")
                         .arg(nativeFolderName(folder)));
            where.refresh();
        }
        if (!where.isDir())
            fail(QStringLiteral("«%1» non è una cartella").arg(nativeFolderName(folder)));
        const QString attachments = QDir::cleanPath(ProgramFolder::filePath(QLatin1String(attachmentsFolder)));
        // Canonical paths resolve links, so a folder that leads into the attachments by another
        // road is found too. Copies kept there would be taken up as attachments by the next
        // backup, and each would contain the ones before it.
        const QString canonical = where.canonicalFilePath();
        const QString canonicalAttachments = QFileInfo(attachments).canonicalFilePath();
        // The slash in the comparison keeps a sibling whose name merely begins like the
        // attachments folder from being refused.
        if (!canonicalAttachments.isEmpty()
            && (canonical == canonicalAttachments || canonical.startsWith(canonicalAttachments + QLatin1Char('/'))))
            fail(QStringLiteral("la cartella delle copie non può stare dentro la cartella dei documenti allegati"));

        // One backup at a time into a folder: the cleaning of temporaries below must
        // never take another run's files.
        Fd lock(::open(native(folder + QLatin1Char('/') + lockName).constData(),
                       O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (lock.fd < 0)
            fail(ioReason(QStringLiteral("nella cartella «%1»").arg(nativeFolderName(folder)), errno));
        if (!lockWhole(lock.fd, true, folderLockWaitMs))
            fail(QStringLiteral("un'altra copia di sicurezza verso la stessa cartella è in corso"));
        cleanStrayTemporaries(folder);

        QDateTime time = Clock::now();
        // Milliseconds are dropped, so the time in the manifest is exactly the one that the file
        // name shows.
        time.setTime(QTime(time.time().hour(), time.time().minute(), time.time().second()));
        QString name = copyFileName(time, o.beforeRestore);
        // Two copies within one second: the later one takes the next free second.
        while (QFileInfo::exists(folder + QLatin1Char('/') + name)) {
            time = time.addSecs(1);
            name = copyFileName(time, o.beforeRestore);
        }
        const QString finalPath = folder + QLatin1Char('/') + name;
        // The part after the common prefix is kept, giving ".Cucivo-copia-<time>.zip.tmp" for the
        // zip and the same with ".dati" before ".tmp" for the data. Both stand in the copies
        // folder, so the last rename stays within one file system.
        tempZip = folder + QLatin1Char('/') + tempPrefix + name.mid(int(qstrlen("Cucivo-copia-"))) + tempSuffix;
        snapDir = folder + QLatin1Char('/') + tempPrefix + name.mid(int(qstrlen("Cucivo-copia-")))
            + QStringLiteral(".dati") + tempSuffix;

        // mkdir() fails if the name exists, so the folder is certainly new and empty. Its mode
        // closes it to other users while it holds the shop's data.
        if (::mkdir(native(snapDir).constData(), 0700) != 0)
            fail(ioReason(QStringLiteral("nella cartella «%1»").arg(nativeFolderName(folder)), errno));

        Manifest manifest;
        manifest.programVersion = QStringLiteral(CUCIVO_VERSION);
        manifest.created = time;
        QList<Source> sources = collectSources(result.notes, engine.server);
        for (int i = 0; i < sources.size(); ++i) {
            checkCancel(o);
            // The number of the temporary file is the index in `sources`, and the entry is
            // appended at the same index in the manifest. Real names are not used, so attachments
            // in subfolders need no folders here.
            FileEntry e = snapshot(sources[i], snapDir + QStringLiteral("/%1").arg(i), o);
            if (e.tornTail > 0)
                result.notes << QStringLiteral("%1 finisce con %2 byte che non formano una scheda intera: "
                                               "non sono stati copiati.")
                                    .arg(e.name)
                                    .arg(e.tornTail);
            manifest.files.append(e);
        }
        // The server's files follow those taken from the disk: the size passed is the next free
        // number, and the function appends its entries to the manifest itself.
        if (engine.server)
            sources += snapshotServer(engine.connection, snapDir, int(sources.size()), manifest.files, o);

        Fd out(
            FileCalls::open(native(tempZip).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (out.fd < 0)
            fail(ioReason(QStringLiteral("nella cartella «%1»").arg(nativeFolderName(folder)), errno));
        const QString what = QStringLiteral("la copia nella cartella «%1»").arg(nativeFolderName(folder));
        ZipOut zip;
        zip.fd = out.fd;
        {
            QString why;
            const std::unique_ptr<Zip::Writer> a = Zip::makeWriter(why);
            if (!a)
                fail(why);
            if (!a->begin(zip))
                fail(zipReason(*a, what));
            QByteArray buffer(blockBytes, Qt::Uninitialized);
            for (int i = 0; i < manifest.files.size(); ++i) {
                FileEntry &e = manifest.files[i];
                const QString snap = snapDir + QStringLiteral("/%1").arg(i);
                Fd in(::open(native(snap).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
                struct stat st;
                // The entry gets the time of the shop's file, or that of the copy when there is no
                // such file: for data from the server, or for an attachment deleted since.
                if (in.fd < 0 || sources[i].path.isEmpty() || ::stat(native(sources[i].path).constData(), &st) != 0)
                    st.st_mtime = time.toSecsSinceEpoch();
                if (in.fd < 0)
                    fail(QStringLiteral("la copia temporanea di %1 non si rilegge (%2)").arg(e.name, errnoText(errno)));
                // The size is announced before the data, so the loop below must deliver exactly
                // that many bytes; a temporary that ends early is an error.
                writeEntryHeader(*a, e.name, e.size, st.st_mtime, what);
                QCryptographicHash hash(QCryptographicHash::Sha256);
                qint64 done = 0;
                while (done < e.size) {
                    checkCancel(o);
                    const ssize_t n = ::read(in.fd, buffer.data(), size_t(qMin<qint64>(buffer.size(), e.size - done)));
                    if (n < 0 && errno == EINTR)
                        continue;
                    if (n <= 0)
                        fail(QStringLiteral("la copia temporanea di %1 non si rilegge").arg(e.name));
                    hash.addData(QByteArrayView(buffer.constData(), n));
                    writeEntryData(*a, buffer.constData(), n, what);
                    done += n;
                }
                // The hash is of the bytes that went into the zip, taken in the same pass, so
                // nothing is read a second time for it.
                e.sha256 = hash.result().toHex();
                in.reset();
                QFile::remove(snap); // the space back at once: the next file may need it
            }
            // The manifest goes in last because the hashes are known only now. It also means that
            // the archives' content is already in the zip when the list is written.
            const QByteArray json = QJsonDocument(manifestJson(manifest)).toJson(QJsonDocument::Indented);
            writeEntryHeader(*a, QLatin1String(manifestName), json.size(), time.toSecsSinceEpoch(), what);
            writeEntryData(*a, json.constData(), json.size(), what);
            // end() writes the zip's closing records, which sealZip() needs to find as the last
            // bytes written.
            if (!a->end())
                fail(zipReason(*a, what));
        }
        sealZip(zip, what);
        // The bytes must be on the disk before the file gets its name; the other way round, a
        // power cut could leave a good name on an incomplete copy.
        if (FileCalls::fdatasync(out.fd) != 0)
            fail(ioReason(what, errno));
        if (!out.closeChecked())
            fail(ioReason(what, errno));
        removeTree(snapDir);
        snapDir.clear();

        // Read back from the disk: only a copy that passes its own check gets its name.
        Manifest check;
        const QString why = readCopy(tempZip, check);
        if (!why.isEmpty())
            fail(QStringLiteral("la copia appena scritta non supera il controllo: %1").arg(why));
        // readCopy() proves that the zip agrees with its own manifest. This also compares it with
        // the list in memory, so a zip consistent in itself but holding something else is refused.
        for (const FileEntry &e : manifest.files) {
            const FileEntry *c = check.find(e.name);
            if (!c || c->sha256 != e.sha256 || c->size != e.size)
                fail(QStringLiteral("la copia appena scritta non corrisponde ai dati letti"));
        }
        // The last moment at which a stop is heeded: once renamed, the copy is carried through.
        checkCancel(o);
        // Fails if the name has been taken since it was chosen, rather than writing over that
        // copy.
        if (FileCalls::renameNoReplace(AT_FDCWD, native(tempZip).constData(), AT_FDCWD, native(finalPath).constData())
            != 0)
            fail(ioReason(what, errno));
        tempZip.clear();
        // Until the folder is on the disk the new name may not survive a power cut:
        // a copy not known to be kept is no copy made.
        placed = finalPath;
        syncFolder(folder);
        placed.clear();
        result.ok = true;
        result.path = finalPath;
        result.manifest = manifest;
        result.message = QStringLiteral("Copia di sicurezza eseguita: %1").arg(QDir::toNativeSeparators(finalPath));
        // Old copies go only after the new one is in place and synced, so a failed backup costs
        // none of them. A copy made before a restore does not set off the cleaning.
        if (o.applyRetention && !o.beforeRestore)
            applyRetention(folder, finalPath);
    } catch (const Failure &f) {
        if (!tempZip.isEmpty())
            QFile::remove(tempZip);
        if (!snapDir.isEmpty())
            removeTree(snapDir);
        if (!placed.isEmpty()) {
            // The copy already had its final name but the folder did not sync, so it is taken away
            // again. The second sync is a mere attempt, whose answer changes nothing.
            QFile::remove(placed);
            folderSyncFailure(folder);
        }
        result.ok = false;
        result.message = QStringLiteral("La copia di sicurezza non è riuscita: %1. "
                                        "I dati di Cucivo non sono stati modificati.")
                             .arg(f.reason);
    }
    return result;
}

Result verify(const QString &zipPath)
{
    Result result;
    result.path = zipPath;
    // The manifest is handed over even when the check fails and may then be incomplete; callers
    // must look at `ok` first.
    const QString why = readCopy(zipPath, result.manifest);
    result.ok = why.isEmpty();
    result.message = result.ok
        ? QStringLiteral("La copia %1 è integra: %2 file controllati.")
              .arg(QDir::toNativeSeparators(zipPath))
              .arg(result.manifest.files.size())
        : QStringLiteral("La copia %1 non supera il controllo: %2.").arg(QDir::toNativeSeparators(zipPath), why);
    return result;
}

bool readManifest(const QString &zipPath, Manifest &manifest)
{
    QString unloaded;
    const std::unique_ptr<Zip::Reader> a = Zip::makeReader(unloaded);
    // A quick look for showing what a copy holds: neither the seal nor the hashes are checked, so
    // a true answer says nothing about the files themselves. That is verify()'s work.
    if (!a || !a->open(native(zipPath), 1 << 16))
        return false;
    while (a->next() == Zip::Reader::Entry) {
        if (a->name() != QLatin1String(manifestName))
            continue; // the seekable reader skips by the central directory
        const qint64 size = a->size();
        // The size is what the zip claims, so it is bounded before memory is set aside for it.
        if (size < 0 || size > (64 << 20))
            return false;
        QByteArray bytes(size, Qt::Uninitialized);
        if (a->read(bytes.data(), size_t(size)) != size)
            return false;
        QString why;
        return parseManifest(bytes, manifest, why);
    }
    return false;
}

Manifest presentState()
{
    Manifest m;
    // Names, sizes and record counts are all this gathers: the hashes stay unset and no archive is
    // locked, so the picture may be out of date soon after.
    m.created = Clock::now();
    QStringList notes;
    Engine engine;
    try {
        engine = shopEngine();
    } catch (const Failure &) {
        // When nobody can tell where the archives are, the answer is a manifest with a time and no
        // files.
        return m;
    }
    if (engine.server) {
        try {
            const std::unique_ptr<PgStore::Snapshot> snap = PgStore::snapshot(engine.connection);
            QList<QPair<QString, int>> archives{{ClientRecord::fileName(), ClientRecord::Size},
                                                {AppointmentRecord::fileName(), AppointmentRecord::Size}};
            for (qint64 client : snap->serviceClients())
                archives.append({ServiceRecord::fileName(client), ServiceRecord::Size});
            for (const auto &[name, size] : std::as_const(archives)) {
                if (const std::unique_ptr<RecordStore> store = snap->open(name, size)) {
                    FileEntry e;
                    e.name = name;
                    e.recordSize = size;
                    e.records = store->count();
                    e.size = e.records * size;
                    m.files.append(e);
                }
            }
            for (const auto &[document, bytes] : snap->documentSizes()) {
                FileEntry e;
                e.name = QLatin1String(attachmentsFolder) + QLatin1Char('/') + document;
                e.size = bytes;
                m.files.append(e);
            }
        } catch (const ArchiveError &) {
            m.files.clear(); // the restore that follows says why
        }
    }
    // For a shop on a server this adds just the password store. The notes about links are
    // collected and dropped, as there is no one here to show them to.
    for (const Source &s : collectSources(notes, engine.server)) {
        FileEntry e;
        e.name = s.name;
        e.recordSize = s.recordSize;
        // This is the file's full size, torn tail included, whereas snapshot() records the size of
        // the whole records. The two can differ for the same file.
        e.size = QFileInfo(s.path).size();
        if (s.recordSize > 0) {
            e.records = e.size / s.recordSize;
            e.tornTail = e.size - e.records * s.recordSize;
        }
        m.files.append(e);
    }
    return m;
}

QList<CopyInfo> listCopies(const QString &folder)
{
    QList<CopyInfo> copies;
    const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral("Cucivo-copia-*.zip")}, QDir::Files);
    for (const QFileInfo &fi : entries) {
        CopyInfo c;
        // The wildcard also lets through names such as "Cucivo-copia-vecchia.zip"; the strict
        // pattern decides and supplies the time, so the file's own date plays no part.
        if (!fi.isSymLink() && isCopyFileName(fi.fileName(), &c.time, &c.beforeRestore)) {
            c.path = fi.filePath();
            copies.append(c);
        }
    }
    // Newest first, which applyRetention() depends on. Copies with the same time are ordered by
    // path, so the result does not vary from one run to the next.
    std::sort(copies.begin(), copies.end(), [](const CopyInfo &a, const CopyInfo &b) {
        return a.time != b.time ? a.time > b.time : a.path > b.path;
    });
    return copies;
}

QStringList applyRetention(const QString &folder, const QString &keep)
{
    const QList<CopyInfo> all = listCopies(folder); // newest first
    QList<CopyInfo> regular;
    // Copies made before a restore are neither counted nor deleted here.
    for (const CopyInfo &c : all)
        if (!c.beforeRestore)
            regular.append(c);
    if (regular.isEmpty())
        return {};
    // The newest copy and the one just made stay whatever the rules say. `keep` goes through
    // cleanPath() because the entries are compared as text.
    QSet<QString> kept{regular.first().path, QDir::cleanPath(keep)};
    // The newest copy of each of the `periods` latest periods that hold a copy.
    auto keepNewestPer = [&](int periods, auto periodOf) {
        QSet<qint64> seen;
        for (const CopyInfo &c : regular) {
            const qint64 p = periodOf(c.time.date());
            // The list runs from newest to oldest, so the first copy met in a period is its
            // newest. Of three copies from one day, the day rule keeps the latest.
            if (seen.contains(p))
                continue;
            // The loop ends at the first copy of one period too many; all that follow are older
            // still.
            if (seen.size() == periods)
                break;
            seen.insert(p);
            kept.insert(c.path);
        }
    };
    // Seven days that have a copy, not the last seven days of the calendar: after a long closure
    // the earlier copies are still there. A copy stays if at least one of the three rules keeps
    // it.
    keepNewestPer(7, [](const QDate &d) { return d.toJulianDay(); });
    keepNewestPer(4, [](const QDate &d) {
        int year = 0;
        // An ISO week can belong to the year before or after its date, so the year comes from
        // weekNumber() and not from the date. Week 5 of year 2030 gives 203005.
        const int week = d.weekNumber(&year);
        return qint64(year) * 100 + week;
    });
    keepNewestPer(12, [](const QDate &d) { return qint64(d.year()) * 100 + d.month(); });
    QStringList deleted;
    for (const CopyInfo &c : regular) {
        if (kept.contains(c.path))
            continue;
        // A copy that could not be deleted is missing from the returned names and is looked at
        // again next time.
        if (QFile::remove(c.path))
            deleted << QFileInfo(c.path).fileName();
    }
    return deleted;
}

Result restore(const QString &zipPath, const QString &backupFolder, bool createFolder)
{
    Result result;
    result.path = zipPath;
    // The whole copy is checked before the present state is even saved, so a bad one costs
    // nothing. It is read and checked once more while its files are written out, because it may
    // have changed by then.
    const Result check = verify(zipPath);
    if (!check.ok) {
        result.message = QStringLiteral("Ripristino rifiutato: la copia scelta non supera il controllo (%1). "
                                        "Non è stato modificato nulla.")
                             .arg(check.message);
        return result;
    }
    Engine engine;
    try {
        engine = shopEngine();
    } catch (const Failure &f) {
        result.message = QStringLiteral("Ripristino non eseguito: %1. Non è stato modificato nulla.").arg(f.reason);
        return result;
    }
    const QString root = ProgramFolder::path();
    const QString attachments = ProgramFolder::filePath(QLatin1String(attachmentsFolder));
    // Files written through the link would land outside the shop folder, and backups leave a
    // linked folder out, so the copy made first would not hold what was there.
    if (QFileInfo(attachments).isSymLink()) {
        result.message = QStringLiteral("Ripristino rifiutato: la cartella %1 è un collegamento ad un'altra cartella. "
                                        "Non è stato modificato nulla.")
                             .arg(QLatin1String(attachmentsFolder));
        return result;
    }
    // One restore at a time in a shop, and no backup clears its temporaries meanwhile.
    Fd shopLock;
    if (!lockShopFolder(shopLock)) {
        result.message = QStringLiteral(
            "Ripristino non eseguito: un altro ripristino è in corso su un'altra postazione. "
            "Non è stato modificato nulla.");
        return result;
    }
    // No cancel flag is set: once asked for, this backup runs to its end.
    Options pre;
    pre.folder = backupFolder;
    pre.createFolder = createFolder;
    pre.beforeRestore = true;
    const Result before = makeBackup(pre);
    // Without a good copy of the present state the restore does not go on; the message gives its
    // reason with a small first letter, to fit inside the sentence.
    if (!before.ok) {
        result.message = QStringLiteral("Ripristino non eseguito: prima di ripristinare serve una copia dello stato "
                                        "attuale, ma %1")
                             .arg(before.message.left(1).toLower() + before.message.mid(1));
        return result;
    }
    result.preRestoreCopy = before.path;
    // The paths part here. The server does the replacing in a transaction, while for files the
    // rest of this function provides the way back. The shop folder's lock is held in both cases.
    if (engine.server)
        return restoreIntoServer(zipPath, engine.connection, result);

    // Each file of the copy goes first to a temporary beside its place, synced.
    QHash<QString, QString> temps; // name -> temporary path
    QStringList madeDirs; // attachment folders made for the copy's files
    std::unique_ptr<Fd> current;
    QString currentName;
    QString failure;
    Manifest written;
    // The temporary stands in the same folder as its target, so the later rename stays within one
    // file system and replaces the name in one step. For "a/b.pdf" it is
    // "a/.cucivo-ripristino-b.pdf.tmp".
    auto tempOf = [&](const QString &name) {
        const QFileInfo target(root + QLatin1Char('/') + name);
        return target.path() + QLatin1Char('/') + restoreTempPrefix + target.fileName() + tempSuffix;
    };
    // Folders are listed parent first, so they are removed from the end backwards. rmdir() refuses
    // a folder that is not empty, so one that has gained other files stays.
    auto cleanup = [&] {
        current.reset();
        for (const QString &t : std::as_const(temps))
            QFile::remove(t);
        temps.clear();
        for (auto d = madeDirs.crbegin(); d != madeDirs.crend(); ++d)
            QDir().rmdir(*d);
    };
    const QString why = readCopy(
        zipPath, written,
        [&](const QString &name, const char *data, qint64 bytes, bool last) {
            if (!failure.isEmpty() || !current || name != currentName)
                return;
            try {
                writeAll(current->fd, data, bytes, name);
                // The closing call: the file is synced and closed with its errors checked before
                // it can replace anything.
                if (last) {
                    if (FileCalls::fdatasync(current->fd) != 0 || !current->closeChecked())
                        fail(ioReason(name, errno));
                    current.reset();
                }
            } catch (const Failure &f) {
                failure = f.reason;
            }
        },
        [&](const QString &name) {
            if (!failure.isEmpty())
                return;
            currentName = name;
            const QString temp = tempOf(name);
            const QString dir = QFileInfo(temp).path();
            // Subfolders of the attachments, never through a link.
            QStringList missing;
            // Climbs from the file's folder up to the attachments folder. For a file in "x/y"
            // below it, with neither folder there, `missing` becomes x, then x/y, so parents are
            // made first. For files at the top of the shop folder the loop does not run.
            for (QString d = dir; d.startsWith(attachments) && d != root; d = QFileInfo(d).path()) {
                if (QFileInfo(d).isSymLink()) {
                    failure = QStringLiteral("%1 è un collegamento ad un'altra cartella").arg(relativeName(root, d));
                    return;
                }
                if (!QFileInfo::exists(d))
                    missing.prepend(d);
            }
            for (const QString &d : std::as_const(missing)) {
                if (::mkdir(native(d).constData(), 0777) != 0) {
                    failure = ioReason(name, errno);
                    return;
                }
                madeDirs << d;
            }
            // A temporary left by a restore that was killed would make the O_EXCL open fail.
            QFile::remove(temp);
            current = std::make_unique<Fd>(
                FileCalls::open(native(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
            if (current->fd < 0) {
                failure = ioReason(name, errno);
                current.reset();
                return;
            }
            // Noted only once the file is open, so cleanup() and the replacing below deal with
            // temporaries that exist.
            temps.insert(name, temp);
        });
    // Until here only temporaries and new folders were made, so removing them brings the shop back
    // to what it was.
    if (!why.isEmpty() || !failure.isEmpty()) {
        cleanup();
        result.message = QStringLiteral("Ripristino non eseguito: %1. Non è stato modificato nulla.")
                             .arg(!why.isEmpty() ? why : failure);
        return result;
    }

    // Every archive now and in the copy under its write lock, so no workstation is in
    // the middle of a save when its file is replaced.
    std::vector<std::unique_ptr<Fd>> locks;
    QStringList extras;
    QSet<QString> inCopy;
    for (const FileEntry &f : written.files)
        inCopy.insert(f.name);
    // Taken after the temporaries were written; these do not show up in it, because
    // collectSources() passes over their prefix. Files that the copy lacks are put aside later.
    // The password store is the exception: a copy without one leaves the present one in place.
    const Manifest now = presentState();
    for (const FileEntry &f : now.files)
        if (!inCopy.contains(f.name) && f.name != QLatin1String(passwordStoreName))
            extras << f.name;
    // Only names at the top of the shop folder are archives. An attachment that happens to end in
    // .pro is not locked.
    QStringList toLock;
    for (const FileEntry &f : written.files)
        if (f.name.endsWith(QLatin1String(".pro")) && !f.name.contains(QLatin1Char('/')))
            toLock << f.name;
    for (const QString &e : extras)
        if (e.endsWith(QLatin1String(".pro")) && !e.contains(QLatin1Char('/')))
            toLock << e;
    for (const QString &name : std::as_const(toLock)) {
        auto fd = std::make_unique<Fd>(
            ::open(native(root + QLatin1Char('/') + name).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
        if (fd->fd < 0)
            continue; // not there now: nothing to wait for
        // A save of another workstation ends within moments; a card left open does not
        // hold the lock. Whoever keeps it longer is told of.
        if (!lockWhole(fd->fd, true, ArchiveFile::lockTimeoutMs())) {
            // One archive in use gives up the whole restore, and the locks already taken are
            // released, so the other workstations are not held back.
            locks.clear();
            cleanup();
            result.message = QStringLiteral("Ripristino non eseguito: l'archivio %1 è in uso su un'altra postazione. "
                                            "Chiudere Cucivo sulle altre postazioni e riprovare. "
                                            "Non è stato modificato nulla.")
                                 .arg(name);
            return result;
        }
        // Kept until the files have been replaced or put back.
        locks.push_back(std::move(fd));
    }

    // Each file of the shop that the copy replaces or does not hold goes aside first, so
    // a failure half-way puts every one back: the shop is as it was or as in the copy.
    struct Step {
        QString target;
        QString temp; // empty: not in the copy, only put aside
        QString aside; // empty: nothing was there
        bool asideDone = false;
        bool placed = false;
    };
    QList<Step> steps;
    // The folders whose contents change. A set, because many files share a folder and one sync for
    // each is enough.
    QSet<QString> dirs{root};
    for (auto it = temps.cbegin(); it != temps.cend(); ++it)
        steps.append({root + QLatin1Char('/') + it.key(), it.value(), {}, false, false});
    for (const QString &e : std::as_const(extras))
        steps.append({root + QLatin1Char('/') + e, {}, {}, false, false});
    auto renamed = [](const QString &from, const QString &to) {
        return FileCalls::renameat(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData()) == 0;
    };
    QString replaceFailure;
    for (Step &step : steps) {
        const QFileInfo target(step.target);
        dirs.insert(target.path());
        struct stat st;
        // lstat() looks at the name itself: a link in the target's place is moved aside as a link,
        // and its destination is not touched.
        if (::lstat(native(step.target).constData(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) {
                replaceFailure =
                    QStringLiteral("al posto di %1 ora c'è una cartella").arg(relativeName(root, step.target));
                break;
            }
            // This name has the prefix and ending that cleanStrayTemporaries() looks for, so if
            // the program dies after this point, the next cleaning that gets the shop lock deletes
            // it.
            step.aside = target.path() + QLatin1Char('/') + restoreTempPrefix + target.fileName()
                + QStringLiteral(".prima") + tempSuffix;
            QFile::remove(step.aside);
            if (!renamed(step.target, step.aside)) {
                replaceFailure = ioReason(relativeName(root, step.target), errno);
                break;
            }
            // Set right after the rename succeeded, since the undoing below goes by these two
            // flags and not by what it finds on the disk.
            step.asideDone = true;
        }
        // A file that the copy does not hold has no temporary: being put aside is all that happens
        // to it.
        if (!step.temp.isEmpty()) {
            if (!renamed(step.temp, step.target)) {
                replaceFailure = ioReason(relativeName(root, step.target), errno);
                break;
            }
            step.placed = true;
        }
    }
    // The new names must be on the disk before the old files are deleted. A folder that does not
    // sync counts as a failure, and everything is put back.
    if (replaceFailure.isEmpty())
        for (const QString &d : std::as_const(dirs))
            if (const QString w = folderSyncFailure(d); !w.isEmpty()) {
                replaceFailure = w;
                break;
            }
    if (!replaceFailure.isEmpty()) {
        // Undone from the last step to the first. A file placed where nothing had been is deleted;
        // otherwise the old one is renamed back over it. Steps not reached have both flags false
        // and are passed by.
        for (auto s = steps.crbegin(); s != steps.crend(); ++s) {
            if (s->placed && !s->asideDone)
                ::unlink(native(s->target).constData());
            if (s->asideDone)
                ::rename(native(s->aside).constData(), native(s->target).constData());
        }
        for (const QString &d : std::as_const(dirs))
            folderSyncFailure(d);
        locks.clear();
        // Comes after the undoing: it removes the temporaries that were not yet renamed, and the
        // folders made for the copy can go because they are empty again.
        cleanup();
        result.message = QStringLiteral("Ripristino non eseguito: %1. Non è stato modificato nulla; lo stato di prima "
                                        "è anche nella copia %2.")
                             .arg(replaceFailure, QDir::toNativeSeparators(before.path));
        return result;
    }
    locks.clear();
    // From here there is no way back except the copy made before the restore, so it waits until
    // all files are placed and their folders synced.
    for (const Step &step : std::as_const(steps))
        if (step.asideDone)
            QFile::remove(step.aside); // a leftover goes at the next backup
    // Both lists are emptied so that cleanup() finds nothing to undo: the temporaries are now the
    // shop's files, and the folders made hold them.
    temps.clear();
    madeDirs.clear();
    cleanup();
    result.ok = true;
    result.manifest = written;
    result.message = QStringLiteral("Ripristino eseguito dalla copia del %1. Lo stato di prima è nella copia %2.")
                         .arg(written.created.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                              QDir::toNativeSeparators(before.path));
    return result;
}
}
