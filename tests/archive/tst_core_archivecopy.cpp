/*
 * Fills a temporary program folder with archives and documents, copies it into a PostgreSQL test
 * database and back into an empty folder, and compares both the reported lines and the resulting
 * bytes. The record builders serve twice, for the fixture and for the expected values, so both
 * sides come from the same layouts. Which store the program works on is switched by writing
 * Archivi.ini, so the order of those writes and the copies matters. Other tests cover an occupied
 * destination, the command line and a server that cannot be reached.
 */
#include "TestSupport.h"
#include "PgTestSupport.h"

#include "archive/AppointmentRecord.h"
#include "archive/ClientRecord.h"
#include "archive/RecordStore.h"
#include "archive/ServiceRecord.h"
#include "backup/ArchiveCopy.h"
#include "backup/CommandLine.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

// A shop moved into PostgreSQL and back: the same bytes in every archive and document,
// with what could not be copied said.
class ArchiveCopyTest : public QObject
{
    Q_OBJECT

    static QByteArray client(const QString &name)
    {
        Record r(ClientRecord::layout());
        r.setText(ClientRecord::Nome, name);
        // Accented letters and the euro sign put bytes beyond ASCII in each client, so a copy that
        // changed the text's encoding would fail the byte comparison.
        r.setText(ClientRecord::Note, QStringLiteral("àèìòù €"));
        return r.bytes();
    }
    static QByteArray service(const QString &what)
    {
        Record r(ServiceRecord::layout());
        r.setText(ServiceRecord::Servizi, what);
        r.setText(ServiceRecord::Importo, QStringLiteral("12,50"));
        return r.bytes();
    }
    static QByteArray binary()
    {
        QByteArray b;
        // 7 shares no factor with 256, so the low byte runs through all 256 values before
        // repeating: i = 37 gives 259, stored as 3. 3000 bytes hold eleven full rounds, with zeros
        // and line ends among them.
        for (int i = 0; i < 3000; ++i)
            b.append(char(i * 7));
        return b;
    }

    // The tests' shop: a damaged client between two whole ones and a torn tail, an empty
    // appointment archive, services of clients 1 and 3 (one with a torn tail), none of 2,
    // and three documents.
    static void fillShop(const TempProgramFolder &shop)
    {
        // Changing one byte in place keeps the record's size, so the record after it still starts
        // where it should.
        QByteArray damaged = client(QStringLiteral("Rossi Maria"));
        damaged[0] = char(250); // the name's length byte, beyond its capacity
        // On disk this is three whole records and 100 bytes over. The tests count on 100 being
        // less than one record, otherwise the tail would be a fourth one.
        shop.writeFile(ClientRecord::fileName(),
                       client(QStringLiteral("Bianchi Anna")) + damaged + client(QStringLiteral("Verdi Luca"))
                           + QByteArray(100, 'x'));
        // The file exists with no bytes in it, which must give a count of 0 and an empty file on
        // the way back, not an absent one.
        shop.writeFile(AppointmentRecord::fileName(), QByteArray());
        shop.writeFile(ServiceRecord::fileName(1), service(QStringLiteral("Orlo")) + service(QStringLiteral("Giacca")));
        shop.writeFile(ServiceRecord::fileName(3), service(QStringLiteral("Abito da sposa")) + QByteArray(5, 'y'));
        QDir(shop.path()).mkdir(QStringLiteral("Documenti_Allegati"));
        shop.writeFile(QStringLiteral("Documenti_Allegati/foto.jpg"), binary());
        // A document without content must still come back as a file.
        shop.writeFile(QStringLiteral("Documenti_Allegati/vuoto.txt"), QByteArray());
        // The apostrophe, the spaces and the accented letter test the name itself: it has to pass
        // through SQL and the file system unchanged.
        shop.writeFile(QStringLiteral("Documenti_Allegati/carta d'identità.pdf"), "%PDF-1.4");
    }

private slots:
    // Qt Test calls init() before each test function and again before each data row.
    void init() { REQUIRE_PG_SERVER(); }

