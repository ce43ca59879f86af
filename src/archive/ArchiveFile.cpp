#include "archive/ArchiveFile.h"

#include "archive/DurableFile.h"
#include "archive/FileCalls.h"
#include "archive/ProgramFolder.h"

#include <QThread>
#include <QElapsedTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
int lockTimeout = 5000;
// Walks read this much at a time: large enough for plain-read speed, small enough
// to keep memory bounded whatever the archive's size, and to be still in the cache
// when a list reads its records' fields (a whole mebibyte was not).
constexpr qint64 walkBlockBytes = 1 << 18;

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

QString accessErrorMessage()
{
    return QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.") + QStringLiteral("\n\r\n\r")
        + QStringLiteral(
               "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");
}

int ArchiveFile::lockTimeoutMs()
{
    return lockTimeout;
}
void ArchiveFile::setLockTimeoutMs(int ms)
{
    lockTimeout = ms;
}

ArchiveFile::ArchiveFile(const QString &fileName, int recordSize)
    : m_path(ProgramFolder::filePath(fileName))
    , m_recordSize(recordSize)
{
    const QByteArray native = m_path.toLocal8Bit();
    // Never through a link: on a shared folder a link in an archive's place would
    // make this workstation write wherever it points. Non-blocking so that a FIFO in
    // its place cannot hold the open.
    constexpr int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    bool created = false;
    for (;;) {
        m_fd = FileCalls::open(native.constData(), flags);
        if (m_fd >= 0 || (errno != EINTR && errno != ENOENT))
            break;
        if (errno == ENOENT) {
            m_fd = FileCalls::open(native.constData(), flags | O_CREAT | O_EXCL, 0666);
            created = m_fd >= 0;
            if (m_fd >= 0 || (errno != EEXIST && errno != EINTR))
                break;
        }
    }
    if (m_fd < 0)
        throw ArchiveError(
            ArchiveError::Open,
            m_path + QStringLiteral(": ")
                + (errno == ELOOP ? QStringLiteral("a link stands in place of the archive") : errnoText()));
    // Only a regular file is an archive: a device such as /dev/null would take every
    // record and keep none.
    struct stat st;
    QString refused;
    if (::fstat(m_fd, &st) != 0)
        refused = errnoText();
    else if (!S_ISREG(st.st_mode))
        refused = QStringLiteral("not a regular file");
    else if (::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK) != 0)
        refused = errnoText();
    // A new archive's name must survive a power cut as well as the records saved in it.
    else if (created && !DurableFiles::syncFolder(ProgramFolder::path()))
        refused = errnoText();
    if (!refused.isEmpty()) {
        ::close(m_fd);
        m_fd = -1;
        throw ArchiveError(ArchiveError::Open, m_path + QStringLiteral(": ") + refused);
    }
}

ArchiveFile::ArchiveFile(Reopening, const ArchiveFile &same)
    : m_path(same.m_path)
    , m_recordSize(same.m_recordSize)
{
    // Only read: no new file, no link followed, and the very file the other opening has.
    m_fd = ::open(m_path.toLocal8Bit().constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat mine, theirs;
    if (m_fd >= 0
        && (::fstat(m_fd, &mine) != 0 || same.m_fd < 0 || ::fstat(same.m_fd, &theirs) != 0
            || mine.st_dev != theirs.st_dev || mine.st_ino != theirs.st_ino
            || ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK) != 0)) {
        ::close(m_fd);
        m_fd = -1;
    }
}

std::unique_ptr<ArchiveFile> ArchiveFile::reopened() const
{
    std::unique_ptr<ArchiveFile> file(new ArchiveFile(Reopening{}, *this));
    if (file->m_fd < 0)
        return nullptr;
    return file;
}

ArchiveFile::~ArchiveFile()
{
    if (m_fd >= 0)
        FileCalls::close(m_fd);
}

int ArchiveFile::lockDescriptor(int fd, bool exclusive, int waitMs)
{
    // Open-file-description locks: owned by this open file, not by the process, so
    // closing another descriptor of the same file elsewhere never drops them.
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
            return 0;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            return errno;
        if (timer.elapsed() >= waitMs)
            return EAGAIN;
        QThread::msleep(10);
    }
}

void ArchiveFile::lock(bool exclusive)
{
    const int err = lockDescriptor(m_fd, exclusive, lockTimeout);
    if (err == EAGAIN)
        throw ArchiveError(ArchiveError::Lock, m_path + QStringLiteral(": locked by another workstation"));
    if (err != 0) {
        errno = err;
        throw ArchiveError(ArchiveError::Lock, m_path + QStringLiteral(": ") + errnoText());
    }
}

void ArchiveFile::unlock()
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    ::fcntl(m_fd, F_OFD_SETLK, &fl);
}

namespace {
// Holds the lock for one operation and releases it on every way out.
struct LockGuard {
    ArchiveFile *file;
    void (ArchiveFile::*release)();
    ~LockGuard() { (file->*release)(); }
};
} // namespace

qint64 ArchiveFile::countLocked()
{
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        throw ArchiveError(ArchiveError::Read, m_path + QStringLiteral(": ") + errnoText());
    return qint64(st.st_size) / m_recordSize;
}

qint64 ArchiveFile::count()
{
    if (m_fd < 0)
        throw ArchiveError(ArchiveError::Read, m_path + QStringLiteral(": closed"));
    return countLocked();
}

