#include "TestSupport.h"
#include "PgTestSupport.h"

#include "archive/DocumentStore.h"
#include "archive/PgStore.h"
#include "archive/ProgramFolder.h"
#include "archive/RecordStore.h"
#include "archive/ServiceRecord.h"
#include "archive/pg/PgConnection.h"
#include "archive/StoreSettings.h"
#include "common/CardRules.h"
#include "common/ListLines.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTest>

// What only the PostgreSQL engine has: the shop's choice of engine, the server's own
// failures, workstations appending at once, the services of every client in one table and
// the documents table.
class PgStoreTest : public QObject
{
    Q_OBJECT

    static bool throwsKind(const std::function<void()> &f, ArchiveError::Kind kind, QString *what = nullptr)
    {
        try {
            f();
        } catch (const ArchiveError &e) {
            if (what)
                *what = QString::fromUtf8(e.what());
            return e.kind() == kind;
        }
        return false;
    }

private slots:
    void init() { REQUIRE_PG_SERVER(); }

    // The settings file decides; without it the archives stay files, as always.
    void settingsChooseTheEngine()
    {
        TempProgramFolder folder;
        PgTestDatabase db;
        QCOMPARE(StoreSettings::read().engine, StoreSettings::Choice::Files);
        openStore(QStringLiteral("Clienti.pro"), 4)->append("file");
        QCOMPARE(folder.readFile(QStringLiteral("Clienti.pro")), QByteArray("file"));

        folder.writeFile(QStringLiteral("Archivi.ini"), "# sede e laboratorio\n" + db.settings());
        QCOMPARE(StoreSettings::read().engine, StoreSettings::Choice::PostgreSql);
        auto store = openStore(QStringLiteral("Clienti.pro"), 4);
        QCOMPARE(store->count(), 0);
        QCOMPARE(store->append("serv"), 1);
        store->close();
        QCOMPARE(PgAdmin(db.connection()).run("SELECT encode(record, 'escape') FROM clienti WHERE position = 1"),
                 QByteArray("serv"));
        QCOMPARE(folder.readFile(QStringLiteral("Clienti.pro")), QByteArray("file"));
        QVERIFY(StoreSettings::describe().startsWith(QStringLiteral("Archivi: PostgreSQL, server /tmp")));

        folder.writeFile(QStringLiteral("Archivi.ini"), "motore = file\n");
        QCOMPARE(openStore(QStringLiteral("Clienti.pro"), 4)->read(1), QByteArray("file"));
        QCOMPARE(StoreSettings::describe(), QStringLiteral("Archivi: file nella cartella del programma"));
    }

