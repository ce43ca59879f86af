// The PostgreSQL engine itself, in the module that carries libpq (see PgModule.cpp).
#include "archive/PgStore.h"

#include "archive/pg/PgConnection.h"
#include "archive/pg/PgServer.h"

#include <QHash>
#include <QRegularExpression>

#include <cstring>

namespace {

// Rows a walk asks for at a time: a few hundred kilobytes of clients, small enough to
// keep memory bounded, large enough that the round trips do not dominate.
constexpr int walkBlockRows = 4000;

// Which table keeps an archive, and for the services which client. Only names the
// program itself makes are accepted, so no text can reach the SQL as a name.
struct Place {
    QString table;
    qint64 client = 0; // 0: the table is keyed by position alone
    bool operator==(const Place &) const = default;
};

Place placeOf(const QString &archiveName)
{
    // The client number has no leading zero, so one client cannot have two names:
    // "Servizi_Cliente_12.pro" gives table servizi_cliente and client 12.
    static const QRegularExpression services(QStringLiteral("^Servizi_Cliente_([1-9][0-9]{0,9})\\.pro$"));
    static const QRegularExpression plain(QStringLiteral("^([A-Za-z][A-Za-z0-9_]{0,40})\\.pro$"));
    QRegularExpressionMatch m = services.match(archiveName);
    if (m.hasMatch()) {
        const qint64 client = m.captured(1).toLongLong();
        // The append lock casts the client to int4, so a larger number would fail there. Ten
        // digits can exceed the limit: 9999999999 falls through, is refused by the prefix test
        // below and ends in the throw.
        if (client <= 2147483647)
            return {QStringLiteral("servizi_cliente"), client};
    }
    m = plain.match(archiveName);
    // Names that start like a client's services but did not pass above, such as
    // "Servizi_Cliente_0.pro", must not become tables of their own. Others are lowered, so
    // "Clienti.pro" and "CLIENTI.pro" are the same table.
    if (m.hasMatch() && !m.captured(1).startsWith(QLatin1String("Servizi_Cliente_"), Qt::CaseInsensitive))
        return {m.captured(1).toLower(), 0};
    throw ArchiveError(ArchiveError::Open, QStringLiteral("%1: no table for this archive name").arg(archiveName));
}

// Makes the table once per connection; two workstations making it at once wait for
// each other instead of failing on the catalogue.
void ensureTable(Pg::Connection &c, const Place &place, int recordSize)
{
    // The size is part of what is remembered, for example "clienti/512", so asking for the same
    // table with another size runs the statement again. IF NOT EXISTS then leaves the existing
    // table and its size check as they are.
    const QString key = place.table + QLatin1Char('/') + QString::number(recordSize);
    if (c.knowsTable(key))
        return;
    const QByteArray t = c.identifier(place.table);
    // Only a table shared by clients has this column. It also leads the primary key, so each
    // client has its own positions from 1.
    const QByteArray clientColumn = place.client ? "client bigint NOT NULL CHECK (client >= 1), " : "";
    const QByteArray sql = "CREATE TABLE IF NOT EXISTS " + t + " (" + clientColumn
        + "position bigint NOT NULL CHECK (position >= 1), record bytea NOT NULL CHECK (octet_length(record) = "
        + QByteArray::number(recordSize) + "), PRIMARY KEY (" + (place.client ? "client, " : "") + "position))";
    // The advisory lock lasts until the transaction ends, so the CREATE must run in the same
    // transaction to be covered by it.
    c.command("BEGIN", ArchiveError::Open, place.table);
    try {
        c.exec("SELECT pg_advisory_xact_lock(hashtext($1))", Pg::Params().add(QStringLiteral("cucivo tables")),
               ArchiveError::Open, place.table);
        c.exec(sql, Pg::Params(), ArchiveError::Open, place.table);
        c.command("COMMIT", ArchiveError::Open, place.table);
    } catch (...) {
        // PQexec reports failure through its result and does not throw, so the exception passed on
        // is the one that stopped the work.
        if (PQstatus(c.raw()) == CONNECTION_OK)
            Pg::Result(PQexec(c.raw(), "ROLLBACK"));
        throw;
    }
    // Remembered only after the commit, so a creation that failed is tried again at the next call.
    c.rememberTable(key);
}

// One archive as rows of a table, reached by position or walked in order with next(). It works on
// a connection of its own or on one lent by a snapshot; the statements are the same for both.
class PgRecordStore final : public RecordStore
{
public:
    PgRecordStore(const QString &conninfo, const QString &archiveName, int recordSize)
        : m_own(std::make_unique<Pg::Connection>(conninfo))
        , m_conn(m_own.get())
        , m_place(placeOf(archiveName))
        , m_size(recordSize)
        , m_name(archiveName)
    {
        // Checked before the table is made, because the size becomes part of the table's CHECK.
        if (recordSize < 1)
            throw ArchiveError(ArchiveError::Open, archiveName + QStringLiteral(": no record size"));
        ensureTable(*m_conn, m_place, recordSize);
        prepare();
    }

