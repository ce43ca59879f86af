#pragma once
#include "archive/ClientRecord.h"
#include "archive/RecordStore.h"

#include <QString>

#include <memory>

// The client archive (Clienti.pro) as the client screens read and write it, open for
// one user action: construct (opens it, creating a missing archive empty), count,
// read, save over, append, walk, close. Whatever keeps the archive is behind
// RecordStore; this class only adds what is the clients' own: the name, the record's
// size and layout.
//
// The error policy, one way throughout: every failure throws ArchiveError, whose text
// for the user is accessErrorMessage(). A failed write leaves the archive as it was.
// The archive is closed when the object goes, on every path.
class ClientArchive
{
public:
    ClientArchive();
    // The archive's store alone, for the rules every card shares (browsing).
    static std::unique_ptr<RecordStore> open();
    ClientArchive(const ClientArchive &) = delete;
    ClientArchive &operator=(const ClientArchive &) = delete;

    qint64 count() { return m_store->count(); }
    Record read(qint64 position); // 1 <= position <= count()
    void saveOver(qint64 position, const Record &client);
    qint64 append(const Record &client); // the new record's position

    // The copy-free walk: the next client's stored bytes (ClientRecord::Size of them),
    // valid until the next call, or nullptr after the last; walkPosition() is its
    // position. Read them with the byte rules of ClientLists.
    const char *next() { return m_store->next(); }
    qint64 walkPosition() const { return m_store->walkPosition(); }
    void rewind() { m_store->rewind(); }
    void walkAfter(qint64 position) { m_store->walkAfter(position); }

    // The rules every card shares (browsing, saving) work on the store itself.
    RecordStore &store() { return *m_store; }

    void close() { m_store->close(); }

private:
    std::unique_ptr<RecordStore> m_store;
};

// Calls f(const char *client, qint64 position) for every client, in archive order,
// over one opening of the archive. Throws ArchiveError.
template<typename F> void forEachClient(F &&f)
{
    ClientArchive archive;
    forEachRecord(archive.store(), f);
    archive.close();
}
