// Copies of a shop whose archives are on the PostgreSQL server: the same zip as a folder
// shop's, taken at one instant, and put back all or nothing.
#include "FolderFiles.h"
#include "PgTestSupport.h"
#include "SeededBytes.h"
#include "TestSupport.h"

#include "archive/AppointmentRecord.h"
#include "archive/ClientRecord.h"
#include "archive/DocumentStore.h"
#include "archive/PgStore.h"
#include "archive/ProgramFolder.h"
#include "archive/RecordStore.h"
#include "archive/ServiceRecord.h"
#include "backup/Backup.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The archives and documents of the shop the program folder names now, whatever the
// engine, by the names a copy gives them.
QMap<QString, QByteArray> shopData(const QString &connection = QString())
{
    QMap<QString, QByteArray> out;
    QList<QPair<QString, int>> archives{{ClientRecord::fileName(), ClientRecord::Size},
                                        {AppointmentRecord::fileName(), AppointmentRecord::Size}};
    if (connection.isEmpty()) {
        const QMap<QString, QByteArray> files = filesUnder(ProgramFolder::path());
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            if (it.key().endsWith(".pro") || it.key().startsWith("Documenti_Allegati/"))
                out.insert(it.key(), it.value());
        return out;
    }
    for (qint64 client : PgStore::serviceClients(connection))
        archives.append({ServiceRecord::fileName(client), ServiceRecord::Size});
    for (const auto &[name, size] : archives) {
        auto store = openStore(name, size);
        QByteArray all;
        const int recordSize = size; // clang before 16 captures no structured binding
        forEachRecord(*store, [&](const char *record, qint64) { all.append(record, recordSize); });
        out.insert(name, all);
    }
    auto docs = openDocuments();
    for (const QString &name : docs->names())
        out.insert("Documenti_Allegati/" + name, docs->read(name));
    return out;
}

// A folder shop: clients, appointments, two clients' services, documents, the store.
void fillFolderShop(const TempProgramFolder &shop)
{
    shop.writeFile("Clienti.pro", records("c", 3, ClientRecord::Size));
    shop.writeFile("Archivio_Appuntamenti.pro", records("a", 5, AppointmentRecord::Size));
    shop.writeFile("Servizi_Cliente_1.pro", records("s1", 4, ServiceRecord::Size));
    shop.writeFile("Servizi_Cliente_12.pro", records("s12", 2, ServiceRecord::Size));
    shop.writeFile("unins000.dll", "[Accesso]\r\nValore=questa postazione\r\n");
    QDir().mkpath(shop.filePath("Documenti_Allegati"));
    shop.writeFile("Documenti_Allegati/carta d'identità.pdf", bytesOf("pdf", 20000));
    shop.writeFile("Documenti_Allegati/vuoto.txt", QByteArray());
}

// What a server shop held before: other clients, services of a client the copy does not
// have, a document the copy does not have.
void fillServer(const QString &connection)
{
    PgStore::load(connection, ClientRecord::fileName(), ClientRecord::Size, [n = 0](QByteArray &r) mutable {
        r = bytesOf(QStringLiteral("vecchio%1").arg(n), ClientRecord::Size);
        return n++ < 7;
    });
    PgStore::load(connection, AppointmentRecord::fileName(), AppointmentRecord::Size, [n = 0](QByteArray &r) mutable {
        r = bytesOf(QStringLiteral("app%1").arg(n), AppointmentRecord::Size);
        return n++ < 2;
    });
    PgStore::load(connection, ServiceRecord::fileName(9), ServiceRecord::Size, [n = 0](QByteArray &r) mutable {
        r = bytesOf(QStringLiteral("s9-%1").arg(n), ServiceRecord::Size);
        return n++ < 3;
    });
    PgStore::openDocuments(connection)->write("vecchio.jpg", "jpg di prima");
}

Backup::Result backupTo(const QString &folder)
{
    Backup::Options o;
    o.folder = folder;
    return Backup::makeBackup(o);
}
} // namespace

class TestBackupPg : public QObject
{
    Q_OBJECT
    QTemporaryDir m_backups;

private slots:
    void init() { REQUIRE_PG_SERVER(); }
    void cleanup()
    {
        Backup::setServerStepHook({});
        PgStore::closeIdleConnections();
    }

