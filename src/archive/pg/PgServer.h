/*
 * Declares the entry points through which the module's engine object reaches the PostgreSQL code;
 * each takes the connection string, and the stores, snapshots and replacements returned belong to
 * the caller.
 */
#pragma once
#include "archive/PgStore.h"

// The engine's calls inside the module; PgStore.h tells what each does.
namespace PgServer {
std::unique_ptr<RecordStore> open(const QString &conninfo, const QString &archiveName, int recordSize);
std::unique_ptr<DocumentStore> openDocuments(const QString &conninfo);
QList<qint64> serviceClients(const QString &conninfo);
void load(const QString &conninfo, const QString &archiveName, int recordSize,
          const std::function<bool(QByteArray &)> &next);
std::unique_ptr<PgStore::Snapshot> snapshot(const QString &conninfo);
std::unique_ptr<PgStore::Replacement> replaceAll(const QString &conninfo, const QList<QPair<QString, int>> &archives);
}
