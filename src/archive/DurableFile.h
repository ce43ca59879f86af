#pragma once
#include <QIODevice>
#include <QByteArray>
#include <QString>

#include <limits>
#include <optional>

// Files of the shop's folder written whole: the new content goes into a temporary
// file beside the old one ("<name>.XXXXXX"), is synced, and is renamed over the old
// one; then the folder is synced, so the new name survives a power cut too. Until
// the rename the old file is untouched; a failure before it leaves no trace.
//
// Nothing is written through a link: a link (or anything but a regular file) in
// place of the file is refused before a byte is written, and the temporary file is
// created new, never opened through a name someone else made. Leftovers of earlier
// writes of the same file that were killed before their rename are removed first;
// a temporary file still being written by another workstation holds a lock and is
// left alone.
//
// Used like QSaveFile: open(WriteOnly), write, commit() or cancelWriting().
class DurableFile : public QIODevice
{
public:
    // `folderMayBeLink`: the program folder itself may be reached through a link set up
    // by whoever installed it; a folder the program makes inside it may not.
    explicit DurableFile(const QString &path, bool folderMayBeLink = true);
    ~DurableFile() override;

    bool open(OpenMode mode) override;
    // Syncs, closes and renames; false on any failure, with errorString() set.
    bool commit();
    void cancelWriting();
    // After a failed commit: whether the new file is already in place (only the sync
    // of the folder failed), so a caller that must report the old state puts it back.
    bool replaced() const { return m_replaced; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool fail(const QString &what);
    void discard();

    QString m_folder;
    QString m_name;
    bool m_folderMayBeLink;
    int m_folderFd = -1;
    int m_fd = -1;
    QByteArray m_tempName;
    bool m_failed = false;
    bool m_replaced = false;
};

namespace DurableFiles {
// Syncs a folder, so names just created or renamed in it survive a power cut.
// False with errno set on failure.
bool syncFolder(const QString &folder);

// Removes the file of a folder (not through a link) and syncs the folder. True when
// it is gone.
bool remove(const QString &path);

// Copies a file the user chose into `folder` (which must not be a link) under `name`,
// replacing a file of that name whole. The source may be anywhere but must be a
// regular file. Returns false on any failure, leaving the folder as it was.
bool copyInto(const QString &source, const QString &folder, const QString &name);

// The whole content of an open descriptor, which must be a regular file of less than
// `limit` bytes (a FIFO or a device would hang the read or never end it). Empty when it
// is not, or a read fails. The descriptor stays open.
std::optional<QByteArray> readRegular(int fd, qint64 limit = std::numeric_limits<qint64>::max());
}