    // A store on a connection lent by its owner, inside the owner's transaction; the
    // table must exist already.
    PgRecordStore(Pg::Connection &lent, const Place &place, const QString &archiveName, int recordSize)
        : m_conn(&lent)
        , m_place(place)
        , m_size(recordSize)
        , m_name(archiveName)
    {
        prepare();
    }

    // Builds the SQL texts once, when the connection is there to quote the table name. Nothing is
    // sent to the server here.
    void prepare()
    {
        const QByteArray t = m_conn->identifier(m_place.table);
        // $1 is always the client when the table has one, so every statement below names
        // it the same way.
        const QByteArray where = m_place.client ? "client = $1" : "$1::int8 = 0";
        // The highest position serves as the count because positions run from 1 without gaps; an
        // empty archive gives 0. In a table without clients the condition is "$1::int8 = 0", which
        // is true since the client passed is 0, so $1 is used and has a type there too.
        m_countSql = "SELECT coalesce(max(position), 0)::int8 FROM " + t + " WHERE " + where;
        m_readSql = "SELECT record FROM " + t + " WHERE " + where + " AND position = $2";
        m_updateSql = "UPDATE " + t + " SET record = $3::bytea WHERE " + where + " AND position = $2";
        // The new position is the highest plus one: after 7 records it is 8. The aggregate returns
        // a row even when nothing matches, so the first record gets 1. Two of these running
        // together would choose the same number, which is why append() takes a lock first.
        m_insertSql = "INSERT INTO " + t + " (" + (m_place.client ? "client, " : "") + "position, record) SELECT "
            + (m_place.client ? "$1::int8, " : "") + "coalesce(max(position), 0) + 1, $2::bytea FROM " + t + " WHERE "
            + where + " RETURNING position";
        // The lower bound is excluded and the upper one included: with $2 = 4000 and $3 = 9000 the
        // block holds positions 4001 to 8000.
        m_walkSql = "SELECT position, record FROM " + t + " WHERE " + where
            + " AND position > $2 AND position <= $3 ORDER BY position LIMIT " + QByteArray::number(walkBlockRows);
    }

    int recordSize() const override { return m_size; }

    // Asks the server at each call, so the answer can grow as other workstations append.
    qint64 count() override
    {
        Pg::Result r = conn().exec(m_countSql, Pg::Params().add(m_place.client), ArchiveError::Read, m_name);
        return Pg::int8Value(r.get(), 0, 0);
    }

    QByteArray read(qint64 position) override
    {
        Pg::Result r = conn().exec(m_readSql, Pg::Params().add(m_place.client).add(position), ArchiveError::Read,
                                   m_name);
        // The primary key allows at most one row, so anything else means that the position does
        // not exist.
        if (PQntuples(r.get()) != 1)
            throw ArchiveError(ArchiveError::Read, QStringLiteral("%1: no record %2").arg(m_name).arg(position));
        return checkedRecord(r.get(), 0, 0, position);
    }

    void saveOver(qint64 position, const QByteArray &record) override
    {
        checkSize(record);
        Pg::Result r = conn().exec(m_updateSql, Pg::Params().add(m_place.client).add(position).addBytes(record),
                                   ArchiveError::Write, m_name);
        // An UPDATE that finds no row is a success for the server. The count of rows changed,
        // which libpq gives as text, is what reveals a position that does not exist.
        if (QByteArray(PQcmdTuples(r.get())) != "1")
            throw ArchiveError(ArchiveError::Write, QStringLiteral("%1: no record %2").arg(m_name).arg(position));
    }

