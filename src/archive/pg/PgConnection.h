#pragma once
#include "archive/ArchiveFile.h"

#include <QByteArray>
#include <QString>

#include <libpq-fe.h>

#include <memory>
#include <vector>

// The PostgreSQL engine's connection to the server: libpq, every statement with its
// values as parameters (never pasted into the SQL text), every failure an ArchiveError.
namespace Pg {

struct ResultFree {
    void operator()(PGresult *r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// The values of one statement: numbers and texts as text, records as raw bytes.
class Params
{
public:
    Params &add(qint64 number);
    Params &add(const QString &text);
    Params &addBytes(const QByteArray &bytes);
    int count() const { return int(m_values.size()); }
    const char *const *values() const { return m_pointers.data(); }
    const int *lengths() const { return m_lengths.data(); }
    const int *formats() const { return m_formats.data(); }

private:
    void push(QByteArray value, int format);
    std::vector<QByteArray> m_values;
    std::vector<const char *> m_pointers;
    std::vector<int> m_lengths;
    std::vector<int> m_formats;
};

// One connection lent to a store for as long as it is open. Connections are kept per
// thread and lent again, so a user action does not pay for a new login each time;
// one that broke or was left inside a transaction is closed instead.
class Connection
{
public:
    // Throws ArchiveError (Open) when the server cannot be reached or refuses the login.
    explicit Connection(const QString &conninfo);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Runs one statement; rows come back in binary form. A failure throws ArchiveError:
    // Open when the connection is lost, Lock when a lock was not had in time, else `kind`.
    Result exec(const char *sql, const Params &params, ArchiveError::Kind kind, const QString &what);
    Result exec(const QByteArray &sql, const Params &params, ArchiveError::Kind kind, const QString &what)
    {
        return exec(sql.constData(), params, kind, what);
    }
    // The same for BEGIN/COMMIT/ROLLBACK and other statements without values.
    void command(const char *sql, ArchiveError::Kind kind, const QString &what);

    QByteArray identifier(const QString &name) const; // quoted for the SQL text
    bool knowsTable(const QString &table) const;
    void rememberTable(const QString &table);

    PGconn *raw() const;
    QString server() const; // host (or socket folder) and database, for messages

    struct Session; // the libpq connection and what it already knows

private:
    Session *m_session;
};

// The lock every append of a table (and client) takes, held until the transaction ends.
inline constexpr const char *appendLockSql =
    "SELECT pg_advisory_xact_lock(($1::regclass::oid::int8 - 2147483648)::int4, $2::int4)";

// A big-endian binary integer column of a row.
qint64 int8Value(const PGresult *r, int row, int column);

// Closes this thread's idle connections (tests that stop a server; the end of a copy).
void closeIdleConnections();

// How long a statement waits for another workstation's lock: the program's wait for an
// archive's lock, told by the program when it loads the module.
extern int (*lockTimeoutMs)();
}