    // A folder shop's copy put back into a server shop replaces everything it held; the
    // server shop's own copy, put back into an empty folder, gives the first shop's
    // files byte for byte.
    void copiesGoBetweenAFolderShopAndAServerShop()
    {
        TempProgramFolder folderShop;
        fillFolderShop(folderShop);
        const QMap<QString, QByteArray> original = shopData();
        QDir().mkpath(m_backups.filePath("a"));
        const Backup::Result folderCopy = backupTo(m_backups.filePath("a"));
        QVERIFY2(folderCopy.ok, qPrintable(folderCopy.message));

        PgTestDatabase db;
        fillServer(db.connection());
        TempProgramFolder serverShop;
        serverShop.writeFile("Archivi.ini", db.settings());
        serverShop.writeFile("unins000.dll", "[Accesso]\r\nValore=sede\r\n");
        QDir().mkpath(m_backups.filePath("b"));
        const Backup::Result restored = Backup::restore(folderCopy.path, m_backups.filePath("b"));
        QVERIFY2(restored.ok, qPrintable(restored.message));
        QVERIFY2(restored.message.startsWith("Ripristino eseguito dalla copia del "), qPrintable(restored.message));
        QCOMPARE(shopData(db.connection()), original);
        // The password store stays the installation's, and the folder holds no archive.
        QCOMPARE(serverShop.readFile("unins000.dll"), QByteArray("[Accesso]\r\nValore=sede\r\n"));
        QVERIFY(restored.notes.join(' ').contains("Le password d'accesso restano quelle di questa postazione"));
        QCOMPARE(filesUnder(serverShop.path()).keys(), (QStringList{"Archivi.ini", "unins000.dll"}));
        // The state before is a copy of the server's, which restores as it was.
        Backup::Manifest pre;
        QVERIFY(Backup::readManifest(restored.preRestoreCopy, pre));
        QCOMPARE(pre.records("Clienti.pro"), 7);
        QCOMPARE(pre.records("Servizi_Cliente_9.pro"), 3);
        QVERIFY(pre.find("Documenti_Allegati/vecchio.jpg"));

        const Backup::Result serverCopy = backupTo(m_backups.filePath("b"));
        QVERIFY2(serverCopy.ok, qPrintable(serverCopy.message));
        QVERIFY(Backup::verify(serverCopy.path).ok);
        QCOMPARE(serverCopy.manifest.records("Clienti.pro"), 3);
        QCOMPARE(serverCopy.manifest.records("Servizi_Cliente_12.pro"), 2);
        QCOMPARE(serverCopy.manifest.find("Documenti_Allegati/vuoto.txt")->size, 0);
        // The copy of the first shop and this one hold the same files with the same bytes.
        for (const Backup::FileEntry &e : folderCopy.manifest.files) {
            const Backup::FileEntry *s = serverCopy.manifest.find(e.name);
            QVERIFY2(s, qPrintable(e.name));
            if (e.name != "unins000.dll")
                QCOMPARE(s->sha256, e.sha256);
        }
        QCOMPARE(serverCopy.manifest.files.size(), folderCopy.manifest.files.size());

        TempProgramFolder emptyShop;
        const Backup::Result back = Backup::restore(serverCopy.path, m_backups.filePath("b"));
        QVERIFY2(back.ok, qPrintable(back.message));
        QCOMPARE(shopData(), original);
        QCOMPARE(emptyShop.readFile("unins000.dll"), QByteArray("[Accesso]\r\nValore=sede\r\n"));
    }

    // The connection cut while the copy goes in, at the first archive, at a services
    // archive or at a document: the server holds exactly what it held, and the shop is
    // told so.
    void aConnectionCutDuringARestoreLeavesTheServerAsItWas_data()
    {
        QTest::addColumn<QString>("cutAt");
        QTest::newRow("first archive") << "Archivio_Appuntamenti.pro";
        QTest::newRow("services") << "Servizi_Cliente_12.pro";
        QTest::newRow("document") << "Documenti_Allegati/vuoto.txt";
    }
    void aConnectionCutDuringARestoreLeavesTheServerAsItWas()
    {
        QFETCH(QString, cutAt);
        TempProgramFolder folderShop;
        fillFolderShop(folderShop);
        QDir().mkpath(m_backups.filePath("a"));
        const Backup::Result folderCopy = backupTo(m_backups.filePath("a"));
        QVERIFY(folderCopy.ok);

        PgTestDatabase db;
        fillServer(db.connection());
        TempProgramFolder serverShop;
        serverShop.writeFile("Archivi.ini", db.settings());
        const QMap<QString, QByteArray> before = shopData(db.connection());
        QStringList restoring;
        Backup::setServerStepHook([&](Backup::ServerStep step, const QString &name) {
            if (step != Backup::ServerStep::Restoring)
                return;
            restoring << name;
            if (name == cutAt)
                db.dropSessions();
        });
        const Backup::Result r = Backup::restore(folderCopy.path, m_backups.filePath("a"));
        QVERIFY(restoring.contains(cutAt));
        QVERIFY(!r.ok);
        QVERIFY2(r.message.startsWith("Ripristino non eseguito: il server PostgreSQL degli archivi non risponde o la "
                                      "connessione si è interrotta"),
                 qPrintable(r.message));
        QVERIFY2(r.message.contains("Non è stato modificato nulla"), qPrintable(r.message));
        Backup::setServerStepHook({});
        PgStore::closeIdleConnections();
        QCOMPARE(shopData(db.connection()), before);
    }