    // Runs in a transaction of its own: lock, insert, commit. The lock is freed by the end of the
    // transaction, so another append to the same archive counts only after this record is visible.
    qint64 append(const QByteArray &record) override
    {
        checkSize(record);
        Pg::Connection &c = conn();
        c.command("BEGIN", ArchiveError::Write, m_name);
        try {
            // The next position is counted under a lock that only one workstation holds
            // until its record is committed.
            c.exec(Pg::appendLockSql, Pg::Params().add(m_place.table).add(m_place.client), ArchiveError::Write, m_name);
            Pg::Result r = c.exec(m_insertSql, Pg::Params().add(m_place.client).addBytes(record), ArchiveError::Write,
                                  m_name);
            // Read before the commit but returned only after it, so the caller never gets the
            // position of a record that was not kept.
            const qint64 position = Pg::int8Value(r.get(), 0, 0);
            c.command("COMMIT", ArchiveError::Write, m_name);
            return position;
        } catch (...) {
            // A failed append adds nothing; a lost connection rolls back on the server.
            if (PQstatus(c.raw()) == CONNECTION_OK)
                Pg::Result(PQexec(c.raw(), "ROLLBACK"));
            throw;
        }
    }

    // Gives the next record, or null after the last. The pointer leads into the current block, so
    // it holds only until a later call fetches another block, or until walkAfter() or close(); a
    // caller that needs the bytes longer must copy them.
    const char *next() override
    {
        // A negative count means that it has not been taken yet. Once taken it stays fixed for the
        // walk: with 9000 records the blocks hold 4000, 4000 and 1000 rows.
        if (m_walkCount < 0)
            m_walkCount = count();
        if (m_walkIndex >= m_walkCount)
            return nullptr;
        // True at the start as well, when both are 0, so the first call fetches the first block.
        if (m_row >= m_rows) {
            // Keyed by position, each block starts where the last one ended; no transaction
            // stays open between blocks, and records appended after the walk began lie
            // beyond its count.
            m_block = conn().exec(m_walkSql, Pg::Params().add(m_place.client).add(m_walkIndex).add(m_walkCount),
                                  ArchiveError::Read, m_name);
            m_rows = PQntuples(m_block.get());
            m_row = 0;
            // The index is still below the count, so an empty block means that records are
            // missing. Returning null here would pass a damaged archive off as a complete one.
            if (m_rows == 0)
                throw ArchiveError(ArchiveError::Read,
                                   QStringLiteral("%1: no record %2").arg(m_name).arg(m_walkIndex + 1));
        }
        // Rows come in order, so the row must be the one right after the last given. If position 5
        // were missing, the walk would stand at 4, find 6 and report record 5.
        const qint64 position = Pg::int8Value(m_block.get(), m_row, 0);
        if (position != m_walkIndex + 1) // positions never have gaps; a missing one is damage
            throw ArchiveError(ArchiveError::Read, QStringLiteral("%1: no record %2").arg(m_name).arg(m_walkIndex + 1));
        // The caller gets a bare pointer without a length and will read a whole record from it, so
        // a shorter value must not get through.
        if (PQgetlength(m_block.get(), m_row, 1) != m_size)
            throw ArchiveError(ArchiveError::Read,
                               QStringLiteral("%1: record %2 of the wrong size").arg(m_name).arg(position));
        const char *record = PQgetvalue(m_block.get(), m_row, 1);
        // Both move on only after the checks, so after an error walkPosition() still names the
        // last record that was given.
        ++m_row;
        ++m_walkIndex;
        return record;
    }

    // The position of the record last given by next(), or where walkAfter() set the walk; 0 before
    // the first.
    qint64 walkPosition() const override { return m_walkIndex; }

    // Sets the walk so that the next record is the one after `position`: walkAfter(10) leads to
    // record 11, and 0 or less to the first.
    void walkAfter(qint64 position) override
    {
        m_walkIndex = qMax<qint64>(0, position);
        // The count is taken again at the next call, so a restarted walk includes records appended
        // since the earlier one.
        m_walkCount = -1;
        m_block.reset();
        m_rows = m_row = 0;
    }

    // Ends the use of the connection: one of the store's own is released, a lent one stays with
    // its owner. Later reads and writes throw through conn(), and closing twice does no harm.
    void close() override
    {
        m_block.reset();
        m_conn = nullptr;
        m_own.reset();
    }

private:
    // The single way to the connection after construction, so that a closed store raises an
    // ArchiveError instead of following a null pointer.
    Pg::Connection &conn()
    {
        if (!m_conn)
            throw ArchiveError(ArchiveError::Read, m_name + QStringLiteral(": closed"));
        return *m_conn;
    }

    // Finds a wrong size before anything is sent, so an append fails here without opening a
    // transaction.
    void checkSize(const QByteArray &record) const
    {
        if (record.size() != m_size)
            throw ArchiveError(
                ArchiveError::Write,
                QStringLiteral("%1: record of %2 bytes, %3 expected").arg(m_name).arg(record.size()).arg(m_size));
    }