    // Settings the program refuses, each with a message that says why; no archive opens.
    void refusedSettings_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("message");
        QTest::newRow("password in the string")
            << QByteArray(
                   "motore = postgresql\nconnessione = host=sede dbname=sartoria user=negozio password=segreta\n")
            << "Archivi.ini: la stringa di connessione contiene una password: il programma non la conserva. "
               "Toglierla e metterla nel file delle password di PostgreSQL (~/.pgpass) di ogni postazione, "
               "oppure nella variabile PGPASSWORD.";
        QTest::newRow("password in a URI")
            << QByteArray("motore = postgresql\nconnessione = postgresql://negozio:segreta@sede/sartoria\n")
            << "Archivi.ini: la stringa di connessione contiene una password: il programma non la conserva. "
               "Toglierla e metterla nel file delle password di PostgreSQL (~/.pgpass) di ogni postazione, "
               "oppure nella variabile PGPASSWORD.";
        QTest::newRow("unknown engine") << QByteArray("motore = mysql\n")
                                        << "Archivi.ini: motore sconosciuto «mysql» (file oppure postgresql)";
        QTest::newRow("no connection") << QByteArray("motore = postgresql\n")
                                       << "Archivi.ini: manca la voce «connessione»";
        QTest::newRow("unknown key") << QByteArray("motore = file\nserver = sede\n")
                                     << "Archivi.ini, riga 2: voce sconosciuta «server»";
    }
    void refusedSettings()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, message);
        TempProgramFolder folder;
        folder.writeFile(QStringLiteral("Archivi.ini"), settings);
        QString what;
        QVERIFY(throwsKind([] { openStore(QStringLiteral("Clienti.pro"), 4); }, ArchiveError::Open, &what));
        QCOMPARE(what, message);
        QCOMPARE(folder.fileSize(QStringLiteral("Clienti.pro")), qint64(-1));
    }

    // A refused login and a server that is not there are the access message's failure,
    // like a file that cannot be opened.
    void unreachableServerIsAnAccessFailure_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::newRow("refused login") << pgTestServer() + QStringLiteral(" user=nessuno");
        QTest::newRow("no database") << pgTestServer() + QStringLiteral(" dbname=nessuno");
        QTest::newRow("no server") << QStringLiteral("host=/nonexistent/cucivo dbname=sartoria");
    }
    void unreachableServerIsAnAccessFailure()
    {
        QFETCH(QString, connection);
        TempProgramFolder folder;
        folder.writeFile(QStringLiteral("Archivi.ini"), "motore = postgresql\nconnessione = " + connection.toUtf8());
        QVERIFY(throwsKind([] { openStore(QStringLiteral("Clienti.pro"), 4); }, ArchiveError::Open));
        QVERIFY(throwsKind([] { openDocuments(); }, ArchiveError::Open));
    }

    // The link is encrypted unless the shop's string says otherwise.
    void encryptedUnlessSaidOtherwise_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QByteArray>("sslmode");
        QTest::newRow("nothing said") << QString() << QByteArray("require");
        QTest::newRow("said otherwise") << QStringLiteral(" sslmode=disable") << QByteArray("disable");
    }
    void encryptedUnlessSaidOtherwise()
    {
        QFETCH(QString, extra);
        QFETCH(QByteArray, sslmode);
        Pg::Connection c(pgTestServer() + extra);
        QByteArray used;
        PQconninfoOption *options = PQconninfo(c.raw());
        for (PQconninfoOption *o = options; o->keyword; ++o)
            if (qstrcmp(o->keyword, "sslmode") == 0)
                used = o->val;
        PQconninfoFree(options);
        QCOMPARE(used, sslmode);
    }

    // The server going away in the middle of a walk, or between two calls, is an
    // ArchiveError; the next user action connects again.
    void lostServerInTheMiddleOfAWalk()
    {
        TempProgramFolder folder;
        PgTestDatabase db;
        folder.writeFile(QStringLiteral("Archivi.ini"), db.settings());
        const int n = 20000;
        int i = 0;
        PgStore::load(db.connection(), QStringLiteral("Prova.pro"), 8, [&](QByteArray &r) {
            r = QByteArray::number(i).rightJustified(8, '0');
            return ++i <= n;
        });
        auto store = openStore(QStringLiteral("Prova.pro"), 8);
        qint64 seen = 0;
        QVERIFY(throwsKind(
            [&] {
                forEachRecord(*store, [&](const char *, qint64 position) {
                    seen = position;
                    if (position == 100)
                        db.dropSessions();
                });
            },
            ArchiveError::Open));
        QVERIFY(seen >= 100 && seen < n);
        QVERIFY(throwsKind([&] { store->append(QByteArray(8, 'x')); }, ArchiveError::Open));
        store->close();

        auto again = openStore(QStringLiteral("Prova.pro"), 8);
        QCOMPARE(again->count(), qint64(n));
        QCOMPARE(again->append(QByteArray(8, 'y')), qint64(n + 1));
        again->close();

        // A session the server ended while it waited for the next user action is not lent.
        db.dropSessions();
        QCOMPARE(openStore(QStringLiteral("Prova.pro"), 8)->count(), qint64(n + 1));
    }

    // Two workstations appending at once: every record lands, each at its own position.
    void twoProcessesAppendingLoseNothing()
    {
        TempProgramFolder folder;
        PgTestDatabase db;
        folder.writeFile(QStringLiteral("Archivi.ini"), db.settings());
        const int perChild = 400;
        QProcess a, b;
        const QString self = QCoreApplication::applicationFilePath();
        a.start(self,
                {QStringLiteral("--append-child"), folder.path(), QStringLiteral("A"), QString::number(perChild)});
        b.start(self,
                {QStringLiteral("--append-child"), folder.path(), QStringLiteral("B"), QString::number(perChild)});
        QVERIFY(a.waitForFinished(120000));
        QVERIFY(b.waitForFinished(120000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        auto store = openStore(ServiceRecord::fileName(7), ServiceRecord::Size);
        QCOMPARE(store->count(), qint64(2 * perChild));
        QSet<QByteArray> seen;
        forEachRecord(*store, [&](const char *record, qint64) { seen.insert(QByteArray(record, 6)); });
        QCOMPARE(seen.size(), 2 * perChild);
        for (int i = 0; i < perChild; ++i) {
            QVERIFY(seen.contains(QByteArray("A") + QByteArray::number(i).rightJustified(5, '0')));
            QVERIFY(seen.contains(QByteArray("B") + QByteArray::number(i).rightJustified(5, '0')));
        }
    }

    // Every client's services in one table, each client's positions its own; the table
    // itself refuses a record of another size, whoever writes it.
    void servicesOfEachClientApart()
    {
        TempProgramFolder folder;
        PgTestDatabase db;
        folder.writeFile(QStringLiteral("Archivi.ini"), db.settings());
        const QByteArray one(ServiceRecord::Size, '1'), three(ServiceRecord::Size, '3');
        QCOMPARE(openStore(ServiceRecord::fileName(1), ServiceRecord::Size)->append(one), 1);
        QCOMPARE(openStore(ServiceRecord::fileName(3), ServiceRecord::Size)->append(three), 1);
        QCOMPARE(openStore(ServiceRecord::fileName(3), ServiceRecord::Size)->append(three), 2);
        QCOMPARE(openStore(ServiceRecord::fileName(1), ServiceRecord::Size)->count(), 1);
        QCOMPARE(openStore(ServiceRecord::fileName(2), ServiceRecord::Size)->count(), 0);
        QCOMPARE(openStore(ServiceRecord::fileName(3), ServiceRecord::Size)->read(2), three);
        QCOMPARE(PgStore::serviceClients(db.connection()), (QList<qint64>{1, 3}));
        PgAdmin admin(db.connection());
        QCOMPARE(admin.run("INSERT INTO servizi_cliente VALUES (5, 1, '\\x00')"), QByteArray("ERROR 23514"));
        QCOMPARE(admin.run("INSERT INTO servizi_cliente VALUES (1, 1, $1::bytea)", {"\\x" + one.toHex()}),
                 QByteArray("ERROR 23505"));
    }

    // Only names the program makes reach the server as table names.
    void foreignArchiveNamesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("quote") << QStringLiteral("Clienti\";DROP TABLE clienti;--.pro");
        QTest::newRow("folder") << QStringLiteral("../Clienti.pro");
        QTest::newRow("services of client 0") << QStringLiteral("Servizi_Cliente_0.pro");
        QTest::newRow("services with a leading zero") << QStringLiteral("Servizi_Cliente_01.pro");
        QTest::newRow("no extension") << QStringLiteral("Clienti");
    }
    void foreignArchiveNamesAreRefused()
    {
        QFETCH(QString, name);
        PgTestDatabase db;
        QVERIFY(throwsKind([&] { PgStore::open(db.connection(), name, 8); }, ArchiveError::Open));
    }

    // The rules that take an archive by its name (the cards' browse and save, the list
    // fill and the line matching) reach the server's table, and no file is made.
    void namedArchiveRulesOnTheServer()
    {
        TempProgramFolder folder;
        PgTestDatabase db;
        folder.writeFile(QStringLiteral("Archivi.ini"), db.settings());
        const RecordLayout &layout = ServiceRecord::layout();
        const QString name = ServiceRecord::fileName(3);
        auto service = [&](const QString &text) {
            Record r(layout);
            r.setText(0, text);
            return r;
        };
        QCOMPARE(saveCardRecord(name, service(QStringLiteral("Orlo")), 0), 1);
        QCOMPARE(saveCardRecord(name, service(QStringLiteral("Asola")), 0), 2);
        QCOMPARE(saveCardRecord(name, service(QStringLiteral("Zip")), 0), 3);
        QCOMPARE(saveCardRecord(name, service(QStringLiteral("Orlo")), 2), 2);
        QVERIFY(throwsKind([&] { saveCardRecord(name, service(QStringLiteral("X")), 9); }, ArchiveError::Write));

        const BrowseResult last = browseArchive(name, layout, BrowseMove::Last, 0);
        QCOMPARE(last.decision.target, 3);
        QCOMPARE(last.record->text(0), QStringLiteral("Zip"));

        const LineRecipe recipe = [](const Record &r) { return r.text(0); };
        const FilledLines filled = fillLines(
            name, layout, [](const Record &r) { return r.text(0) != u"Zip"; }, recipe);
        QVERIFY(!filled.failed);
        QCOMPARE(filled.lines, (QStringList{QStringLiteral("Orlo"), QStringLiteral("Orlo")}));
        const std::optional<MatchedRecord> match = findRecordOfLine(name, layout, u" Orlo ", recipe);
        QVERIFY(match);
        QCOMPARE(match->position, 2); // the last equal line wins
        QVERIFY(!findRecordOfLine(name, layout, u"Asola", recipe));

        QCOMPARE(PgAdmin(db.connection()).run("SELECT count(*) FROM servizi_cliente WHERE client = 3"),
                 QByteArray("3"));
        QVERIFY(!QFileInfo::exists(folder.filePath(name)));

        // A server gone is a failed fill (the list stops silently) and an access failure
        // for the line matching.
        folder.writeFile(QStringLiteral("Archivi.ini"),
                         "motore = postgresql\nconnessione = host=/nonexistent/cucivo dbname=x\n");
        QVERIFY(fillLines(name, layout, {}, recipe).failed);
        QVERIFY(throwsKind([&] { findRecordOfLine(name, layout, u"Orlo", recipe); }, ArchiveError::Open));
    }

    // The documents table: any bytes under a bare name, replaced whole.
    void documentsTable()
    {
        TempProgramFolder folder;
        PgTestDatabase db;
        folder.writeFile(QStringLiteral("Archivi.ini"), db.settings());
        auto docs = openDocuments();
        QByteArray binary;
        for (int i = 0; i < 256; ++i)
            binary.append(char(i));
        docs->write(QStringLiteral("foto è.jpg"), binary);
        docs->write(QStringLiteral("vuoto.txt"), QByteArray());
        docs->write(QStringLiteral("carta.pdf"), "prima");
        docs->write(QStringLiteral("carta.pdf"), "seconda");
        QCOMPARE(docs->names(),
                 (QStringList{QStringLiteral("carta.pdf"), QStringLiteral("foto è.jpg"), QStringLiteral("vuoto.txt")}));
        QCOMPARE(docs->read(QStringLiteral("foto è.jpg")), binary);
        QCOMPARE(docs->read(QStringLiteral("vuoto.txt")), QByteArray(""));
        QCOMPARE(docs->read(QStringLiteral("carta.pdf")), QByteArray("seconda"));
        QVERIFY(docs->contains(QStringLiteral("carta.pdf")));
        QVERIFY(!docs->contains(QStringLiteral("altro.pdf")));
        QVERIFY(throwsKind([&] { docs->read(QStringLiteral("altro.pdf")); }, ArchiveError::Read));
        QVERIFY(throwsKind([&] { docs->write(QStringLiteral("../fuori.txt"), "x"); }, ArchiveError::Write));
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("Documenti_Allegati"))));
    }
};

// A second workstation: appends `count` services of client 7, one user action each.
static int appendChild(const QString &folder, const QString &tag, int count)
{
    ProgramFolder::setOverride(folder);
    for (int i = 0; i < count; ++i) {
        QByteArray record(ServiceRecord::Size, ' ');
        record.replace(0, 6, tag.toLatin1() + QByteArray::number(i).rightJustified(5, '0'));
        auto store = openStore(ServiceRecord::fileName(7), ServiceRecord::Size);
        store->append(record);
        store->close();
    }
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--append-child") {
        try {
            return appendChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                               QByteArray(argv[4]).toInt());
        } catch (const ArchiveError &e) {
            qWarning("%s", e.what());
            return 2;
        }
    }
    PgStoreTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_core_pgstore.moc"