    void toPostgreSqlAndBackIsByteExact()
    {
        // Declared outside the block below, the database outlives the first shop and is still
        // filled when the copy back starts.
        PgTestDatabase db;
        QByteArray clients, services3;
        {
            TempProgramFolder shop;
            fillShop(shop);
            // The bytes are read while the folder exists, for the comparisons made after the block
            // has removed it.
            clients = shop.readFile(ClientRecord::fileName());
            services3 = shop.readFile(ServiceRecord::fileName(3));
            // The call names no source folder: what it copies is the current program folder, here
            // the shop just filled.
            const ArchiveCopy::Result r = ArchiveCopy::toPostgreSql(db.connection());
            QVERIFY2(r.ok, qPrintable(r.lines.join(QLatin1Char('\n'))));
            // The whole list is compared, so the order counts too: warnings about an archive come
            // before its total. Warnings do not make the copy fail, as r.ok is true here. Services
            // add up to 2 + 1 = 3 records of 2 clients, and client 2, who has no file, is not
            // mentioned.
            QCOMPARE(
                r.lines,
                (QStringList{
                    QStringLiteral("Clienti.pro: la scheda 2 ha il campo Nome danneggiato; copiata com'è"),
                    QStringLiteral(
                        "Clienti.pro finisce con 100 byte che non formano una scheda intera: non sono stati copiati."),
                    QStringLiteral("Clienti.pro: 3 schede copiate e controllate"),
                    QStringLiteral("Archivio_Appuntamenti.pro: 0 schede copiate e controllate"),
                    QStringLiteral(
                        "Servizi_Cliente_3.pro finisce con 5 byte che non formano una scheda intera: non sono stati copiati."),
                    QStringLiteral("Servizi: 2 clienti, 3 schede copiate e controllate"),
                    QStringLiteral("Documenti allegati: 3 documenti")}));
            // The shop working on the server sees the same records at the same positions.
            shop.writeFile(QStringLiteral("Archivi.ini"), db.settings());
            // Positions start at 1, so the third client is read with 3. It is found there only if
            // the damaged second record kept its place instead of being skipped.
            QCOMPARE(openStore(ClientRecord::fileName(), ClientRecord::Size)->read(3),
                     client(QStringLiteral("Verdi Luca")));
            QCOMPARE(openStore(ServiceRecord::fileName(1), ServiceRecord::Size)->count(), 2);
        }

        TempProgramFolder other; // where the program runs when copying back
        other.writeFile(QStringLiteral("Archivi.ini"), db.settings());
        QTemporaryDir back;
        const ArchiveCopy::Result r = ArchiveCopy::toFolder(db.connection(), back.path());
        QVERIFY2(r.ok, qPrintable(r.lines.join(QLatin1Char('\n'))));
        // The damaged name is reported again because its bytes were stored as they were. The two
        // lines about torn tails are gone, since those bytes never reached the database.
        QCOMPARE(r.lines,
                 (QStringList{QStringLiteral("Clienti.pro: la scheda 2 ha il campo Nome danneggiato; copiata com'è"),
                              QStringLiteral("Clienti.pro: 3 schede copiate e controllate"),
                              QStringLiteral("Archivio_Appuntamenti.pro: 0 schede copiate e controllate"),
                              QStringLiteral("Servizi: 2 clienti, 3 schede copiate e controllate"),
                              QStringLiteral("Documenti allegati: 3 documenti")}));
        // A file that cannot be opened gives "missing" instead of no bytes, otherwise an absent
        // file would pass where an empty one is expected.
        auto file = [&](const QString &name) {
            QFile f(back.filePath(name));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
        };
        // The expected bytes are the original file without its last 100, the tail that was not
        // copied.
        QCOMPARE(file(ClientRecord::fileName()), clients.left(3 * ClientRecord::Size));
        QCOMPARE(file(AppointmentRecord::fileName()), QByteArray(""));
        QCOMPARE(file(ServiceRecord::fileName(1)), service(QStringLiteral("Orlo")) + service(QStringLiteral("Giacca")));
        QCOMPARE(file(ServiceRecord::fileName(3)), services3.left(ServiceRecord::Size));
        // A client without services gets no file, not even an empty one.
        QVERIFY(!QFileInfo::exists(back.filePath(ServiceRecord::fileName(2))));
        QCOMPARE(file(QStringLiteral("Documenti_Allegati/foto.jpg")), binary());
        QCOMPARE(file(QStringLiteral("Documenti_Allegati/vuoto.txt")), QByteArray(""));
        QCOMPARE(file(QStringLiteral("Documenti_Allegati/carta d'identità.pdf")), QByteArray("%PDF-1.4"));
    }

    // A copy never mixes two shops: a destination that holds archives or documents
    // already is refused before anything is written.
    void occupiedDestinationIsRefused()
    {
        PgTestDatabase db;
        TempProgramFolder shop;
        fillShop(shop);
        // The settings point at the server just long enough for the append below to land in the
        // database. They then return to files, so that the shop is again a source made of files.
        shop.writeFile(QStringLiteral("Archivi.ini"), db.settings());
        // One record in the services of client 3 is enough to occupy the database, though its
        // client table is empty.
        openStore(ServiceRecord::fileName(3), ServiceRecord::Size)->append(service(QStringLiteral("già qui")));
        shop.writeFile(QStringLiteral("Archivi.ini"), "motore = file\n");

        ArchiveCopy::Result r = ArchiveCopy::toPostgreSql(db.connection());
        QVERIFY(!r.ok);
        QCOMPARE(r.lines,
                 QStringList{
                     QStringLiteral("Copia non riuscita: il database contiene già schede di Servizi_Cliente_3.pro")});
        // No client was left behind, so the refused copy did not stay half done.
        QCOMPARE(PgAdmin(db.connection()).run("SELECT count(*) FROM clienti"), QByteArray("0"));

        // The shop's own folder is the destination here, and the archives from fillShop are what
        // makes it occupied.
        r = ArchiveCopy::toFolder(db.connection(), shop.path());
        QVERIFY(!r.ok);
        QCOMPARE(
            r.lines,
            QStringList{QStringLiteral("Copia non riuscita: la cartella «%1» contiene già archivi").arg(shop.path())});
        // One record and the 5 torn bytes are still there: the refusal did not even trim the tail.
        QCOMPARE(shop.readFile(ServiceRecord::fileName(3)).size(), ServiceRecord::Size + 5);
    }