    // Copies the bytes out, because the result they lie in is freed when the caller returns.
    QByteArray checkedRecord(const PGresult *r, int row, int column, qint64 position) const
    {
        if (PQgetlength(r, row, column) != m_size)
            throw ArchiveError(ArchiveError::Read,
                               QStringLiteral("%1: record %2 of the wrong size").arg(m_name).arg(position));
        return QByteArray(PQgetvalue(r, row, column), m_size);
    }

    // Must be declared before m_conn: members are initialised in this order, and the first
    // constructor takes m_conn from it.
    std::unique_ptr<Pg::Connection> m_own; // null when the connection is lent
    // When lent, the owner must outlive the store.
    Pg::Connection *m_conn;
    Place m_place;
    int m_size;
    QString m_name;
    QByteArray m_countSql, m_readSql, m_updateSql, m_insertSql, m_walkSql;
    Pg::Result m_block;
    // Rows in m_block; m_row is the next one to give.
    int m_rows = 0;
    int m_row = 0;
    // Position of the last record given, which is also the exclusive lower bound of the next
    // block.
    qint64 m_walkIndex = 0;
    qint64 m_walkCount = -1;
};

const QString documentsTable = QStringLiteral("documenti_allegati");

// Works like ensureTable() and takes the lock under the same text, so creating this table and
// creating an archive's table also wait for each other.
void ensureDocuments(Pg::Connection &c)
{
    if (c.knowsTable(documentsTable))
        return;
    const QByteArray sql = "CREATE TABLE IF NOT EXISTS " + c.identifier(documentsTable)
        + " (name text PRIMARY KEY CHECK (name <> ''), content bytea NOT NULL)";
    c.command("BEGIN", ArchiveError::Open, documentsTable);
    try {
        c.exec("SELECT pg_advisory_xact_lock(hashtext($1))", Pg::Params().add(QStringLiteral("cucivo tables")),
               ArchiveError::Open, documentsTable);
        c.exec(sql, Pg::Params(), ArchiveError::Open, documentsTable);
        c.command("COMMIT", ArchiveError::Open, documentsTable);
    } catch (...) {
        if (PQstatus(c.raw()) == CONNECTION_OK)
            Pg::Result(PQexec(c.raw(), "ROLLBACK"));
        throw;
    }
    c.rememberTable(documentsTable);
}

// Documents kept whole, one row per name, on a connection of its own. Each call is a single
// statement that commits by itself.
class PgDocuments final : public DocumentStore
{
public:
    explicit PgDocuments(const QString &conninfo)
        : m_conn(conninfo)
    {
        ensureDocuments(m_conn);
        m_table = m_conn.identifier(documentsTable);
    }

    QStringList names() override
    {
        Pg::Result r = m_conn.exec("SELECT name FROM " + m_table + " ORDER BY name", Pg::Params(), ArchiveError::Read,
                                   documentsTable);
        QStringList out;
        for (int i = 0; i < PQntuples(r.get()); ++i)
            out << QString::fromUtf8(PQgetvalue(r.get(), i, 0), PQgetlength(r.get(), i, 0));
        return out;
    }

    bool contains(const QString &name) override
    {
        Pg::Result r = m_conn.exec("SELECT 1 FROM " + m_table + " WHERE name = $1", Pg::Params().add(name),
                                   ArchiveError::Read, documentsTable);
        return PQntuples(r.get()) == 1;
    }

    // Whether the document exists is judged by the rows, not by the length: an empty document is
    // valid and comes back as an empty array.
    QByteArray read(const QString &name) override
    {
        Pg::Result r = m_conn.exec("SELECT content FROM " + m_table + " WHERE name = $1", Pg::Params().add(name),
                                   ArchiveError::Read, documentsTable);
        if (PQntuples(r.get()) != 1)
            throw ArchiveError(ArchiveError::Read, QStringLiteral("no document %1").arg(name));
        return QByteArray(PQgetvalue(r.get(), 0, 0), PQgetlength(r.get(), 0, 0));
    }