static void readFully(int fd, char *buffer, qint64 bytes, qint64 offset, const QString &path)
{
    qint64 done = 0;
    while (done < bytes) {
        const ssize_t n = ::pread(fd, buffer + done, size_t(bytes - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw ArchiveError(ArchiveError::Read,
                               path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
        if (n == 0) // the file shrank under us
            throw ArchiveError(ArchiveError::Read, path + QStringLiteral(": unexpected end of file"));
        done += n;
    }
}

QByteArray ArchiveFile::read(qint64 index)
{
    if (m_fd < 0)
        throw ArchiveError(ArchiveError::Read, m_path + QStringLiteral(": closed"));
    lock(false);
    LockGuard guard{this, &ArchiveFile::unlock};
    if (index < 0 || index >= countLocked())
        throw ArchiveError(ArchiveError::Read, m_path + QStringLiteral(": no record %1").arg(index + 1));
    QByteArray record(m_recordSize, Qt::Uninitialized);
    readFully(m_fd, record.data(), m_recordSize, index * m_recordSize, m_path);
    return record;
}

void ArchiveFile::rewind(qint64 index)
{
    m_walkIndex = qMax<qint64>(0, index);
    m_walkCount = -1;
    m_block.clear();
    m_blockCount = 0;
    m_blockFirst = 0;
}

void ArchiveFile::walkRange(qint64 first, qint64 end)
{
    rewind(first);
    m_walkCount = qMax(m_walkIndex, end);
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

bool ArchiveFile::readNext(QByteArray &record)
{
    const char *next = nextRecord();
    if (!next)
        return false;
    record.resize(m_recordSize);
    std::memcpy(record.data(), next, size_t(m_recordSize));
    return true;
}

const char *ArchiveFile::nextRecord()
{
    if (m_fd < 0)
        throw ArchiveError(ArchiveError::Read, m_path + QStringLiteral(": closed"));
    if (m_walkCount < 0) {
        m_walkCount = count();
        ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    if (m_walkIndex >= m_walkCount)
        return nullptr;
    if (m_walkIndex >= m_blockFirst + m_blockCount) {
        const qint64 perBlock = qMax<qint64>(1, walkBlockBytes / m_recordSize);
        const qint64 n = qMin(perBlock, m_walkCount - m_walkIndex);
        m_block.resize(n * m_recordSize);
        lock(false);
        LockGuard guard{this, &ArchiveFile::unlock};
        readFully(m_fd, m_block.data(), n * m_recordSize, m_walkIndex * m_recordSize, m_path);
        m_blockFirst = m_walkIndex;
        m_blockCount = n;
    }
    const qint64 at = (m_walkIndex - m_blockFirst) * m_recordSize;
    ++m_walkIndex;
    return m_block.constData() + at;
}

namespace {
bool writeFully(int fd, const char *data, qint64 bytes, qint64 offset)
{
    qint64 done = 0;
    while (done < bytes) {
        const ssize_t w = FileCalls::pwrite(fd, data + done, size_t(bytes - done), off_t(offset + done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            if (w == 0)
                errno = ENOSPC;
            return false;
        }
        done += w;
    }
    return true;
}
} // namespace

void ArchiveFile::writeLocked(qint64 index, const QByteArray &record)
{
    if (record.size() != m_recordSize)
        throw ArchiveError(
            ArchiveError::Write,
            m_path + QStringLiteral(": record of %1 bytes, %2 expected").arg(record.size()).arg(m_recordSize));
    const qint64 n = countLocked();
    if (index < 0 || index > n)
        throw ArchiveError(ArchiveError::Write, m_path + QStringLiteral(": no record %1").arg(index + 1));
    const qint64 offset = index * m_recordSize;
    // What a failure puts back: the record as it was, or the length before the append.
    QByteArray old;
    if (index < n) {
        old.resize(m_recordSize);
        readFully(m_fd, old.data(), m_recordSize, offset, m_path);
    }
    // A walk's block may hold the old bytes of this record.
    m_blockCount = 0;
    // A save the user was told about must be on the disk, not in a cache that a
    // crash or a pulled network cable loses.
    if (writeFully(m_fd, record.constData(), m_recordSize, offset) && FileCalls::fdatasync(m_fd) == 0)
        return;
    const QString why = errnoText();
    // Still under the lock: a failed save leaves the record as it was and a failed
    // append leaves no record, so saving again neither tears nor duplicates one.
    // Nothing more can be done if the undoing fails too; the failure is reported.
    if (index < n)
        writeFully(m_fd, old.constData(), m_recordSize, offset);
    else
        FileCalls::ftruncate(m_fd, off_t(offset));
    FileCalls::fdatasync(m_fd);
    throw ArchiveError(ArchiveError::Write, m_path + QStringLiteral(": ") + why);
}

void ArchiveFile::write(qint64 index, const QByteArray &record)
{
    if (m_fd < 0)
        throw ArchiveError(ArchiveError::Write, m_path + QStringLiteral(": closed"));
    lock(true);
    LockGuard guard{this, &ArchiveFile::unlock};
    writeLocked(index, record);
}

qint64 ArchiveFile::append(const QByteArray &record)
{
    if (m_fd < 0)
        throw ArchiveError(ArchiveError::Write, m_path + QStringLiteral(": closed"));
    lock(true);
    LockGuard guard{this, &ArchiveFile::unlock};
    const qint64 n = countLocked();
    writeLocked(n, record);
    return n + 1;
}

void ArchiveFile::close()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    m_fd = -1;
    m_block.clear();
    m_block.squeeze();
    // Every write was synced (or undone) before its call returned, so no data waits
    // for this close: its result cannot change what is on the disk, and reporting a
    // failure here would tell the user a saved record was lost.
    FileCalls::close(fd);
}
