#include "archive/FileCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileCalls {
namespace {
bool active = false; // counting or injecting: off in the program, so the calls cost nothing more
QList<Call> log;
int faultAt = 0; // 1-based call number; 0: none
int faultKind = -1; // or the first call of this kind
Fault fault = Fault::None;
bool diskFull = false; // after a short write: the next write fails

// Whether this call is the one to fail; then errno is set for it.
bool fails(Call call)
{
    if (!active)
        return false;
    log.append(call);
    if (diskFull && isWrite(call)) {
        diskFull = false;
        errno = ENOSPC;
        return true;
    }
    if (faultKind == int(call)) {
        faultKind = -1;
        faultAt = int(log.size());
    }
    if (log.size() != faultAt || fault == Fault::None || fault == Fault::ShortWrite)
        return false;
    errno = fault == Fault::Eio ? EIO : ENOSPC;
    return true;
}

// A short write at this call: how many of `size` bytes to write; -1 for none.
ssize_t shortSize(size_t size)
{
    if (!active || log.size() != faultAt || fault != Fault::ShortWrite || size < 2)
        return -1;
    diskFull = true;
    return ssize_t(size / 2);
}
} // namespace

int open(const char *path, int flags, mode_t mode)
{
    return fails(Call::Open) ? -1 : ::open(path, flags, mode);
}

int openat(int folder, const char *name, int flags, mode_t mode)
{
    return fails(Call::Open) ? -1 : ::openat(folder, name, flags, mode);
}

ssize_t write(int fd, const void *data, size_t size)
{
    if (fails(Call::Write))
        return -1;
    const ssize_t part = shortSize(size);
    return ::write(fd, data, part < 0 ? size : size_t(part));
}

ssize_t pwrite(int fd, const void *data, size_t size, off_t offset)
{
    if (fails(Call::PWrite))
        return -1;
    const ssize_t part = shortSize(size);
    return ::pwrite(fd, data, part < 0 ? size : size_t(part), offset);
}

int fdatasync(int fd)
{
    return fails(Call::DataSync) ? -1 : ::fdatasync(fd);
}

int fsync(int fd)
{
    return fails(Call::Sync) ? -1 : ::fsync(fd);
}

int close(int fd)
{
    if (fails(Call::Close)) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return ::close(fd);
}

int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    return fails(Call::Rename) ? -1 : ::renameat(fromFolder, from, toFolder, to);
}

int renameNoReplace(int fromFolder, const char *from, int toFolder, const char *to)
{
    if (fails(Call::Rename))
        return -1;
#ifdef RENAME_NOREPLACE
    if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
#endif
    // A file system without the flag (a FAT stick, some shares): the callers hold a
    // lock of their own over the folder, so a check first is enough there.
    struct stat st;
    if (::fstatat(toFolder, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(fromFolder, from, toFolder, to);
}

int ftruncate(int fd, off_t size)
{
    return fails(Call::Truncate) ? -1 : ::ftruncate(fd, size);
}

int unlinkat(int folder, const char *name)
{
    return fails(Call::Unlink) ? -1 : ::unlinkat(folder, name, 0);
}

void startCounting()
{
    injectFault(0, Fault::None);
}

void injectFault(int n, Fault f)
{
    active = true;
    log.clear();
    faultAt = n;
    faultKind = -1;
    fault = f;
    diskFull = false;
}

void injectFault(Call first, Fault f)
{
    injectFault(0, f);
    faultKind = int(first);
}

QList<Call> calls()
{
    return log;
}

void stop()
{
    active = false;
    log.clear();
    faultAt = 0;
    faultKind = -1;
    fault = Fault::None;
    diskFull = false;
}

bool isWrite(Call call)
{
    return call == Call::Write || call == Call::PWrite;
}

const char *name(Call call)
{
    switch (call) {
    case Call::Open:
        return "open";
    case Call::Write:
        return "write";
    case Call::PWrite:
        return "pwrite";
    case Call::DataSync:
        return "fdatasync";
    case Call::Sync:
        return "fsync";
    case Call::Close:
        return "close";
    case Call::Rename:
        return "rename";
    case Call::Truncate:
        return "ftruncate";
    case Call::Unlink:
        return "unlink";
    }
    return "?";
}
}
