#pragma once
#include "archive/DocumentStore.h"
#include "archive/RecordStore.h"

#include <QList>

#include <functional>

// The PostgreSQL engine. Each archive is a table of records keyed by position, each
// record a bytea checked by the table to hold exactly the record's size; the services
// of every client share one table keyed by client and position. Tables are made on
// first use, as a missing file is made empty.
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
}
