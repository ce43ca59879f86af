#pragma once
#include "archive/ArchiveFile.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// One archive as the features see it, whatever keeps it: records of one fixed size,
// by 1-based position. The fixed-record file in the shop folder is one engine; another
// engine (a database server) implements the same calls with the same promises:
// - every failure is an ArchiveError, of the kind the file engine would give;
// - a write returns once the record is safe, and a failed write leaves the archive as
//   it was (a failed append adds nothing, a failed save over keeps the old record);
// - an append takes the next position even when several workstations append at once;
// - a walk sees the records present when it began, in position order, and holds only
//   a block of them at a time.
// A store is opened for one user action and closed when it ends.
class RecordStore
{
public:
    virtual ~RecordStore() = default;

    virtual int recordSize() const = 0;
    virtual qint64 count() = 0;
    virtual QByteArray read(qint64 position) = 0; // 1 <= position <= count
    virtual void saveOver(qint64 position, const QByteArray &record) = 0; // 1 <= position <= count
    virtual qint64 append(const QByteArray &record) = 0; // the new record's position

    // The walk, without copying: the next record's bytes (recordSize() of them), valid
    // until the next call, or nullptr after the last; walkPosition() is that record's
    // position. rewind() starts a new walk; walkAfter(p) one that begins with record p + 1.
    virtual const char *next() = 0;
    virtual qint64 walkPosition() const = 0;
    virtual void walkAfter(qint64 position) = 0;
    void rewind() { walkAfter(0); }

    virtual void close() = 0; // nothing left to report: every write was already safe or undone

    // A walk split over threads, for a long archive (archive/WalkParts.h): up to `most`
    // stores over this archive, each with its own lock, whose walks give in turn the
    // records present now after record `after`, in order, one run each. Each is walked
    // on one thread, from where it stands (never rewound). Empty where the engine walks
    // on one thread only, or where the records are too few to gain from more.
    struct Run {
        std::unique_ptr<RecordStore> store;
        qint64 records; // in its run
    };
    virtual std::vector<Run> walkRuns(int most, qint64 after)
    {
        (void)most;
        (void)after;
        return {};
    }
};

// Opens the named archive of the shop (e.g. "Clienti.pro"), creating it empty when it
// is missing, with the engine the shop uses. Throws ArchiveError.
std::unique_ptr<RecordStore> openStore(const QString &archiveName, int recordSize);

// Calls f(const char *record, qint64 position) for every record of a walk from the start.
template<typename F> void forEachRecord(RecordStore &store, F &&f)
{
    store.rewind();
    while (const char *record = store.next())
        f(record, store.walkPosition());
}
