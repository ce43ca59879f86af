#pragma once
#include "archive/AppointmentRecord.h"
#include "archive/RecordStore.h"
#include "common/CardRules.h"

#include <QString>

#include <memory>
#include <optional>

// The appointment archive (Archivio_Appuntamenti.pro) as the appointment screens and
// the agenda see it: open it for one user action, count, read a record, save over
// one, append, walk, close. Whatever keeps the records (the shop folder's file today)
// stays behind RecordStore.
//
// Error policy: every call throws AppointmentArchive::Error on a failure and leaves the
// archive as it was (a failed write adds or changes nothing). The lists and grids catch
// it, stop quietly and show what they read; the card shows accessMessage().
class AppointmentArchive
{
public:
    using Error = ArchiveError;
    static QString accessMessage() { return accessErrorMessage(); }

    AppointmentArchive(); // opens the archive, creating it empty when missing
    AppointmentArchive(const AppointmentArchive &) = delete;
    AppointmentArchive &operator=(const AppointmentArchive &) = delete;
    ~AppointmentArchive();

    qint64 count();
    Record read(qint64 position); // 1 <= position <= count
    void saveOver(qint64 position, const Record &appointment);
    qint64 append(const Record &appointment); // the new record's position

    // The walk, without copying: the next record's stored bytes (AppointmentRecord::Size
    // of them), valid until the next call, or nullptr after the last; walkPosition() is
    // that record's 1-based position. Only the module's own rules read stored bytes.
    const char *next() { return m_store->next(); }
    qint64 walkPosition() const { return m_store->walkPosition(); }
    void rewind() { m_store->rewind(); }
    void walkAfter(qint64 position) { m_store->walkAfter(position); }
    // The store itself, for the module's walks split over the cores (archive/WalkParts.h).
    RecordStore &store() { return *m_store; }

    void close();

    // The card's save: over record `shown` (> 0) or appended (0). `onBound` is given the
    // record's position as soon as it is safe, before the archive is closed, so a failing
    // close never makes the next save append the same appointment again.
    template<typename OnBound> static qint64 save(const Record &appointment, qint64 shown, OnBound &&onBound);

    // The card's browsing buttons: where a move leads and the record it lands on.
    struct Browsed {
        BrowseDecision decision;
        std::optional<Record> record; // with Load
    };
    static Browsed browse(BrowseMove move, qint64 shown);

    // Opens and closes the archive: whether it can be reached now.
    static void check();

    // One record by position, opened and closed around it.
    static Record recordAt(qint64 position);

private:
    std::unique_ptr<RecordStore> m_store;
};

template<typename OnBound> qint64 AppointmentArchive::save(const Record &appointment, qint64 shown, OnBound &&onBound)
{
    AppointmentArchive archive;
    const qint64 position = shown > 0 ? (archive.saveOver(shown, appointment), shown) : archive.append(appointment);
    onBound(position);
    archive.close();
    return position;
}