    void write(const QString &name, const QByteArray &content) override
    {
        // Refused before the server is asked: the table's CHECK forbids an empty name, and a
        // PostgreSQL text cannot hold a zero character.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
            throw ArchiveError(ArchiveError::Write, QStringLiteral("no document name %1").arg(name));
        // One statement: the old content stays unless the new one is committed whole.
        m_conn.exec("INSERT INTO " + m_table
                        + " (name, content) VALUES ($1, $2) "
                          "ON CONFLICT (name) DO UPDATE SET content = EXCLUDED.content",
                    Pg::Params().add(name).addBytes(content), ArchiveError::Write, documentsTable);
    }

private:
    Pg::Connection m_conn;
    QByteArray m_table;
};

// The COPY binary stream's framing: big-endian integers.
void putInt(QByteArray &out, quint64 v, int bytes)
{
    // The highest byte goes first: the value 3 in 2 bytes is written as 00 03.
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((v >> (8 * i)) & 0xff));
}

// Ends a transaction that failed; a lost connection was rolled back by the server.
void rollback(Pg::Connection &c)
{
    // Nothing here throws, so it can be called from destructors and while another exception is
    // being handled.
    if (PQstatus(c.raw()) == CONNECTION_OK)
        Pg::Result(PQexec(c.raw(), "ROLLBACK"));
}

// Records written at positions 1, 2, ... of one archive with COPY in binary, inside the
// caller's transaction; nothing else may run on the connection until finish().
class CopyIn
{
public:
    CopyIn(Pg::Connection &c, const Place &place, int recordSize, const QString &name)
        : m_c(c)
        , m_place(place)
        , m_size(recordSize)
        , m_name(name)
    {
        // The columns are named in the order in which add() writes the fields; the binary rows
        // carry no names, so the two must change together.
        const QByteArray sql = "COPY " + c.identifier(place.table)
            + (place.client ? " (client, position, record)" : " (position, record)") + " FROM STDIN (FORMAT binary)";
        Pg::Result copy(PQexec(c.raw(), sql.constData()));
        if (PQresultStatus(copy.get()) != PGRES_COPY_IN)
            failed();
        // The length is given because the signature ends with a zero byte, which a plain C string
        // would lose. The header waits in the buffer and leaves with the first rows.
        m_buffer = QByteArray("PGCOPY\n\377\r\n\0", 11);
        putInt(m_buffer, 0, 4); // flags
        putInt(m_buffer, 0, 4); // header extension
    }

    // A row is a 2-byte field count, then each field as a 4-byte length and its bytes. With
    // records of 100 bytes it takes 2 + 12 + 104 = 118 bytes, or 130 with a client. `record` must
    // point to at least m_size bytes.
    void add(const char *record)
    {
        putInt(m_buffer, m_place.client ? 3 : 2, 2);
        if (m_place.client) {
            putInt(m_buffer, 8, 4);
            putInt(m_buffer, quint64(m_place.client), 8);
        }
        putInt(m_buffer, 8, 4);
        // Raised before use, so the first record gets position 1.
        putInt(m_buffer, quint64(++m_position), 8);
        putInt(m_buffer, quint64(m_size), 4);
        m_buffer.append(record, m_size);
        // Rows are gathered to about a megabyte before sending, which saves calls and keeps memory
        // bounded however long the archive is.
        if (m_buffer.size() >= (1 << 20))
            send();
    }

    // The records written; throws when the server did not take every one.
    qint64 finish()
    {
        // As a signed 16-bit number this is -1, in the place where a row would have its field
        // count.
        putInt(m_buffer, 0xffff, 2); // the end of the rows
        send();
        if (PQputCopyEnd(m_c.raw(), nullptr) != 1)
            failed();
        // Sending only hands the data over; whether the server accepted the rows, their sizes and
        // their keys is known from this result.
        Pg::Result done(PQgetResult(m_c.raw()));
        // Results must be read until null before the connection can run another statement, such as
        // the COMMIT.
        while (Pg::Result more{PQgetResult(m_c.raw())}) {
        }
        if (PQresultStatus(done.get()) != PGRES_COMMAND_OK)
            failed();
        return m_position;
    }

private:
    void send()
    {
        if (PQputCopyData(m_c.raw(), m_buffer.constData(), int(m_buffer.size())) != 1)
            failed();
        m_buffer.clear();
    }

    [[noreturn]] void failed()
    {
        // Taken first, because the libpq calls below can replace the message. If the COPY never
        // started, PQputCopyEnd fails and there is nothing to drain.
        const QString why = QString::fromUtf8(PQerrorMessage(m_c.raw())).trimmed();
        // Leaves the copy state, so the transaction can be rolled back.
        if (PQstatus(m_c.raw()) == CONNECTION_OK && PQputCopyEnd(m_c.raw(), "the copy stopped") == 1)
            while (Pg::Result more{PQgetResult(m_c.raw())}) {
            }
        // The status is looked at again after draining, since the connection may have been lost
        // meanwhile; a lost one is reported as Open, a refusal by the server as Write.
        throw ArchiveError(PQstatus(m_c.raw()) == CONNECTION_OK ? ArchiveError::Write : ArchiveError::Open,
                           QStringLiteral("PostgreSQL %1, %2: %3").arg(m_c.server(), m_name, why));
    }

