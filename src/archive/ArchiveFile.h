#pragma once
#include "archive/Record.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>

// Any failure of an archive operation. Handlers catch it and react as their screen must.
class ArchiveError : public std::runtime_error
{
public:
    enum Kind { Open, Lock, Read, Write, Close };
    ArchiveError(Kind kind, const QString &detail);
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// "Attenzione: il sistema non permette di accedere all'archivio." + LF CR LF CR + the advice.
QString accessErrorMessage();

// One archive file of fixed-size records in the program folder, open for one user
// action: construct (opens, creating a missing file empty), count/read/write, close.
// The destructor closes a file still open, so a failure never leaves it open.
//
// Only a regular file is an archive, and it is never opened through a link: either
// in its place is an ArchiveError of kind Open. A write returns only once the record
// is synced to the disk; when any step fails it throws, and the file is as before:
// a failed append is cut back, a failed save over a record gets its old bytes back.
// So close() has nothing left to report and never throws.
//
// Several workstations may share the folder. Every read and write holds a lock on
// the file for its whole duration (shared for reads, exclusive for writes), and an
// append counts and writes under one exclusive lock, so two copies appending at once
// never write over each other's record. A lock not had within lockTimeout() is an
// ArchiveError of kind Lock, never a silent loss.
class ArchiveFile
{
public:
    ArchiveFile(const QString &fileName, int recordSize);
    ~ArchiveFile();
    ArchiveFile(const ArchiveFile &) = delete;
    ArchiveFile &operator=(const ArchiveFile &) = delete;

    int recordSize() const { return m_recordSize; }
    QString path() const { return m_path; }

    qint64 count(); // whole records in the file now
    QByteArray read(qint64 index); // 0-based; index < count
    void write(qint64 index, const QByteArray &record); // overwrite (index < count) or append (index == count)
    qint64 append(const QByteArray &record); // returns the new record's 1-based position

    // Walk: from index 0 while the index is below the count taken when the walk
    // began. Reads in large blocks and keeps only one block in memory.
    bool readNext(QByteArray &record);
    // The same walk without the copy: the next record's bytes where the walk holds
    // them, valid until the next call; nullptr after the last record.
    const char *nextRecord();
    qint64 walkIndex() const { return m_walkIndex; } // records read so far
    void rewind(qint64 index = 0); // the next walk begins at this 0-based index
    // The next walk reads the records from index `first` up to, not including, `end`:
    // one run of a walk split over threads, whose count was taken once for all runs.
    void walkRange(qint64 first, qint64 end);

    // The same file opened once more, for reading on another thread: its own
    // descriptor and so its own locks. nullptr when the name no longer leads to this
    // very file (replaced meanwhile) or it cannot be opened.
    std::unique_ptr<ArchiveFile> reopened() const;

    void close(); // releases the file; every write was already synced or undone

    static int lockTimeoutMs();
    static void setLockTimeoutMs(int ms); // tests only

    // The lock every reader and writer of an archive takes, on any open descriptor of it
    // (an open-file-description lock over the whole file), waiting up to waitMs for another
    // workstation. Returns 0 when it is had, EAGAIN when the wait ran out, else the error.
    static int lockDescriptor(int fd, bool exclusive, int waitMs);

private:
    struct Reopening {
    };
    ArchiveFile(Reopening, const ArchiveFile &same);
    void lock(bool exclusive);
    void unlock();
    qint64 countLocked();
    void writeLocked(qint64 index, const QByteArray &record);

    QString m_path;
    int m_recordSize;
    int m_fd = -1;
    QByteArray m_block;
    qint64 m_blockFirst = 0; // index of the first record in m_block
    qint64 m_blockCount = 0; // records in m_block
    qint64 m_walkIndex = 0;
    qint64 m_walkCount = -1; // -1: no walk begun
};

// Walks an archive and calls f(Record, position) for each record; position is 1-based.
template<typename F> void walkArchive(ArchiveFile &file, const RecordLayout &layout, F &&f)
{
    QByteArray bytes;
    while (file.readNext(bytes))
        f(Record(layout, bytes), file.walkIndex());
}
