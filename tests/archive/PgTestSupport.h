#pragma once
#include "archive/PgStore.h"
#include "archive/StoreSettings.h"

#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QTest>

#include <libpq-fe.h>

// The tests' PostgreSQL server: CUCIVO_TEST_PG holds its connection string, or
// CUCIVO_TEST_PG_FILE names the file scripts/pg-test-server.sh wrote it to. ctest always
// gives one; a test run by hand without it skips the server's cases.
inline QString pgTestServer()
{
    const QString direct = qEnvironmentVariable("CUCIVO_TEST_PG");
    if (!direct.isEmpty())
        return direct;
    QFile f(qEnvironmentVariable("CUCIVO_TEST_PG_FILE"));
    if (f.fileName().isEmpty() || !f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}

#define REQUIRE_PG_SERVER()                                                                                            \
    do {                                                                                                               \
        if (pgTestServer().isEmpty())                                                                                  \
            QSKIP("no PostgreSQL server given (CUCIVO_TEST_PG or CUCIVO_TEST_PG_FILE; ctest starts one)");             \
    } while (0)

// Statements of the test itself, beside the engine: one connection to the server.
class PgAdmin
{
public:
    explicit PgAdmin(const QString &conninfo)
        : m_conn(PQconnectdb(conninfo.toUtf8().constData()))
    {
        if (PQstatus(m_conn) != CONNECTION_OK)
            qFatal("test server: %s", PQerrorMessage(m_conn));
    }
    ~PgAdmin() { PQfinish(m_conn); }
    // Runs a statement of the test's own (names made by the test); the first value of the
    // first row, or "ERROR <state>".
    QByteArray run(const QByteArray &sql, const QList<QByteArray> &values = {})
    {
        std::vector<const char *> p;
        for (const QByteArray &v : values)
            p.push_back(v.constData());
        PGresult *r = PQexecParams(m_conn, sql.constData(), int(p.size()), nullptr, p.data(), nullptr, nullptr, 0);
        QByteArray out;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0)
            out = QByteArray(PQgetvalue(r, 0, 0));
        else if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK)
            out = "ERROR " + QByteArray(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        PQclear(r);
        return out;
    }

private:
    PGconn *m_conn;
};

// A database of its own for one test case on the tests' server, dropped afterwards, so
// tests running side by side never see each other's tables.
class PgTestDatabase
{
public:
    PgTestDatabase()
        : m_server(pgTestServer())
        , m_name(
              QStringLiteral("cucivo_test_%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')))
    {
        PgAdmin(m_server).run("CREATE DATABASE " + m_name.toLatin1());
    }
    ~PgTestDatabase()
    {
        PgStore::closeIdleConnections();
        PgAdmin(m_server).run("DROP DATABASE IF EXISTS " + m_name.toLatin1() + " WITH (FORCE)");
    }
    QString connection() const { return m_server + QStringLiteral(" dbname=") + m_name; }
    QString name() const { return m_name; }
    // The settings file that makes a shop folder use this database.
    QByteArray settings() const { return "motore = postgresql\nconnessione = " + connection().toUtf8() + "\n"; }
    // Ends every session of this database but the test's own, waiting until they are gone:
    // as a server going away.
    void dropSessions()
    {
        PgAdmin(m_server).run("SELECT count(pg_terminate_backend(pid, 5000)) FROM pg_stat_activity WHERE datname = $1",
                              {m_name.toLatin1()});
    }

private:
    QString m_server;
    QString m_name;
};