    Pg::Connection &m_c;
    Place m_place;
    int m_size;
    QString m_name;
    QByteArray m_buffer;
    // The last position written, and so also the number of records added.
    qint64 m_position = 0;
};

// One REPEATABLE READ, read-only transaction: every read sees the shop as it stood at
// its first statement, whatever other workstations commit meanwhile.
class PgSnapshot final : public PgStore::Snapshot
{
public:
    explicit PgSnapshot(const QString &conninfo)
        : m_conn(conninfo)
    {
        m_conn.command("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY", ArchiveError::Read,
                       QStringLiteral("snapshot"));
        // The snapshot is taken at the first statement, not at BEGIN.
        m_services = tableExists(QStringLiteral("servizi_cliente"));
    }

    // Nothing was written, so a rollback is enough to end the transaction. Stores from open() use
    // this connection and must be gone before the snapshot is.
    ~PgSnapshot() override { rollback(m_conn); }

    std::unique_ptr<RecordStore> open(const QString &archiveName, int recordSize) override
    {
        const Place place = placeOf(archiveName);
        // Asked first because a statement on a missing table would fail and abort the whole
        // transaction, making later reads fail too. Null tells the caller that there is no table,
        // as distinct from an empty archive.
        if (!tableExists(place.table))
            return nullptr;
        // The store is lent the connection, so its reads belong to this snapshot. It does not try
        // to create the table, which a read-only transaction would refuse.
        return std::make_unique<PgRecordStore>(m_conn, place, archiveName, recordSize);
    }

    QList<qint64> serviceClients() override
    {
        QList<qint64> out;
        // Without the table no client has services, and the query below would abort the
        // transaction.
        if (!m_services)
            return out;
        Pg::Result r = m_conn.exec("SELECT DISTINCT client FROM " + m_conn.identifier(QStringLiteral("servizi_cliente"))
                                       + " ORDER BY client",
                                   Pg::Params(), ArchiveError::Read, QStringLiteral("servizi_cliente"));
        for (int i = 0; i < PQntuples(r.get()); ++i)
            out << Pg::int8Value(r.get(), i, 0);
        return out;
    }

    QList<QPair<QString, qint64>> documentSizes() override
    {
        QList<QPair<QString, qint64>> out;
        if (!tableExists(documentsTable))
            return out;
        // The server measures the contents, so none of them travels. octet_length gives a 4-byte
        // integer, and the cast makes it the 8-byte one that int8Value() is used for.
        Pg::Result r = m_conn.exec("SELECT name, octet_length(content)::int8 FROM " + m_conn.identifier(documentsTable)
                                       + " ORDER BY name",
                                   Pg::Params(), ArchiveError::Read, documentsTable);
        for (int i = 0; i < PQntuples(r.get()); ++i)
            out.append({QString::fromUtf8(PQgetvalue(r.get(), i, 0), PQgetlength(r.get(), i, 0)),
                        Pg::int8Value(r.get(), i, 1)});
        return out;
    }

    QByteArray readDocument(const QString &name) override
    {
        Pg::Result r = m_conn.exec("SELECT content FROM " + m_conn.identifier(documentsTable) + " WHERE name = $1",
                                   Pg::Params().add(name), ArchiveError::Read, documentsTable);
        if (PQntuples(r.get()) != 1)
            throw ArchiveError(ArchiveError::Read, QStringLiteral("no document %1").arg(name));
        return QByteArray(PQgetvalue(r.get(), 0, 0), PQgetlength(r.get(), 0, 0));
    }

private:
    bool tableExists(const QString &table)
    {
        // to_regclass answers null for an unknown name instead of failing. It folds unquoted names
        // to lower case, which suits the names from placeOf().
        Pg::Result r = m_conn.exec("SELECT to_regclass($1) IS NOT NULL", Pg::Params().add(table), ArchiveError::Read,
                                   table);
        // In binary form a boolean is one byte, 0 for false.
        return PQgetlength(r.get(), 0, 0) == 1 && PQgetvalue(r.get(), 0, 0)[0] != 0;
    }

    Pg::Connection m_conn;
    bool m_services = false;
};

