#include "archive/pg/PgConnection.h"

#include <QSet>

#include <cstring>
#include <poll.h>

namespace Pg {

int (*lockTimeoutMs)() = [] { return 5000; };

void Params::push(QByteArray value, int format)
{
    m_values.push_back(std::move(value));
    m_lengths.push_back(int(m_values.back().size()));
    m_formats.push_back(format);
    m_pointers.clear();
    for (const QByteArray &v : m_values)
        m_pointers.push_back(v.constData());
}

Params &Params::add(qint64 number)
{
    push(QByteArray::number(number), 0);
    return *this;
}

Params &Params::add(const QString &text)
{
    push(text.toUtf8(), 0);
    return *this;
}

Params &Params::addBytes(const QByteArray &bytes)
{
    // A null QByteArray would be sent as SQL NULL: an empty record is still bytes.
    push(bytes.isNull() ? QByteArray("") : bytes, 1);
    return *this;
}

qint64 int8Value(const PGresult *r, int row, int column)
{
    const auto *p = reinterpret_cast<const unsigned char *>(PQgetvalue(r, row, column));
    if (PQgetlength(r, row, column) != 8)
        throw ArchiveError(ArchiveError::Read, QStringLiteral("unexpected number from the server"));
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return qint64(v);
}

struct Connection::Session {
    QString conninfo;
    PGconn *conn = nullptr;
    QSet<QString> tables; // tables this connection already made sure of
    ~Session()
    {
        if (conn)
            PQfinish(conn);
    }
};

namespace {
// This thread's idle connections, closed when the thread ends.
struct IdlePool {
    std::vector<Connection::Session *> sessions;
    ~IdlePool() { clear(); }
    void clear()
    {
        for (Connection::Session *s : sessions)
            delete s;
        sessions.clear();
    }
};
thread_local IdlePool idle;

QString serverText(PGconn *conn)
{
    const char *host = PQhost(conn);
    const char *db = PQdb(conn);
    return QStringLiteral("%1/%2").arg(QString::fromUtf8(host ? host : ""), QString::fromUtf8(db ? db : ""));
}

QString errorText(PGconn *conn)
{
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}
} // namespace

void closeIdleConnections()
{
    idle.clear();
}

Connection::Connection(const QString &conninfo)
{
    for (auto it = idle.sessions.begin(); it != idle.sessions.end(); ++it) {
        if ((*it)->conninfo == conninfo) {
            m_session = *it;
            idle.sessions.erase(it);
            // An idle session has nothing to say: anything to read on its socket is the
            // server ending it (a restart, an administrator) or the socket's end. Found out
            // without a round trip.
            pollfd p{PQsocket(m_session->conn), POLLIN, 0};
            if (PQstatus(m_session->conn) == CONNECTION_OK && p.fd >= 0 && ::poll(&p, 1, 0) == 0)
                return;
            delete m_session;
            break;
        }
    }
    m_session = new Session;
    m_session->conninfo = conninfo;
    const QByteArray info = conninfo.toUtf8();
    // The shop's string comes last, so what it says wins over these defaults. The records
    // cross the network between two towns: encrypted unless the shop says otherwise
    // (libpq's own default would fall back to plain text without a word).
    const char *keys[] = {"connect_timeout", "fallback_application_name", "sslmode", "dbname", nullptr};
    const char *values[] = {"10", "cucivo", "require", info.constData(), nullptr};
    m_session->conn = PQconnectdbParams(keys, values, 1);
    if (!m_session->conn || PQstatus(m_session->conn) != CONNECTION_OK) {
        const QString why = m_session->conn ? errorText(m_session->conn) : QStringLiteral("out of memory");
        delete m_session;
        throw ArchiveError(ArchiveError::Open, QStringLiteral("PostgreSQL: ") + why);
    }
    // As long as a workstation waits for another's lock on a file archive.
    const QByteArray timeout = QByteArray::number(lockTimeoutMs()) + "ms";
    try {
        // Notices ("table already exists") are for people at a console, not for a shop.
        exec("SELECT set_config('lock_timeout', $1, false), set_config('client_min_messages', 'warning', false)",
             Params().add(QString::fromLatin1(timeout)), ArchiveError::Open, QStringLiteral("settings"));
    } catch (...) {
        delete m_session;
        throw;
    }
}

Connection::~Connection()
{
    // Only a healthy connection outside any transaction is lent again.
    if (PQstatus(m_session->conn) == CONNECTION_OK && PQtransactionStatus(m_session->conn) == PQTRANS_IDLE)
        idle.sessions.push_back(m_session);
    else
        delete m_session;
}

PGconn *Connection::raw() const
{
    return m_session->conn;
}
QString Connection::server() const
{
    return serverText(m_session->conn);
}
bool Connection::knowsTable(const QString &table) const
{
    return m_session->tables.contains(table);
}
void Connection::rememberTable(const QString &table)
{
    m_session->tables.insert(table);
}

QByteArray Connection::identifier(const QString &name) const
{
    const QByteArray utf8 = name.toUtf8();
    char *quoted = PQescapeIdentifier(m_session->conn, utf8.constData(), size_t(utf8.size()));
    if (!quoted)
        throw ArchiveError(ArchiveError::Open, QStringLiteral("PostgreSQL: ") + errorText(m_session->conn));
    QByteArray out(quoted);
    PQfreemem(quoted);
    return out;
}

Result Connection::exec(const char *sql, const Params &params, ArchiveError::Kind kind, const QString &what)
{
    PGconn *conn = m_session->conn;
    Result r(PQexecParams(conn, sql, params.count(), nullptr, params.values(), params.lengths(), params.formats(), 1));
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return r;
    const char *state = r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
    const QByteArray code(state ? state : "");
    QString why = r ? QString::fromUtf8(PQresultErrorMessage(r.get())).trimmed() : QString();
    if (why.isEmpty())
        why = errorText(conn);
    const QString detail = QStringLiteral("PostgreSQL %1, %2: %3").arg(serverText(conn), what, why);
    // A lost server or a dropped link is the same as an archive that cannot be opened.
    if (PQstatus(conn) != CONNECTION_OK || code.startsWith("08") || code.startsWith("57P"))
        throw ArchiveError(ArchiveError::Open, detail);
    if (code == "55P03")
        throw ArchiveError(ArchiveError::Lock, detail);
    throw ArchiveError(kind, detail);
}

void Connection::command(const char *sql, ArchiveError::Kind kind, const QString &what)
{
    exec(sql, Params(), kind, what);
}

} // namespace Pg
