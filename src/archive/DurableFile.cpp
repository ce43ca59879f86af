/*
 * Replaces a file whole: open() holds the folder by descriptor and makes a locked temporary file
 * in it, writeData() fills that, and commit() syncs and closes it, renames it over the target and
 * syncs the folder. The steps after open() work relative to that one descriptor, so a folder moved
 * meanwhile cannot split them between two places. discard() is the shared way out for failure,
 * cancelling and destruction. The free functions reuse the same folder handling to sync, remove
 * and copy, while readRegular() only reads from a descriptor its caller owns.
 */
#include "archive/DurableFile.h"

#include "archive/FileCalls.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// An F_OFD lock belongs to the open file, not to the process, so two writers inside one process
// exclude each other too. It goes when the descriptor is closed, also by the death of its process.
bool lockFile(int fd, bool wait)
{
    struct flock fl;
    // An OFD lock requires l_pid to be 0, and l_start and l_len of 0 cover the file however far it
    // grows.
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// For the name "a.dbf" (5 bytes) an entry must have 12: "a.dbf.Xy12Z9" passes, "a.dbf.bak" does
// not.
bool isTempNameOf(const char *entry, const QByteArray &name)
{
    const size_t length = std::strlen(entry);
    if (length != size_t(name.size()) + 7 || std::strncmp(entry, name.constData(), size_t(name.size())) != 0
        || entry[name.size()] != '.')
        return false;
    for (size_t i = size_t(name.size()) + 1; i < length; ++i) {
        const char c = entry[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Removes "<name>.XXXXXX" files that a write killed before its rename left behind.
// One still being written is locked by its writer and stays.
void removeLeftovers(int folderFd, const QByteArray &name)
{
    // closedir() closes the descriptor it was given, so it gets a duplicate and folderFd stays
    // usable. The two share one read position, hence the rewind.
    const int listFd = ::dup(folderFd);
    if (listFd < 0)
        return;
    DIR *dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    ::rewinddir(dir);
    // Names are collected first, so nothing is unlinked while readdir() is still walking the
    // folder.
    QList<QByteArray> candidates;
    while (const dirent *e = ::readdir(dir))
        if (isTempNameOf(e->d_name, name))
            candidates.append(QByteArray(e->d_name));
    ::closedir(dir);
    for (const QByteArray &candidate : candidates) {
        // A write lock needs a descriptor open for writing, hence O_RDWR though nothing is
        // written.
        const int fd = ::openat(folderFd, candidate.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && lockFile(fd, false))
            ::unlinkat(folderFd, candidate.constData(), 0);
        ::close(fd);
    }
}

// O_NOFOLLOW concerns only the last part of the path; links higher up are followed either way.
int openFolder(const QString &folder, bool mayBeLink)
{
    const QByteArray native = QFile::encodeName(folder);
    int fd;
    do {
        fd = FileCalls::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (mayBeLink ? 0 : O_NOFOLLOW));
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Some file systems cannot sync a folder and say so with EINVAL; there nothing
// more can be done, and that is no failure of this save.
bool syncFolderFd(int fd)
{
    return FileCalls::fsync(fd) == 0 || errno == EINVAL;
}
} // namespace

DurableFile::DurableFile(const QString &path, bool folderMayBeLink)
    : m_folder(QFileInfo(path).path())
    , m_name(QFileInfo(path).fileName())
    , m_folderMayBeLink(folderMayBeLink)
{
}

DurableFile::~DurableFile()
{
    discard();
}

// Set after discard(): closing the device clears its error.
bool DurableFile::fail(const QString &what)
{
    // A text that already starts with the folder is kept as it is, so commit() can pass on an
    // earlier errorString() without a second prefix.
    setErrorString(what.startsWith(m_folder) ? what
                                             : m_folder + QLatin1Char('/') + m_name + QStringLiteral(": ") + what);
    m_failed = true;
    return false;
}

// May be called in any state and more than once. The unlink needs the folder descriptor, so it
// comes before that is closed; an empty m_tempName means there is nothing to remove.
void DurableFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_folderFd >= 0) {
        if (!m_tempName.isEmpty())
            ::unlinkat(m_folderFd, m_tempName.constData(), 0);
        ::close(m_folderFd);
        m_folderFd = -1;
    }
    m_tempName.clear();
    if (isOpen())
        QIODevice::close();
}

bool DurableFile::open(OpenMode mode)
{
    // ReadWrite contains ReadOnly and is refused as well. A second open() during a write also sets
    // m_failed, so that write can no longer be committed.
    if (isOpen() || !(mode & WriteOnly) || (mode & (ReadOnly | Append)))
        return fail(QStringLiteral("wrong mode"));
    m_failed = false;
    m_replaced = false;
    m_folderFd = openFolder(m_folder, m_folderMayBeLink);
    if (m_folderFd < 0)
        return fail(errnoText());
    const QByteArray name = QFile::encodeName(m_name);

    struct stat st;
    const bool exists = ::fstatat(m_folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) {
        // The reason is taken first, because the calls in discard() may change errno.
        const QString why = errnoText();
        discard();
        return fail(why);
    }
    if (exists && !S_ISREG(st.st_mode)) {
        discard();
        return fail(S_ISLNK(st.st_mode) ? QStringLiteral("a link stands in place of the file")
                                        : QStringLiteral("not a regular file"));
    }
    // "<name>.XXXXXX", the name shortened where that would pass the longest name a
    // folder takes.
    const QByteArray base = name.left(NAME_MAX - 7);
    // With a NAME_MAX of 255 the base is at most 248 bytes, so a name of 250 gets a temporary name
    // of 255. Leftovers are sought under the same shortened base.
    removeLeftovers(m_folderFd, base);

    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // A name already taken, or an interrupted call, costs one attempt and a new name is drawn;
    // another error ends the search.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        QByteArray temp = base + '.';
        for (int i = 0; i < 6; ++i)
            temp += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        const int fd = FileCalls::openat(m_folderFd, temp.constData(),
                                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_tempName = temp;
        } else if (errno != EEXIST && errno != EINTR) {
            const QString why = errnoText();
            discard();
            return fail(why);
        }
    }
    if (m_fd < 0) {
        discard();
        return fail(QStringLiteral("no temporary name is free"));
    }
    // Marks it as being written, so another workstation's clean-up leaves it alone.
    lockFile(m_fd, true);
    // The rename puts a different file in place, so the old one's permission bits are carried
    // over. A new file keeps 0666 less the umask.
    if (exists)
        ::fchmod(m_fd, st.st_mode & 07777);
    return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 DurableFile::writeData(const char *data, qint64 size)
{
    if (m_fd < 0 || m_failed)
        return -1;
    qint64 done = 0;
    // A write may take only part: of 10000 bytes with 4096 taken, the next call gets the remaining
    // 5904. A result of 0 counts as failure, or the loop might never end.
    while (done < size) {
        const ssize_t n = FileCalls::write(m_fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fail(n < 0 ? errnoText() : QStringLiteral("nothing written"));
            return -1;
        }
        done += n;
    }
    return size;
}

bool DurableFile::commit()
{
    // The argument is built before the call, so discard() can change neither errno nor
    // errorString() under it.
    const auto failed = [this](const QString &why) {
        discard();
        return fail(why);
    };
    if (m_fd < 0 || m_failed) {
        const QString why = m_failed ? errorString() : QStringLiteral("not open");
        return failed(why);
    }
    // The content must reach the disk before the rename, or a power cut could leave the name on an
    // incomplete file.
    if (FileCalls::fdatasync(m_fd) != 0)
        return failed(errnoText());
    const int fd = m_fd;
    // Forgotten before the close, since a failed close releases the descriptor too and discard()
    // must not close that number again.
    m_fd = -1;
    if (FileCalls::close(fd) != 0)
        return failed(errnoText());
    const QByteArray name = QFile::encodeName(m_name);
    if (FileCalls::renameat(m_folderFd, m_tempName.constData(), m_folderFd, name.constData()) != 0)
        return failed(errnoText());
    // The temporary name no longer exists, so a failed folder sync must leave discard() nothing to
    // unlink.
    m_tempName.clear();
    m_replaced = true;
    if (!syncFolderFd(m_folderFd))
        return failed(errnoText());
    discard();
    return true;
}

void DurableFile::cancelWriting()
{
    discard();
}

bool DurableFiles::syncFolder(const QString &folder)
{
    const int fd = openFolder(folder, true);
    if (fd < 0)
        return false;
    const bool synced = syncFolderFd(fd);
    // close() may overwrite the errno promised to the caller.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return synced;
}

bool DurableFiles::remove(const QString &path)
{
    const QFileInfo info(path);
    const int folderFd = openFolder(info.path(), true);
    if (folderFd < 0)
        return false;
    const QByteArray name = QFile::encodeName(info.fileName());
    // A file already missing counts as gone, but the folder is still synced, as an earlier removal
    // may not have reached the disk.
    bool gone = FileCalls::unlinkat(folderFd, name.constData()) == 0 || errno == ENOENT;
    gone = gone && syncFolderFd(folderFd);
    ::close(folderFd);
    return gone;
}

bool DurableFiles::copyInto(const QString &source, const QString &folder, const QString &name)
{
    // The user's own file: it may be reached through a link, but a FIFO or a device
    // would hang the copy or never end it.
    const QByteArray from = QFile::encodeName(source);
    int in;
    do {
        in = ::open(from.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (in < 0 && errno == EINTR);
    if (in < 0)
        return false;
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    // The source is already open, so even a copy onto itself reads the old content until the
    // rename.
    DurableFile out(folder + QLatin1Char('/') + name, false);
    bool ok = out.open(QIODevice::WriteOnly);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Only 0, the end of the source, is success; a read error drops the copy.
            ok = n == 0;
            break;
        }
        ok = out.write(buffer.constData(), n) == n;
    }
    ::close(in);
    if (!ok) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

// Reads from the descriptor's current position, so the caller must hand it over at the start to
// get the whole file.
std::optional<QByteArray> DurableFiles::readRegular(int fd, qint64 limit)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size >= limit)
        return std::nullopt;
    QByteArray content;
    content.reserve(qsizetype(st.st_size));
    for (;;) {
        char buffer[1 << 16];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Checked again for each block, as the file may grow after fstat(). With a limit of 100,
        // 99 bytes are returned and 100 are refused.
        if (n < 0 || content.size() + n >= limit)
            return std::nullopt;
        if (n == 0)
            return content;
        content.append(buffer, n);
    }
}