// Every table of the shop emptied and filled again in one transaction, which holds the
// append locks and keeps every other workstation's writes waiting until it ends.
class PgReplacement final : public PgStore::Replacement
{
public:
    // When the constructor returns, the tables are locked and emptied inside the open transaction.
    // Archives then go in one at a time with beginArchive(), add() and endArchive(), documents go
    // between archives, and commit() makes it all visible at once.
    PgReplacement(const QString &conninfo, const QList<QPair<QString, int>> &archives)
        : m_conn(conninfo)
    {
        QList<Place> places;
        for (const auto &[name, size] : archives) {
            Place place = placeOf(name);
            // Done before BEGIN because ensureTable() has its own transaction, whose COMMIT would
            // end the outer one. Tables made here therefore remain even if the replacement is
            // given up.
            ensureTable(m_conn, place, size);
            // Cleared only after ensureTable(), which needs it to choose the columns. Archives of
            // clients 3 and 8 then become one equal Place, so their shared table is locked and
            // emptied once.
            place.client = 0;
            if (!places.contains(place))
                places << place;
            m_sizes.insert(place.table, size);
        }
        ensureDocuments(m_conn);
        m_conn.command("BEGIN", ArchiveError::Write, QStringLiteral("restore"));
        try {
            QByteArray tables;
            for (const Place &p : std::as_const(places)) {
                // Taken before the table locks, in the same order as append(), so the two cannot
                // block each other in a circle. Client 0 is the key for tables without clients;
                // appends to a client's services use another key and are held by LOCK TABLE.
                m_conn.exec(Pg::appendLockSql, Pg::Params().add(p.table).add(qint64(0)), ArchiveError::Lock, p.table);
                tables += m_conn.identifier(p.table) + ", ";
            }
            // Ends the list after the last comma, so the statement is valid even when no archives
            // were given.
            tables += m_conn.identifier(documentsTable);
            // Readers go on; writers wait until the commit.
            m_conn.exec("LOCK TABLE " + tables + " IN EXCLUSIVE MODE", Pg::Params(), ArchiveError::Lock,
                        QStringLiteral("restore"));
            // Rows deleted this way stay visible to readers until the commit. TRUNCATE would need
            // a lock that stops readers too.
            for (const Place &p : std::as_const(places))
                m_conn.exec("DELETE FROM " + m_conn.identifier(p.table), Pg::Params(), ArchiveError::Write, p.table);
            m_conn.exec("DELETE FROM " + m_conn.identifier(documentsTable), Pg::Params(), ArchiveError::Write,
                        documentsTable);
        } catch (...) {
            // A constructor that throws gets no destructor call for its object, so the rollback
            // has to happen here.
            rollback(m_conn);
            throw;
        }
    }

    ~PgReplacement() override
    {
        // An archive still open is dropped without finish(), so rows left in its buffer are not
        // sent; those already sent go with the rollback.
        m_copy.reset();
        if (!m_committed)
            rollback(m_conn);
    }

    void beginArchive(const QString &archiveName, int recordSize) override
    {
        const Place place = placeOf(archiveName);
        // COPY occupies the connection, so one archive must end before the next begins. A table
        // that was not listed gives size 0 and does not match a real record size.
        if (m_copy || m_sizes.value(place.table) != recordSize)
            throw ArchiveError(ArchiveError::Write, archiveName + QStringLiteral(": not an archive of this shop"));
        // Positions start again at 1 for each archive, so beginning the same one twice would
        // repeat keys and the server would refuse the rows.
        m_copy = std::make_unique<CopyIn>(m_conn, place, recordSize, archiveName);
    }

    void add(const char *record) override
    {
        if (!m_copy)
            throw ArchiveError(ArchiveError::Write, QStringLiteral("no archive begun"));
        m_copy->add(record);
    }

    qint64 endArchive() override
    {
        if (!m_copy)
            throw ArchiveError(ArchiveError::Write, QStringLiteral("no archive begun"));
        // Moved out first, so the archive counts as ended even if finish() throws.
        std::unique_ptr<CopyIn> copy = std::move(m_copy);
        return copy->finish();
    }

