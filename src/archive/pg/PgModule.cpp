// The PostgreSQL engine's module: libpq and the libraries it brings (TLS, Kerberos,
// LDAP) are loaded only when a shop's settings name the server.
#include "archive/PgStore.h"
#include "archive/pg/PgConnection.h"
#include "archive/pg/PgServer.h"

#include <libpq-fe.h>

namespace {

// Holds no state: the calls about archives and documents pass straight to PgServer, while the two
// about the connection string are answered here by parsing it, without contacting a server.
class ModuleEngine final : public PgStore::Engine
{
public:
    std::unique_ptr<RecordStore> open(const QString &conninfo, const QString &archiveName, int recordSize) override
    {
        return PgServer::open(conninfo, archiveName, recordSize);
    }
    std::unique_ptr<DocumentStore> openDocuments(const QString &conninfo) override
    {
        return PgServer::openDocuments(conninfo);
    }
    QList<qint64> serviceClients(const QString &conninfo) override { return PgServer::serviceClients(conninfo); }
    void load(const QString &conninfo, const QString &archiveName, int recordSize,
              const std::function<bool(QByteArray &)> &next) override
    {
        PgServer::load(conninfo, archiveName, recordSize, next);
    }
    std::unique_ptr<PgStore::Snapshot> snapshot(const QString &conninfo) override
    {
        return PgServer::snapshot(conninfo);
    }
    std::unique_ptr<PgStore::Replacement> replaceAll(const QString &conninfo,
                                                     const QList<QPair<QString, int>> &archives) override
    {
        return PgServer::replaceAll(conninfo, archives);
    }
    void closeIdleConnections() override { Pg::closeIdleConnections(); }

    QString checkConnection(const QString &connection) override
    {
        char *error = nullptr;
        PQconninfoOption *options = PQconninfoParse(connection.toUtf8().constData(), &error);
        if (!options) {
            const QString why = error ? QString::fromUtf8(error).trimmed() : QStringLiteral("memoria esaurita");
            // The message belongs to libpq, so it is released with libpq's own function, after its
            // text has been copied into `why`.
            PQfreemem(error);
            return QStringLiteral("la stringa di connessione non è valida (%1)").arg(why);
        }
        bool hasPassword = false;
        // The array ends with an entry whose keyword is null. Options missing from the string are
        // listed too, with a null value, and an empty password counts as none.
        for (PQconninfoOption *o = options; o->keyword; ++o)
            if (qstrcmp(o->keyword, "password") == 0 && o->val && *o->val)
                hasPassword = true;
        PQconninfoFree(options);
        if (hasPassword)
            return QStringLiteral("la stringa di connessione contiene una password: il programma non la conserva. "
                                  "Toglierla e metterla nel file delle password di PostgreSQL (~/.pgpass) "
                                  "di ogni postazione, oppure nella variabile PGPASSWORD.");
        // An empty answer means that the string was accepted; otherwise the answer is the message
        // to show.
        return QString();
    }

    QString connectionValue(const QString &connection, const QString &keyword) override
    {
        QString value;
        const QByteArray key = keyword.toUtf8();
        // With no place for an error message, a malformed string gives null and so an empty value,
        // the same as a keyword that is not in the string. Defaults that libpq would apply when
        // connecting are not filled in.
        PQconninfoOption *options = PQconninfoParse(connection.toUtf8().constData(), nullptr);
        for (PQconninfoOption *o = options; o && o->keyword; ++o)
            if (key == o->keyword && o->val)
                value = QString::fromUtf8(o->val);
        PQconninfoFree(options);
        return value;
    }
};

} // namespace

// The program's wait for an archive's lock comes with the call, so the server waits as
// long as a file would.
extern "C" Q_DECL_EXPORT PgStore::Engine *cucivoPostgreSqlEngine(int (*lockTimeoutMs)())
{
    // One engine serves every call and lives as long as the module, so the caller borrows the
    // pointer and must not delete it.
    static ModuleEngine engine;
    // A null function leaves the wait already in force.
    if (lockTimeoutMs)
        Pg::lockTimeoutMs = lockTimeoutMs;
    return &engine;
}
