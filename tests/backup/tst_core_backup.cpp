// Copies of the shop's data: made, checked, kept and put back.
#include "FolderFiles.h"
#include "SeededBytes.h"
#include "TestSupport.h"

#include "archive/ArchiveFile.h"
#include "archive/ProgramFolder.h"
#include "backup/Backup.h"
#include "backup/BackupSettings.h"
#include "backup/CommandLine.h"
#include "common/Clock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QTextStream>

#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <sys/resource.h>

namespace {
// Record lengths in bytes. The tests build archives from them and expect the program to count with
// the same ones: three clients make 3 * 4285 = 12855 bytes, and any remainder is a torn tail.
constexpr int clientSize = 4285;
constexpr int appointmentSize = 1265;
constexpr int serviceSize = 117;

// Lowercase hex, the form the manifest's hashes are compared in and the writer process prints, so
// plain string comparison is enough.
QString sha(const QByteArray &b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
}

// Hidden names are included because the lock file and unfinished copies start with a dot. Sorting
// makes the result comparable with a written-out list; subfolders are named but not entered.
QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Creates the parent folders and replaces any earlier content. A failed check in here marks the
// test as failed but returns from this helper alone, so the caller carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A shop: clients, appointments, one client's services, attachments, the store.
void fillShop(const QString &root)
{
    // These three archives, the settings file and the two attachments below are the 6 files that a
    // good copy reports as checked. Clienti.xls stays outside that count.
    writeFile(root + "/Clienti.pro", records("c", 3, clientSize));
    writeFile(root + "/Archivio_Appuntamenti.pro", records("a", 5, appointmentSize));
    writeFile(root + "/Servizi_Cliente_1.pro", records("s", 4, serviceSize));
    writeFile(root + "/unins000.dll", "[Accesso]\r\nValore=$argon2id$v=19$m=65536,t=2,p=1$x\r\n");
    writeFile(root + "/Documenti_Allegati/carta d'identità.pdf", bytesOf("pdf", 20000));
    writeFile(root + "/Documenti_Allegati/foto/misure.jpg", bytesOf("jpg", 3000));
    writeFile(root + "/Clienti.xls", "not part of a copy");
}

// Everything but the folder keeps its default, pruning of old copies included; the retention test
// depends on that.
Backup::Result backupTo(const QString &folder)
{
    Backup::Options o;
    o.folder = folder;
    return Backup::makeBackup(o);
}

// The writer of the concurrency test: appends services and saves over clients through
// the archive layer, printing the SHA-256 of every record it wrote.
int runWriter(const QString &folder, int rounds)
{
    ProgramFolder::setOverride(folder);
    QTextStream out(stdout);
    // Tells the parent that writing is about to start. Qt::endl flushes, without which the line
    // could sit in the buffer while the parent waits for it.
    out << "pronto" << Qt::endl;
    for (int i = 0; i < rounds; ++i) {
        const QByteArray service = bytesOf(QStringLiteral("w%1").arg(i), serviceSize);
        // Both archives are opened and closed again within a round, which leaves gaps where a
        // backup running in the other process can get at them.
        ArchiveFile services(QStringLiteral("Servizi_Cliente_1.pro"), serviceSize);
        const qint64 position = services.append(service);
        services.close();
        // append returns a position counted from 1 and the parent counts from 0. The first append
        // to the shop's four services gives 5 and is printed as 4.
        out << "Servizi_Cliente_1.pro " << position - 1 << ' ' << sha(service) << Qt::endl;
        ArchiveFile clients(QStringLiteral("Clienti.pro"), clientSize);
        // Cycles through the three existing clients, so client records are overwritten and their
        // number stays 3. The seed changes with the round, which gives each version its own hash.
        const qint64 index = i % 3;
        const QByteArray client = bytesOf(QStringLiteral("cw%1").arg(i), clientSize);
        clients.write(index, client);
        clients.close();
        out << "Clienti.pro " << index << ' ' << sha(client) << Qt::endl;
    }
    return 0;
}

// The child of the kill test: one backup of the given shop into the given folder.
int runBackupChild(const QString &shop, const QString &folder)
{
    // Runs in a process of its own, where the test's fixed clock is not set, so these copies are
    // named after the real time.
    ProgramFolder::setOverride(shop);
    return backupTo(folder).ok ? 0 : 1;
}
} // namespace