    void writeDocument(const QString &name, const QByteArray &content) override
    {
        // An open archive is refused as well, since no other statement may run during its COPY.
        if (m_copy || name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
            throw ArchiveError(ArchiveError::Write, QStringLiteral("no document name %1").arg(name));
        // The table was emptied at the start, so no old content needs replacing. The same name
        // twice breaks the primary key, and that error aborts the whole transaction.
        m_conn.exec("INSERT INTO " + m_conn.identifier(documentsTable) + " (name, content) VALUES ($1, $2)",
                    Pg::Params().add(name).addBytes(content), ArchiveError::Write, documentsTable);
    }

    void commit() override
    {
        if (m_copy)
            throw ArchiveError(ArchiveError::Write, QStringLiteral("an archive left open"));
        m_conn.command("COMMIT", ArchiveError::Write, QStringLiteral("restore"));
        // Set only once the COMMIT has succeeded; until then the destructor rolls back.
        m_committed = true;
    }

private:
    Pg::Connection m_conn;
    QHash<QString, int> m_sizes; // table -> record size
    std::unique_ptr<CopyIn> m_copy;
    bool m_committed = false;
};

} // namespace

namespace PgServer {

std::unique_ptr<RecordStore> open(const QString &conninfo, const QString &archiveName, int recordSize)
{
    return std::make_unique<PgRecordStore>(conninfo, archiveName, recordSize);
}

std::unique_ptr<DocumentStore> openDocuments(const QString &conninfo)
{
    return std::make_unique<PgDocuments>(conninfo);
}

QList<qint64> serviceClients(const QString &conninfo)
{
    Pg::Connection c(conninfo);
    // Only the table name is used here, the client number takes no part in the queries.
    const Place place{QStringLiteral("servizi_cliente"), 1};
    Pg::Result exists = c.exec("SELECT to_regclass($1) IS NOT NULL", Pg::Params().add(place.table), ArchiveError::Read,
                               place.table);
    QList<qint64> out;
    // This call only looks and does not create the table; a shop without it has no clients to
    // list.
    if (PQgetlength(exists.get(), 0, 0) != 1 || PQgetvalue(exists.get(), 0, 0)[0] == 0)
        return out;
    Pg::Result r = c.exec("SELECT DISTINCT client FROM " + c.identifier(place.table) + " ORDER BY client", Pg::Params(),
                          ArchiveError::Read, place.table);
    for (int i = 0; i < PQntuples(r.get()); ++i)
        out << Pg::int8Value(r.get(), i, 0);
    return out;
}

// Fills an archive that has no records yet, all or nothing: an error from the server, from `next`
// or from a size check rolls back everything.
void load(const QString &conninfo, const QString &archiveName, int recordSize,
          const std::function<bool(QByteArray &)> &next)
{
    const Place place = placeOf(archiveName);
    Pg::Connection c(conninfo);
    ensureTable(c, place, recordSize);
    const QByteArray t = c.identifier(place.table);
    c.command("BEGIN", ArchiveError::Write, archiveName);
    try {
        // Held until the commit, so no append can slip in between the check that the archive is
        // empty and the copy, which numbers its records from 1.
        c.exec(Pg::appendLockSql, Pg::Params().add(place.table).add(place.client), ArchiveError::Write, archiveName);
        // For services only this client's rows are counted, so other clients may already have
        // theirs in the same table.
        Pg::Result n = c.exec("SELECT count(*)::int8 FROM " + t + " WHERE "
                                  + (place.client ? "client = $1" : "$1::int8 = 0"),
                              Pg::Params().add(place.client), ArchiveError::Write, archiveName);
        if (Pg::int8Value(n.get(), 0, 0) != 0)
            throw ArchiveError(ArchiveError::Write,
                               archiveName + QStringLiteral(": the server already holds records of it"));
        CopyIn copy(c, place, recordSize, archiveName);
        QByteArray record;
        while (next(record)) {
            // add() gets only a pointer and copies recordSize bytes from it, so a shorter record
            // would be read past its end.
            if (record.size() != recordSize)
                throw ArchiveError(ArchiveError::Write, archiveName + QStringLiteral(": record of the wrong size"));
            copy.add(record.constData());
        }
        // Must come before the COMMIT: it sends the rows still in the buffer and throws if the
        // server refused the data.
        copy.finish();
        c.command("COMMIT", ArchiveError::Write, archiveName);
    } catch (...) {
        rollback(c);
        throw;
    }
}

std::unique_ptr<PgStore::Snapshot> snapshot(const QString &conninfo)
{
    return std::make_unique<PgSnapshot>(conninfo);
}

// The old rows are already deleted and writers are waiting when this returns, and they wait until
// the object commits or is destroyed.
std::unique_ptr<PgStore::Replacement> replaceAll(const QString &conninfo, const QList<QPair<QString, int>> &archives)
{
    return std::make_unique<PgReplacement>(conninfo, archives);
}

} // namespace PgServer
