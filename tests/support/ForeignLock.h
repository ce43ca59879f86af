#pragma once
#include "archive/ArchiveFile.h"

#include <QString>

#include <fcntl.h>
#include <unistd.h>

// Another workstation writing an archive: it holds the file's exclusive lock, so every
// read of this process fails once its short lock wait is over. The wait and the lock
// are given back when the object goes.
class ForeignLock
{
public:
    explicit ForeignLock(const QString &path, int waitMs = 50)
        : m_savedWait(ArchiveFile::lockTimeoutMs())
    {
        ArchiveFile::setLockTimeoutMs(waitMs);
        m_fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        m_held = m_fd >= 0 && ::fcntl(m_fd, F_OFD_SETLK, &fl) == 0;
    }
    ~ForeignLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        ArchiveFile::setLockTimeoutMs(m_savedWait);
    }
    ForeignLock(const ForeignLock &) = delete;
    ForeignLock &operator=(const ForeignLock &) = delete;

    bool held() const { return m_held; }

private:
    int m_savedWait;
    int m_fd = -1;
    bool m_held = false;
};