// Most tests follow one path: fillShop builds a shop in a temporary program folder, backupTo
// copies it into m_backups, the shop is changed or the copy damaged, and Backup::verify or
// Backup::restore is judged by comparing filesUnder snapshots. The backup and restore calls take
// no shop argument; they work on the program folder set at that moment. Copy names come from the
// clock to the second, so a test that makes several copies moves the clock between them.
class TestBackup : public QObject
{
    Q_OBJECT
    QTemporaryDir m_backups;
    // Kept apart from m_backups, whose listing is compared name by name and would otherwise show
    // the settings file.
    QTemporaryDir m_settings;

private slots:
    // Runs before each test function and each data row. Emptying the folder removes the folder
    // itself, so it is made again, and deleting the settings file drops the chosen folder and the
    // last backup time of the previous test.
    void init()
    {
        QVERIFY(m_backups.isValid());
        QDir(m_backups.path()).removeRecursively();
        QDir().mkpath(m_backups.path());
        BackupSettings::setFileOverride(m_settings.filePath("cucivo.ini"));
        QFile::remove(m_settings.filePath("cucivo.ini"));
        Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(9, 30, 5)));
    }
    // Qt Test calls this after a failed test too, so a fixed clock or a redirected settings file
    // does not carry over.
    void cleanup()
    {
        Clock::reset();
        BackupSettings::setFileOverride(QString());
    }

    void backupHoldsEveryFileWithCountsAndHashes()
    {
        TempProgramFolder shop;
        fillShop(shop.path());
        // 100 bytes after the third record imitate an append that was cut short. The copy should
        // hold 12855 bytes of this file and report the other 100.
        writeFile(shop.filePath("Clienti.pro"), records("c", 3, clientSize) + QByteArray(100, 'x'));
        // Taken after the tail is added and compared after the backup, to show that copying leaves
        // the shop's own files as they were, tail included.
        const auto before = filesUnder(shop.path());

        const Backup::Result made = backupTo(m_backups.path());
        QVERIFY2(made.ok, qPrintable(made.message));
        QCOMPARE(QFileInfo(made.path).fileName(), QStringLiteral("Cucivo-copia-2026-03-14-093005.zip"));
        // The lock file stays behind after a backup, so exact listings of the folder have to
        // expect it.
        QCOMPARE(namesIn(m_backups.path()), QStringList({".cucivo-copie.lock", "Cucivo-copia-2026-03-14-093005.zip"}));
        QCOMPARE(filesUnder(shop.path()), before);

        const Backup::Result checked = Backup::verify(made.path);
        QVERIFY2(checked.ok, qPrintable(checked.message));
        QCOMPARE(checked.manifest.created, QDateTime(QDate(2026, 3, 14), QTime(9, 30, 5)));
        QCOMPARE(checked.manifest.programVersion, QStringLiteral("1.0"));
        QStringList names;
        for (const Backup::FileEntry &f : checked.manifest.files)
            names << f.name;
        // The order matters here: files of the shop's main folder by name first, then the
        // attachments with their relative paths.
        QCOMPARE(names,
                 QStringList({"Archivio_Appuntamenti.pro", "Clienti.pro", "Servizi_Cliente_1.pro", "unins000.dll",
                              "Documenti_Allegati/carta d'identità.pdf", "Documenti_Allegati/foto/misure.jpg"}));
        QCOMPARE(checked.manifest.records("Clienti.pro"), 3);
        QCOMPARE(checked.manifest.records("Archivio_Appuntamenti.pro"), 5);
        QCOMPARE(checked.manifest.records("Servizi_Cliente_1.pro"), 4);
        // -1 marks a file that is not made of records, as distinct from an archive holding 0 of
        // them.
        QCOMPARE(checked.manifest.records("unins000.dll"), -1);
        // The torn tail is left out and said.
        QCOMPARE(checked.manifest.find("Clienti.pro")->size, 3 * clientSize);
        QCOMPARE(checked.manifest.find("Clienti.pro")->tornTail, 100);
        QCOMPARE(QString::fromLatin1(checked.manifest.find("Clienti.pro")->sha256), sha(records("c", 3, clientSize)));
        QCOMPARE(QString::fromLatin1(checked.manifest.find("Documenti_Allegati/foto/misure.jpg")->sha256),
                 sha(bytesOf("jpg", 3000)));
        QVERIFY(made.notes.join('\n').contains("Clienti.pro finisce con 100 byte"));

        // An ordinary zip: another tool lists and tests it.
        QProcess unzip;
        unzip.start("unzip", {"-t", made.path});
        // -1 waits without a time limit. It returns false if unzip could not be started, so the
        // test needs that tool installed.
        QVERIFY(unzip.waitForFinished(-1));
        QCOMPARE(unzip.exitCode(), 0);
        QVERIFY(unzip.readAllStandardOutput().contains("No errors detected"));
    }

    void damagedCopiesAreRefusedAndNothingIsTouched_data()
    {
        // The word in this column picks a branch in the test. Those starting with "flip" change
        // one bit at a computed place, the "cut" ones shorten the file, and the last two replace
        // its whole content.
        QTest::addColumn<QString>("damage");
        QTest::newRow("a byte flipped in the middle") << "flip-middle";
        QTest::newRow("a byte flipped in the first quarter") << "flip-quarter";
        QTest::newRow("cut in half") << "cut-half";
        QTest::newRow("its last byte missing") << "cut-one";
        QTest::newRow("a time in a file's own header") << "flip-local-time";
        QTest::newRow("a time in the zip's directory") << "flip-directory-time";
        QTest::newRow("the last byte of the seal") << "flip-last";
        QTest::newRow("another program's zip") << "foreign";
        QTest::newRow("not a zip at all") << "text";
    }
    void damagedCopiesAreRefusedAndNothingIsTouched()
    {
        QFETCH(QString, damage);
        TempProgramFolder shop;
        fillShop(shop.path());
        const Backup::Result made = backupTo(m_backups.path());
        QVERIFY(made.ok);
        QFile f(made.path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // In the zip format the modification time sits 10 bytes into a file's local header and 12
        // bytes into its entry in the central directory, counted from the PK signature. The final
        // case of the chain is the last byte of the file.
        if (damage.startsWith("flip")) {
            // Header times are checked by no zip reader: only the seal sees them.
            const qsizetype at = damage == "flip-middle" ? bytes.size() / 2
                : damage == "flip-quarter"               ? bytes.size() / 4
                : damage == "flip-local-time"            ? bytes.indexOf("PK\x03\x04") + 10
                : damage == "flip-directory-time"        ? bytes.indexOf("PK\x01\x02") + 12
                                                         : bytes.size() - 1;
            QVERIFY(at >= 10);
            // XOR with 1 changes the byte whatever its value, so the damage cannot turn out to be
            // no damage.
            bytes[at] = char(bytes[at] ^ 0x01);
        } else if (damage == "cut-half") {
            bytes.truncate(bytes.size() / 2);
        } else if (damage == "cut-one") {
            bytes.chop(1);
        } else if (damage == "foreign") {
            f.close();
            // zip adds to an archive that already exists, so the good copy has to go first. The
            // result is a well-formed zip of real shop files that still must be refused, since
            // this program did not make it.
            QFile::remove(made.path);
            QProcess zip;
            // Running inside the shop stores relative names, as a real copy does.
            zip.setWorkingDirectory(shop.path());
            zip.start("zip", {"-r", "-q", made.path, "Clienti.pro", "Documenti_Allegati"});
            QVERIFY(zip.waitForFinished(-1));
            QCOMPARE(zip.exitCode(), 0);
            QVERIFY(f.open(QIODevice::ReadWrite));
            bytes = f.readAll();
        } else {
            bytes = "Cucivo\n";
        }
        f.resize(0);
        // Reading left the position at the old end, and resize does not bring it back to the
        // start. Without the seek, the new bytes would follow a gap of zeros.
        f.seek(0);
        f.write(bytes);
        f.close();

        const Backup::Result checked = Backup::verify(made.path);
        QVERIFY(!checked.ok);
        QVERIFY2(checked.message.contains("non supera il controllo"), qPrintable(checked.message));
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        // A failed check gives status 1 with the reason on the error stream and nothing on the
        // normal one, so a calling script can tell them apart.
        QCOMPARE(CommandLine::run({"cucivo", "--verify", made.path}, outStream, errStream), 1);
        QVERIFY2(err.startsWith("La copia ") && err.contains("non supera il controllo"), qPrintable(err));
        QCOMPARE(out, QString());
        // Verifying must leave even a bad copy as it found it, neither repaired nor deleted.
        QCOMPARE(filesUnder(m_backups.path()).value(QFileInfo(made.path).fileName()), bytes);

        // Restore refuses it too, before anything: no copy of the present state either.
        writeFile(shop.filePath("Clienti.pro"), records("changed", 4, clientSize));
        // Taken after the clients were changed to four other records, so that even a partial
        // restore would show as a difference. The listing of the backups folder would likewise
        // show a copy made before the refusal.
        const auto shopBefore = filesUnder(shop.path());
        const auto backupsBefore = namesIn(m_backups.path());
        const Backup::Result restored = Backup::restore(made.path, m_backups.path());
        QVERIFY(!restored.ok);
        QVERIFY2(restored.message.startsWith("Ripristino rifiutato: la copia scelta non supera il controllo"),
                 qPrintable(restored.message));
        QVERIFY(restored.message.endsWith("Non è stato modificato nulla."));
        QCOMPARE(filesUnder(shop.path()), shopBefore);
        QCOMPARE(namesIn(m_backups.path()), backupsBefore);
    }

    void everyByteOfACopyIsChecked()
    {
        TempProgramFolder shop;
        // One client and a tiny attachment keep the zip small, because the loop below rewrites and
        // verifies the whole file once per byte.
        writeFile(shop.filePath("Clienti.pro"), QByteArray(clientSize, 'c'));
        writeFile(shop.filePath("Documenti_Allegati/a.txt"), "allegato");
        const Backup::Result made = backupTo(m_backups.path());
        QVERIFY(made.ok);
        QFile f(made.path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray good = f.readAll();
        f.close();
        // Guards against the loop passing because there was hardly anything to go through.
        QVERIFY(good.size() > 500);
        QStringList passed;
        for (qsizetype at = 0; at < good.size(); ++at) {
            QByteArray bytes = good;
            // 0x20 is the bit that separates letter cases: 'a' (0x61) becomes 'A' (0x41). A check
            // that ignored case in names or hex digits would let that through.
            bytes[at] = char(bytes[at] ^ 0x20);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(bytes), bytes.size());
            f.close();
            // Offsets are collected and the loop goes on, so one run reports the whole unprotected
            // range and not just its first byte.
            if (Backup::verify(made.path).ok)
                passed << QString::number(at);
        }
        QVERIFY2(passed.isEmpty(), qPrintable("changed bytes not found at " + passed.join(' ')));
    }

    void restoreWaitsForAnotherWorkstationOrSaysWhy_data()
    {
        // Milliseconds until the other workstation lets go. -1 means it holds the lock until the
        // restore has returned.
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<bool>("restored");
        QTest::newRow("a walk that ends in time") << 300 << true;
        QTest::newRow("an archive held on") << -1 << false;
    }
    void restoreWaitsForAnotherWorkstationOrSaysWhy()
    {
        QFETCH(int, heldMs);
        QFETCH(bool, restored);
        TempProgramFolder shop;
        fillShop(shop.path());
        const auto original = filesUnder(shop.path());
        const Backup::Result made = backupTo(m_backups.path());
        QVERIFY(made.ok);
        // Seven appointments where the copy has five, so a restored shop and an untouched one
        // cannot be confused.
        writeFile(shop.filePath("Archivio_Appuntamenti.pro"), records("a", 7, appointmentSize));
        const auto changed = filesUnder(shop.path());

        // Another workstation reads the appointments: its lock on the file.
        const int fd = ::open(QFile::encodeName(shop.filePath("Archivio_Appuntamenti.pro")).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        // A lock for reading, taken without waiting; 0 means it was granted. The restore runs in
        // this same process, so the test works only if locks conflict between two descriptors and
        // not just between processes. Closing fd gives the lock up.
        QCOMPARE(ArchiveFile::lockDescriptor(fd, false, 0), 0);
        const int savedTimeout = ArchiveFile::lockTimeoutMs();
        // Longer than the 300 ms of the first row, so that restore gets through, and short enough
        // that the second row soon gives up. The old value is put back below because the setting
        // outlives the test.
        ArchiveFile::setLockTimeoutMs(1500);
        // For -1 the thread ends at once and fd is closed further down. No check may stand between
        // here and join(): a failing one would return, and destroying a thread not yet joined
        // terminates the program.
        std::thread other([fd, heldMs] {
            if (heldMs >= 0) {
                QThread::msleep(heldMs);
                ::close(fd);
            }
        });
        // The restore makes a copy of the present state first, and a minute's difference gives it
        // a name of its own.
        Clock::setFixed(Clock::now().addSecs(60));
        const Backup::Result r = Backup::restore(made.path, m_backups.path());
        other.join();
        if (heldMs < 0)
            ::close(fd);
        ArchiveFile::setLockTimeoutMs(savedTimeout);
        QCOMPARE(r.ok, restored);
        if (restored) {
            QCOMPARE(filesUnder(shop.path()), original);
        } else {
            QCOMPARE(r.message,
                     QStringLiteral("Ripristino non eseguito: l'archivio Archivio_Appuntamenti.pro è in uso su "
                                    "un'altra postazione. Chiudere Cucivo sulle altre postazioni e riprovare. "
                                    "Non è stato modificato nulla."));
            QCOMPARE(filesUnder(shop.path()), changed);
            // A restore that gave up must also have removed the working files or folders it made
            // inside the shop.
            for (const QString &name : namesIn(shop.path()))
                QVERIFY2(!name.startsWith(".cucivo-ripristino-"), qPrintable(name));
        }
    }

    void restorePutsEveryFileBackByteForByte()
    {
        TempProgramFolder shop;
        fillShop(shop.path());
        const auto original = filesUnder(shop.path());
        const Backup::Result made = backupTo(m_backups.path());
        QVERIFY(made.ok);

        // The shop works on: a card saved over, a client and her services added, an
        // attachment replaced and one added, an archive cut mid-record.
        writeFile(shop.filePath("Clienti.pro"), records("c", 2, clientSize) + records("new", 2, clientSize));
        writeFile(shop.filePath("Servizi_Cliente_4.pro"), records("s4", 2, serviceSize));
        writeFile(shop.filePath("Documenti_Allegati/foto/misure.jpg"), "other");
        writeFile(shop.filePath("Documenti_Allegati/nuovo.pdf"), "new");
        writeFile(shop.filePath("Archivio_Appuntamenti.pro"), records("a", 5, appointmentSize) + "torn");
        const auto changed = filesUnder(shop.path());

        Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(18, 0, 0)));
        const Backup::Result restored = Backup::restore(made.path, m_backups.path());
        QVERIFY2(restored.ok, qPrintable(restored.message));
        // The snapshots hold whole trees, so this also shows that the files added since the copy,
        // Servizi_Cliente_4.pro and nuovo.pdf, are gone again, and that Clienti.xls, which no copy
        // holds, was left alone.
        QCOMPARE(filesUnder(shop.path()), original);
        QCOMPARE(QFileInfo(restored.preRestoreCopy).fileName(),
                 QStringLiteral("Cucivo-copia-2026-03-14-180000-prima-del-ripristino.zip"));
        QVERIFY(restored.message.contains("Lo stato di prima è nella copia"));

        // The copy of the state before is itself good and puts that state back (less
        // the torn tail, which is no record).
        QVERIFY(Backup::verify(restored.preRestoreCopy).ok);
        // Going back makes a copy of the present state as well, and the later time keeps its name
        // from meeting the 18:00 one.
        Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(18, 5, 0)));
        const Backup::Result back = Backup::restore(restored.preRestoreCopy, m_backups.path());
        QVERIFY2(back.ok, qPrintable(back.message));
        auto expected = changed;
        // "torn" is 4 bytes. Apart from them the shop should be back exactly as it was before the
        // first restore.
        expected["Archivio_Appuntamenti.pro"].chop(4);
        QCOMPARE(filesUnder(shop.path()), expected);
    }

    void retentionOver400DaysKeepsDailyWeeklyMonthly()
    {
        TempProgramFolder shop;
        // A single client keeps 400 backups quick.
        writeFile(shop.filePath("Clienti.pro"), records("c", 1, clientSize));
        const QDate first(2025, 1, 1);
        // Day 0 is 1 January 2025 and day 399 is 4 February 2026, with one backup a day at ten.
        // Old copies are pruned as part of those backups; the test does not ask for it separately.
        for (int day = 0; day < 400; ++day) {
            Clock::setFixed(QDateTime(first.addDays(day), QTime(10, 0, 0)));
            const Backup::Result made = backupTo(m_backups.path());
            QVERIFY2(made.ok, qPrintable(made.message));
        }
        // What remains of 400 copies is 19. The seven latest days run from 29 January to 4
        // February; the Sundays 18 and 25 January stand for earlier weeks; the last days of March
        // to December 2025 stand for their months. 31 January and Sunday 1 February are already
        // among the seven days.
        QStringList expected;
        for (const char *d :
             {"2025-03-31", "2025-04-30", "2025-05-31", "2025-06-30", "2025-07-31", "2025-08-31", "2025-09-30",
              "2025-10-31", "2025-11-30", "2025-12-31", "2026-01-18", "2026-01-25", "2026-01-29", "2026-01-30",
              "2026-01-31", "2026-02-01", "2026-02-02", "2026-02-03", "2026-02-04"})
            expected << QStringLiteral("Cucivo-copia-%1-100000.zip").arg(QLatin1String(d));
        // A dot sorts before the letters, so the lock file comes first in namesIn.
        expected.prepend(".cucivo-copie.lock");
        QCOMPARE(namesIn(m_backups.path()), expected);

        // A failed backup deletes nothing, though the next day would have pruned.
        rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit tight = saved;
        // Stands in for a full disk: writing past 1000 bytes of a file fails. Just the soft limit
        // is lowered, because a process may raise that again up to the hard one.
        tight.rlim_cur = 1000;
        Clock::setFixed(QDateTime(QDate(2026, 2, 5), QTime(10, 0, 0)));
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
        const Backup::Result full = backupTo(m_backups.path());
        // Lifted before the result is checked. A failing check returns at once and would leave the
        // whole process with the tight limit.
        setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY(!full.ok);
        QVERIFY2(full.message.contains("spazio esaurito"), qPrintable(full.message));
        QCOMPARE(namesIn(m_backups.path()), expected);
    }

    void unreachableOrReadOnlyFolderIsSaidAndTheShopUntouched_data()
    {
        // The words in capitals stand for places known only at run time, and the test swaps them
        // for real paths. "create" becomes the option to make a missing folder and is off in these
        // rows.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("create");
        QTest::addColumn<QString>("said");
        QTest::newRow("unplugged stick") << "/media/nobody/CHIAVETTA/copie" << false << "non è raggiungibile";
        QTest::newRow("a file, not a folder") << "FILE" << false << "non è una cartella";
        QTest::newRow("read-only folder") << "READONLY" << false << "non è permesso scrivere";
        QTest::newRow("full disk") << "FULL" << false << "spazio esaurito";
    }
    void unreachableOrReadOnlyFolderIsSaidAndTheShopUntouched()
    {
        QFETCH(QString, folder);
        QFETCH(bool, create);
        QFETCH(QString, said);
        TempProgramFolder shop;
        fillShop(shop.path());
        // Clienti.xls is an ordinary file that fillShop has already made, so it serves as a folder
        // that is not one.
        if (folder == "FILE")
            folder = shop.filePath("Clienti.xls");
        if (folder == "READONLY") {
            // Modes stop everybody but root; nobody writes into /sys.
            folder = m_backups.filePath("sola lettura");
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            if (geteuid() == 0)
                folder = "/sys";
        }
        // Noted before the next line overwrites the word with a real path.
        const bool full = folder == "FULL";
        if (full)
            folder = m_backups.path();
        const auto before = filesUnder(shop.path());
        Backup::Options o;
        o.folder = folder;
        o.createFolder = create;
        rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit tight = saved;
        // The appointments alone are 5 * 1265 = 6325 bytes before packing.
        tight.rlim_cur = 5000; // the first archive does not fit any more
        if (full)
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
        const Backup::Result r = Backup::makeBackup(o);
        // Harmless in the other rows, where it sets the limit already in force. It stands before
        // the checks so that a failing one cannot skip it.
        setrlimit(RLIMIT_FSIZE, &saved);
        // The copy that ran out of space must leave no unfinished file behind, just the lock.
        if (full)
            QCOMPARE(namesIn(folder), QStringList{".cucivo-copie.lock"});
        QVERIFY(!r.ok);
        QVERIFY2(r.message.startsWith("La copia di sicurezza non è riuscita: "), qPrintable(r.message));
        QVERIFY2(r.message.contains(said), qPrintable(r.message));
        QCOMPARE(filesUnder(shop.path()), before);
        // A missing stick must be reported. Making its path would put the copy on the machine's
        // own disk.
        QVERIFY(!QFileInfo::exists("/media/nobody/CHIAVETTA"));
    }

    void aShopOnAnUnreachableDatabaseServerIsNeitherCopiedNorRestored()
    {
        // Its archives are not in the folder: a copy of the folder alone would be
        // reported good while holding none of them.
        TempProgramFolder shop;
        fillShop(shop.path());
        // Made while the archives are still files in the folder, so there is a good copy whose
        // restore can be tried afterwards.
        const Backup::Result earlier = backupTo(m_backups.path());
        QVERIFY(earlier.ok);
        // A host that starts with a slash is, for PostgreSQL's client library, the directory of a
        // local socket. This one does not exist, so the connection fails without needing a server
        // or the network.
        writeFile(shop.filePath("Archivi.ini"),
                  "motore = postgresql\nconnessione = host=" + shop.path().toUtf8()
                      + "/nessun-server dbname=sartoria user=negozio sslmode=disable\n");
        const auto before = filesUnder(shop.path());
        Clock::setFixed(Clock::now().addSecs(60));

        const Backup::Result made = backupTo(m_backups.path());
        QVERIFY(!made.ok);
        QVERIFY2(made.message.contains("il server PostgreSQL degli archivi non risponde"), qPrintable(made.message));
        // The chosen copy is good. What stops the restore is the copy of the present state, which
        // it has to make first and which needs the server.
        const Backup::Result restored = Backup::restore(earlier.path, m_backups.path());
        QVERIFY(!restored.ok);
        QVERIFY2(restored.message.startsWith("Ripristino non eseguito: prima di ripristinare serve una copia dello "
                                             "stato attuale, ma la copia di sicurezza non è riuscita: il server "
                                             "PostgreSQL degli archivi non risponde"),
                 qPrintable(restored.message));
        QCOMPARE(filesUnder(shop.path()), before);
        // Neither the failed backup nor the failed restore may add a copy to the list.
        QCOMPARE(Backup::listCopies(m_backups.path()).size(), 1);
    }

    void defaultFolderIsMadeOnFirstUse()
    {
        TempProgramFolder shop;
        fillShop(shop.path());
        Backup::Options o;
        // Both levels are missing, so the option has to create the parent as well.
        o.folder = m_backups.filePath("Documenti/Cucivo copie");
        o.createFolder = true;
        const Backup::Result r = Backup::makeBackup(o);
        QVERIFY2(r.ok, qPrintable(r.message));
        QVERIFY(QFileInfo(r.path).isFile());
        QVERIFY(BackupSettings::defaultFolder().endsWith("/Cucivo copie"));
        // Copies kept inside the shop's folder would be lost together with it.
        QVERIFY(!BackupSettings::defaultFolder().startsWith(shop.path()));
    }

    void copyDuringWritesHoldsOnlyWrittenRecords()
    {
        TempProgramFolder shop;
        fillShop(shop.path());
        QMultiHash<QString, QString> written; // "file index" -> sha of a record written there
        // The records present before the writer starts count as written too. This relies on
        // records("c", 3, ...) being the bytes of c0, c1 and c2 one after another.
        for (int i = 0; i < 3; ++i)
            written.insert(QStringLiteral("Clienti.pro %1").arg(i),
                           sha(bytesOf(QStringLiteral("c%1").arg(i), clientSize)));
        for (int i = 0; i < 4; ++i)
            written.insert(QStringLiteral("Servizi_Cliente_1.pro %1").arg(i),
                           sha(bytesOf(QStringLiteral("s%1").arg(i), serviceSize)));

        QProcess writer;
        // Starts this same program again; main sees --writer and runs 1500 rounds in place of the
        // tests. A second process makes the file locks work as they do between workstations.
        writer.start(QCoreApplication::applicationFilePath(), {"--writer", shop.path(), "1500"});
        QVERIFY(writer.waitForReadyRead(-1));
        QStringList copies;
        // Goes on while the writer works and in any case until there are two copies, in case the
        // writer finishes very early.
        while (writer.state() != QProcess::NotRunning || copies.size() < 2) {
            // Names are exact to the second, so the number of copies so far is added as seconds:
            // 09:00:00, 09:00:01 and so on.
            Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(9, 0, 0)).addSecs(copies.size()));
            Backup::Options o;
            o.folder = m_backups.path();
            o.applyRetention = false; // every copy of the run stays to be looked at
            const Backup::Result made = Backup::makeBackup(o);
            QVERIFY2(made.ok, qPrintable(made.message));
            copies << made.path;
            // No event loop runs here, so this zero wait is what lets QProcess take in the output
            // and notice that the writer has ended. Without it state() would stay at Running.
            writer.waitForFinished(0);
        }
        QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer.exitCode(), 0);
        // Read after the writer has ended, so the list of hashes is complete before a copy is
        // judged by it. The greeting and the empty piece after the last newline do not have three
        // parts and are passed over.
        for (const QByteArray &line : writer.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 3)
                written.insert(QString::fromLatin1(parts[0] + ' ' + parts[1]), QString::fromLatin1(parts[2]));
        }

        // Each copy put into an empty shop: whole records, each one a record written.
        int servicesSeen = 0;
        for (const QString &copy : copies) {
            // The new temporary folder becomes the program folder, so the restore goes there and
            // not into the shop that was written to. The second folder takes the copy of the empty
            // state.
            TempProgramFolder other;
            QTemporaryDir otherBackups;
            const Backup::Result r = Backup::restore(copy, otherBackups.path());
            QVERIFY2(r.ok, qPrintable(r.message));
            for (const QString &name : {QStringLiteral("Clienti.pro"), QStringLiteral("Servizi_Cliente_1.pro")}) {
                const QByteArray bytes = other.readFile(name);
                const int size = name == "Clienti.pro" ? clientSize : serviceSize;
                QCOMPARE(bytes.size() % size, 0);
                // A slot may hold any version ever written to it, since the copy was taken at an
                // unknown moment. Bytes from two versions, or half a record, would match none of
                // the hashes.
                for (int i = 0; i < bytes.size() / size; ++i)
                    QVERIFY2(written.contains(QStringLiteral("%1 %2").arg(name).arg(i),
                                              sha(bytes.mid(qsizetype(i) * size, size))),
                             qPrintable(QStringLiteral("%1 record %2 was never written").arg(name).arg(i + 1)));
                if (name != "Clienti.pro")
                    servicesSeen = qMax(servicesSeen, int(bytes.size() / size));
            }
        }
        // The shop began with 4 services, so more than 4 shows that some copy was taken after an
        // append. Otherwise the test could pass with copies that missed the writing altogether.
        QVERIFY(servicesSeen > 4); // the copies did see the writer's work
    }

    void killedBackupsNeverLeaveABadCopyAndTheirLeftoversGo()
    {
        TempProgramFolder shop;
        fillShop(shop.path());
        // The size makes a backup last long enough to be struck in the middle.
        writeFile(shop.filePath("Clienti.pro"), records("big", 2000, clientSize)); // about 8.5 MB
        for (int k = 0; k < 100; ++k)
            writeFile(shop.filePath(QStringLiteral("Documenti_Allegati/scansione %1.jpg").arg(k)),
                      bytesOf(QStringLiteral("scan%1").arg(k), 30000));
        // How long one takes here, so the strikes spread over the whole of it.
        QElapsedTimer timer;
        timer.start();
        QVERIFY(backupTo(m_backups.path()).ok);
        const qint64 oneMs = timer.elapsed();
        // The timing copy is cleared away so that the rounds start from an empty folder.
        QDir(m_backups.path()).removeRecursively();
        QDir().mkpath(m_backups.path());

        constexpr int rounds = 16;
        int struckMidway = 0;
        for (int round = 0; round < rounds; ++round) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {"--backup-child", shop.path(), m_backups.path()});
            QVERIFY(child.waitForStarted(-1));
            // Strike once the backup has begun writing, at a moment further on each round.
            while (child.state() == QProcess::Running
                   && !namesIn(m_backups.path()).join(' ').contains(".Cucivo-copia-"))
                QThread::usleep(200);
            // With a backup of 160 ms, round 8 of 16 waits 160000 * 8 / 16 = 80000 microseconds
            // plus a random part below 20000. The random part keeps the strikes from landing on
            // the same steps in each run.
            const qint64 delayUs = oneMs * 1000 * round / rounds + QRandomGenerator::global()->bounded(20000);
            QThread::usleep(static_cast<unsigned long>(delayUs));
            ::kill(pid_t(child.processId()), SIGKILL);
            child.waitForFinished(-1);
            // A copy is written under a name with a leading dot and takes its final name when
            // done. A dotted name still there after the kill means the backup was struck before
            // its end.
            if (namesIn(m_backups.path()).join(' ').contains(".Cucivo-copia-"))
                ++struckMidway;
            // Never a copy under its final name that fails its check.
            for (const Backup::CopyInfo &c : Backup::listCopies(m_backups.path()))
                QVERIFY2(Backup::verify(c.path).ok, qPrintable(c.path));
            Clock::setFixed(Clock::now().addSecs(1));
        }
        // Had the kills come too late each time, the checks above would have proved nothing.
        QVERIFY2(struckMidway > 0, "no round struck during a backup");
        // The next run clears what the killed ones left.
        const Backup::Result made = backupTo(m_backups.path());
        QVERIFY2(made.ok, qPrintable(made.message));
        // After a complete run the folder may hold the lock and finished copies, so a leftover
        // with a dotted name fails here.
        for (const QString &name : namesIn(m_backups.path()))
            QVERIFY2(name == ".cucivo-copie.lock" || Backup::isCopyFileName(name), qPrintable(name));
        for (const Backup::CopyInfo &c : Backup::listCopies(m_backups.path()))
            QVERIFY2(Backup::verify(c.path).ok, qPrintable(c.path));
    }

    void commandLine_data()
    {
        // BACKUPS, GOOD and BAD are replaced in the test by real paths. The statuses are 0 for
        // done, 1 for a backup or check that failed, and 2 for a command line that makes no sense.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::newRow("backup to a folder")
            << QStringList{"--backup", "--to", "BACKUPS"} << 0 << "Copia di sicurezza eseguita: ";
        QTest::newRow("backup to the chosen folder") << QStringList{"--backup"} << 0 << "Clienti.pro: 3 schede";
        QTest::newRow("backup to a missing folder")
            << QStringList{"--backup", "--to", "BACKUPS/manca"} << 1 << "non è raggiungibile";
        QTest::newRow("verify a good copy") << QStringList{"--verify", "GOOD"} << 0 << "è integra: 6 file controllati";
        QTest::newRow("verify a damaged copy") << QStringList{"--verify", "BAD"} << 1 << "non supera il controllo";
        QTest::newRow("verify a missing file") << QStringList{"--verify", "BACKUPS/nessuna.zip"} << 1 << "non esiste";
        QTest::newRow("unknown option") << QStringList{"--copia"} << 2 << "opzione sconosciuta: copia";
        QTest::newRow("verify without a file") << QStringList{"--verify"} << 2 << "manca il valore";
        QTest::newRow("to without backup") << QStringList{"--to", "BACKUPS"} << 2 << "--to si usa solo con --backup";
        QTest::newRow("stray argument") << QStringList{"--backup", "adesso"} << 2 << "argomento non previsto: adesso";
        QTest::newRow("help") << QStringList{"--help"} << 0
                              << "Uso: cucivo [--shop-folder CARTELLA] [--backup [--to CARTELLA]";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "Cucivo 1.0";
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, said);
        TempProgramFolder shop;
        fillShop(shop.path());
        // This is the folder that --backup without --to must use. It has to exist, because the
        // command line reports a missing folder and does not make it.
        BackupSettings::setFolder(m_backups.filePath("scelta"));
        QDir().mkpath(m_backups.filePath("scelta"));
        const Backup::Result good = backupTo(m_backups.path());
        QVERIFY(good.ok);
        const QString bad = m_backups.filePath("rovinata.zip");
        QFile::copy(good.path, bad);
        // Without its last 10 bytes the file is no longer the copy that was sealed. The good one
        // stays beside it for the rows that need it.
        QFile::resize(bad, QFileInfo(bad).size() - 10);
        // A backup made by the command would otherwise have the same name as the good copy.
        Clock::setFixed(Clock::now().addSecs(60));
        for (QString &a : arguments)
            a.replace("BACKUPS", m_backups.path()).replace("GOOD", good.path).replace("BAD", bad);

        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        QCOMPARE(CommandLine::run(QStringList{"cucivo"} + arguments, outStream, errStream), status);
        // Both streams are searched together, since the rows expect some texts among the results
        // and others among the errors.
        QVERIFY2((out + err).contains(said), qPrintable(out + err));
        // One copy in the chosen folder shows that the command went there and not to the folder of
        // the good copy. The stored time is 09:30:05 plus the 60 seconds added above.
        if (arguments == QStringList{"--backup"}) {
            QCOMPARE(Backup::listCopies(m_backups.filePath("scelta")).size(), 1);
            QCOMPARE(BackupSettings::lastGoodBackup(), QDateTime(QDate(2026, 3, 14), QTime(9, 31, 5)));
        }
    }
};

// The program has three roles. The concurrency and kill tests start it again with a mode and two
// arguments, four with the program's name, and those runs must branch off before Qt Test reads the
// command line. Any other call runs the tests, and their result is the exit code.
int main(int argc, char **argv)
{
    std::signal(SIGXFSZ, SIG_IGN); // as the program does: a write past the limit fails, it does not kill
    if (argc == 4 && qstrcmp(argv[1], "--writer") == 0) {
        QCoreApplication app(argc, argv);
        return runWriter(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    }
    if (argc == 4 && qstrcmp(argv[1], "--backup-child") == 0) {
        QCoreApplication app(argc, argv);
        return runBackupChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    TestBackup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_core_backup.moc"