    // The two commands as an IT person types them: the counts on the output, a refused
    // connection string or a missing server setting on the errors, with the exit status.
    void commandLine_data()
    {
        QTest::addColumn<QString>("command");
        // Connection string and folder exist only once a row runs, so the table holds placeholders
        // that commandLine() replaces. Other values are passed on as written.
        QTest::addColumn<QString>("value"); // "DB": the test's database; "BACK": an empty folder
        // When empty, the test writes no Archivi.ini at all.
        QTest::addColumn<QByteArray>("settings");
        // The rows expect 0 for a finished copy, 1 for one that could not be done and 2 for an
        // argument that was refused.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("errors");
        QTest::newRow("to the server")
            << "--copy-archives-to-postgresql"
            << "DB" << QByteArray() << 0
            << "Clienti.pro: la scheda 2 ha il campo Nome danneggiato; copiata com'è\n"
               "Clienti.pro finisce con 100 byte che non formano una scheda intera: non sono stati copiati.\n"
               "Clienti.pro: 3 schede copiate e controllate\n"
               "Archivio_Appuntamenti.pro: 0 schede copiate e controllate\n"
               "Servizi_Cliente_3.pro finisce con 5 byte che non formano una scheda intera: non sono stati copiati.\n"
               "Servizi: 2 clienti, 3 schede copiate e controllate\n"
               "Documenti allegati: 3 documenti\n"
            << "";
        QTest::newRow("a password in the string")
            << "--copy-archives-to-postgresql"
            << "host=sede dbname=sartoria password=segreta" << QByteArray() << 2 << ""
            << "cucivo: la stringa di connessione contiene una password: il programma non la conserva. Toglierla e "
               "metterla nel file delle password di PostgreSQL (~/.pgpass) di ogni postazione, oppure nella variabile "
               "PGPASSWORD.\n\n";
        QTest::newRow("back without a server in the settings")
            << "--copy-archives-to-folder"
            << "BACK" << QByteArray("motore = file\n") << 1 << ""
            << "Archivi.ini non indica un database PostgreSQL: gli archivi sono già file.\n";
    }
    void commandLine()
    {
        QFETCH(QString, command);
        QFETCH(QString, value);
        QFETCH(QByteArray, settings);
        QFETCH(int, status);
        QFETCH(QString, output);
        QFETCH(QString, errors);
        // Each row gets a new database and folder, so a copy made by one row cannot occupy the
        // destination of the next.
        PgTestDatabase db;
        TempProgramFolder shop;
        fillShop(shop);
        if (!settings.isEmpty())
            shop.writeFile(QStringLiteral("Archivi.ini"), settings);
        QTemporaryDir back;
        if (value == QLatin1String("DB"))
            value = db.connection();
        else if (value == QLatin1String("BACK"))
            value = back.path();
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        // The first argument stands for the program's name, as in argv, and the command and its
        // value follow.
        QCOMPARE(CommandLine::run({QStringLiteral("cucivo"), command, value}, outStream, errStream), status);
        QCOMPARE(out, output);
        // With status 2 only the beginning is compared, which leaves room for more text after the
        // message. The other rows must match in full, including an empty error output on success.
        if (status == 2)
            QVERIFY2(err.startsWith(errors), qPrintable(err));
        else
            QCOMPARE(err, errors);
    }

    // The server gone: the copy says it failed, and why.
    void unreachableServerFails()
    {
        TempProgramFolder shop;
        fillShop(shop);
        // A host that starts with a slash is a socket folder to the PostgreSQL client library, so
        // the failure needs no network or name lookup.
        const ArchiveCopy::Result r = ArchiveCopy::toPostgreSql(QStringLiteral("host=/nonexistent/cucivo dbname=x"));
        QVERIFY(!r.ok);
        QCOMPARE(r.lines.size(), 1);
        // Only the prefix is fixed, because the reason after it can differ between systems.
        QVERIFY2(r.lines.first().startsWith(QStringLiteral("Copia non riuscita: PostgreSQL: ")),
                 qPrintable(r.lines.first()));
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(ArchiveCopyTest)
#include "tst_core_archivecopy.moc"
