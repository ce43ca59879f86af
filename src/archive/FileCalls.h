#pragma once
#include <QList>

#include <sys/types.h>

// The system calls through which the program changes files: archives, the password
// store, exports, attachments (and whatever else saves through DurableFile). Each is
// the plain call, plus a hook that lets tests make one chosen call fail, so every
// write, sync, close and rename of a save can be shown to be reported and undone.
namespace FileCalls {
enum class Call { Open, Write, PWrite, DataSync, Sync, Close, Rename, Truncate, Unlink };

int open(const char *path, int flags, mode_t mode = 0);
int openat(int folder, const char *name, int flags, mode_t mode = 0);
ssize_t write(int fd, const void *data, size_t size);
ssize_t pwrite(int fd, const void *data, size_t size, off_t offset);
int fdatasync(int fd);
int fsync(int fd);
int close(int fd);
int renameat(int fromFolder, const char *from, int toFolder, const char *to);
// Like renameat, but fails with EEXIST rather than replace a file of the new name.
int renameNoReplace(int fromFolder, const char *from, int toFolder, const char *to);
int ftruncate(int fd, off_t size);
int unlinkat(int folder, const char *name);

// Test hook. Counting starts the log of calls; a fault makes the n-th call from then
// on (1-based) fail with errno EIO or ENOSPC without doing anything (a close still
// releases its descriptor, as the system's does). A short write writes half of what
// it was given and returns that, and the next write then fails with ENOSPC: a disk
// that fills up in the middle of a write.
enum class Fault { None, Eio, Enospc, ShortWrite };
void startCounting();
void injectFault(int n, Fault fault);
void injectFault(Call first, Fault fault); // the first call of that kind fails
QList<Call> calls(); // the calls made since counting or the fault began
void stop();
bool isWrite(Call call);
const char *name(Call call);
}
