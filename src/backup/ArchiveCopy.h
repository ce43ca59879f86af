#pragma once
#include <QString>
#include <QStringList>

// Moving a shop between engines: every archive (clients, appointments, every client's
// services) and every attached document, from the shop folder's files into a PostgreSQL
// database or back into a folder. After copying, every record is compared byte for byte
// and every document by its SHA-256. A torn tail (bytes after the last whole record) is
// reported and left out; a record with a damaged text field is reported and copied as
// it is, so that the positions after it, which name services files and appointments,
// stay the same.
//
// The destination must hold none of the shop's archives or documents yet: a copy never
// mixes two shops nor writes over records.
namespace ArchiveCopy {
struct Result {
    bool ok = false;
    QStringList lines; // in Italian: what was copied, what was left out, or why it failed
};

// The shop folder's files into the database `conninfo`.
Result toPostgreSql(const QString &conninfo);
// The database `conninfo` into `folder`, which must exist.
Result toFolder(const QString &conninfo, const QString &folder);
}
