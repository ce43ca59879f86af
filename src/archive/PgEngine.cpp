// The PostgreSQL engine as the rest of the program reaches it: the module that carries
// libpq (archive/pg), loaded at the first call.
#include "archive/ArchiveFile.h"
#include "archive/Modules.h"
#include "archive/PgStore.h"

#include <atomic>

namespace {
// Null until a load has succeeded; closeIdleConnections() relies on that to tell whether there is
// an engine at all.
std::atomic<PgStore::Engine *> loaded{nullptr};

// A failed load throws and stores nothing, so the next call tries again.
PgStore::Engine &engine()
{
    if (PgStore::Engine *e = loaded.load())
        return *e;
    using Make = PgStore::Engine *(*)(int (*)());
    QString why;
    // The compiler cannot check this cast: Make must match the signature of the function the
    // module exports.
    const auto make = reinterpret_cast<Make>(Modules::function("cucivo_postgresql", "cucivoPostgreSqlEngine", &why));
    if (!make)
        throw ArchiveError(ArchiveError::Open, QStringLiteral("PostgreSQL: ") + why);
    PgStore::Engine *e = make(&ArchiveFile::lockTimeoutMs);
    loaded.store(e);
    return *e;
}
} // namespace

namespace PgStore {

// The store's code lies in the module, which stays loaded, so it may be kept as long as needed.
std::unique_ptr<RecordStore> open(const QString &conninfo, const QString &archiveName, int recordSize)
{
    return engine().open(conninfo, archiveName, recordSize);
}

std::unique_ptr<DocumentStore> openDocuments(const QString &conninfo)
{
    return engine().openDocuments(conninfo);
}

QList<qint64> serviceClients(const QString &conninfo)
{
    return engine().serviceClients(conninfo);
}

void load(const QString &conninfo, const QString &archiveName, int recordSize,
          const std::function<bool(QByteArray &)> &next)
{
    engine().load(conninfo, archiveName, recordSize, next);
}

std::unique_ptr<Snapshot> snapshot(const QString &conninfo)
{
    return engine().snapshot(conninfo);
}

std::unique_ptr<Replacement> replaceAll(const QString &conninfo, const QList<QPair<QString, int>> &archives)
{
    return engine().replaceAll(conninfo, archives);
}

void closeIdleConnections()
{
    // Asks `loaded` rather than engine(), which would load the module just to close nothing, and
    // could throw.
    if (Engine *e = loaded.load())
        e->closeIdleConnections();
}

QString checkConnection(const QString &connection)
{
    // A module that does not load becomes the returned reason, so an empty text still means a
    // usable connection.
    try {
        return engine().checkConnection(connection);
    } catch (const ArchiveError &e) {
        return QString::fromUtf8(e.what());
    }
}

QString connectionValue(const QString &connection, const QString &keyword)
{
    // An empty result can also mean that the engine could not be loaded.
    try {
        return engine().connectionValue(connection, keyword);
    } catch (const ArchiveError &) {
        return QString();
    }
}

} // namespace PgStore
