#pragma once
#include "archive/DocumentStore.h"
#include "archive/RecordStore.h"

#include <QList>
#include <QPair>

#include <functional>

// The PostgreSQL engine. Each archive is a table of records keyed by position, each
// record a bytea checked by the table to hold exactly the record's size; the services
// of every client share one table keyed by client and position. Tables are made on
// first use, as a missing file is made empty.
//
// The engine and libpq are in a module of their own (archive/pg), loaded at the first of
// these calls: a shop on files never maps them. A module that cannot be loaded makes
// each call an ArchiveError (Open), as a server that cannot be reached.
namespace PgStore {
// Throws ArchiveError: Open for a server that cannot be reached, a refused login or an
// archive name that names no table.
std::unique_ptr<RecordStore> open(const QString &conninfo, const QString &archiveName, int recordSize);
std::unique_ptr<DocumentStore> openDocuments(const QString &conninfo);

// The client positions that have services on the server, in order.
QList<qint64> serviceClients(const QString &conninfo);

// Writes the records at positions 1, 2, ... of an archive that holds none yet, in one
// transaction (COPY in binary), under the append lock. `next` fills its argument and
// returns true while there are records. Throws ArchiveError (Write when not empty).
void load(const QString &conninfo, const QString &archiveName, int recordSize,
          const std::function<bool(QByteArray &)> &next);

// The whole shop on the server as it stood at one instant (one REPEATABLE READ, read-only
// transaction), for a copy that never mixes two moments. Every failure is an ArchiveError.
class Snapshot
{
public:
    virtual ~Snapshot() = default;
    // A walk of the archive inside the snapshot; null when the server has no table for it.
    virtual std::unique_ptr<RecordStore> open(const QString &archiveName, int recordSize) = 0;
    virtual QList<qint64> serviceClients() = 0; // in order
    virtual QList<QPair<QString, qint64>> documentSizes() = 0; // by name
    virtual QByteArray readDocument(const QString &name) = 0;
};
std::unique_ptr<Snapshot> snapshot(const QString &conninfo);

// Every archive and document of the shop on the server replaced in one transaction
// that holds the append locks and keeps every other workstation's writes waiting: made,
// it has emptied the tables; the records and documents go in, and only commit() makes
// them the shop's. Destroyed before, or on any failure, the server stays as it was.
class Replacement
{
public:
    virtual ~Replacement() = default;
    // Records at positions 1, 2, ... of one archive, recordSize() bytes each.
    virtual void beginArchive(const QString &archiveName, int recordSize) = 0;
    virtual void add(const char *record) = 0;
    virtual qint64 endArchive() = 0; // the records written
    virtual void writeDocument(const QString &name, const QByteArray &content) = 0;
    virtual void commit() = 0;
};
// `archives`: one name and record size of each kind of archive the shop has (one
// services archive stands for every client's).
std::unique_ptr<Replacement> replaceAll(const QString &conninfo, const QList<QPair<QString, int>> &archives);

// Closes this thread's idle connections (tests that stop a server; the end of a copy);
// nothing to do when the engine was never loaded.
void closeIdleConnections();

// Empty when libpq can use the connection string and it holds no password; else why
// not, in Italian.
QString checkConnection(const QString &connection);
// The value a connection string gives a keyword ("host", "dbname"), empty when none.
QString connectionValue(const QString &connection, const QString &keyword);

// The calls above as the module gives them.
class Engine
{
public:
    virtual ~Engine() = default;
    virtual std::unique_ptr<RecordStore> open(const QString &conninfo, const QString &archiveName, int recordSize) = 0;
    virtual std::unique_ptr<DocumentStore> openDocuments(const QString &conninfo) = 0;
    virtual QList<qint64> serviceClients(const QString &conninfo) = 0;
    virtual void load(const QString &conninfo, const QString &archiveName, int recordSize,
                      const std::function<bool(QByteArray &)> &next) = 0;
    virtual std::unique_ptr<Snapshot> snapshot(const QString &conninfo) = 0;
    virtual std::unique_ptr<Replacement> replaceAll(const QString &conninfo,
                                                    const QList<QPair<QString, int>> &archives) = 0;
    virtual void closeIdleConnections() = 0;
    virtual QString checkConnection(const QString &connection) = 0;
    virtual QString connectionValue(const QString &connection, const QString &keyword) = 0;
};
}