    // Another workstation appends an appointment and then its client while a copy is
    // being read: the copy holds both or neither, never one without the other.
    void aWorkstationAppendingDuringACopyNeverTearsIt()
    {
        PgTestDatabase db;
        TempProgramFolder serverShop;
        serverShop.writeFile("Archivi.ini", db.settings());
        for (int i = 0; i < 3; ++i) {
            openStore(AppointmentRecord::fileName(), AppointmentRecord::Size)
                ->append(bytesOf(QStringLiteral("a%1").arg(i), AppointmentRecord::Size));
            openStore(ClientRecord::fileName(), ClientRecord::Size)
                ->append(bytesOf(QStringLiteral("c%1").arg(i), ClientRecord::Size));
        }
        int children = 0;
        Backup::setServerStepHook([&](Backup::ServerStep step, const QString &name) {
            // Between the appointments, read first, and the clients.
            if (step != Backup::ServerStep::Reading || name != ClientRecord::fileName())
                return;
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {"--append-child", serverShop.path()});
            QVERIFY(child.waitForFinished(60000));
            QCOMPARE(child.exitCode(), 0);
            ++children;
        });
        const Backup::Result copy = backupTo(m_backups.path());
        QVERIFY2(copy.ok, qPrintable(copy.message));
        QCOMPARE(children, 1);
        Backup::setServerStepHook({});
        QCOMPARE(openStore(ClientRecord::fileName(), ClientRecord::Size)->count(), 4);
        QCOMPARE(openStore(AppointmentRecord::fileName(), AppointmentRecord::Size)->count(), 4);
        QCOMPARE(copy.manifest.records("Archivio_Appuntamenti.pro"), 3);
        QCOMPARE(copy.manifest.records("Clienti.pro"), 3);
    }

    // A server that cannot be reached: said, and no copy left behind.
    void anUnreachableServerIsSaidAndNoCopyIsLeft()
    {
        TempProgramFolder serverShop;
        serverShop.writeFile("Archivi.ini",
                             "motore = postgresql\nconnessione = host=" + serverShop.path().toUtf8()
                                 + "/nessuno dbname=sartoria sslmode=disable\n");
        QDir().mkpath(m_backups.filePath("x"));
        const Backup::Result r = backupTo(m_backups.filePath("x"));
        QVERIFY(!r.ok);
        QVERIFY2(r.message.startsWith("La copia di sicurezza non è riuscita: il server PostgreSQL degli archivi non "
                                      "risponde o la connessione si è interrotta"),
                 qPrintable(r.message));
        QCOMPARE(
            QDir(m_backups.filePath("x")).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{".cucivo-copie.lock"});
    }
};

// A second workstation: appends an appointment, then its client, each its own action.
static int appendChild(const QString &folder)
{
    ProgramFolder::setOverride(folder);
    openStore(AppointmentRecord::fileName(), AppointmentRecord::Size)
        ->append(bytesOf(QStringLiteral("a-nuovo"), AppointmentRecord::Size));
    openStore(ClientRecord::fileName(), ClientRecord::Size)
        ->append(bytesOf(QStringLiteral("c-nuovo"), ClientRecord::Size));
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--append-child") {
        try {
            return appendChild(QString::fromLocal8Bit(argv[2]));
        } catch (const ArchiveError &e) {
            qWarning("%s", e.what());
            return 2;
        }
    }
    TestBackupPg test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_core_backup_pg.moc"
