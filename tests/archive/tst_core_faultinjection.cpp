// Every call through which a save changes a file, made to fail in turn: each write,
// sync, close, rename and open of an append, a save over a record, an export, a
// password change, a backup and a restore, with EIO, with ENOSPC, and (for writes) with
// a short write on a disk that then is full. Whatever fails, what is reported is true:
// a failure leaves the old state, a success the new one, never a mix; the archive's
// count stays right and the next append lands on a record boundary; no temporary file
// remains; the copies made before stay good.
#include "FolderFiles.h"
#include "TestSupport.h"

#include "access/Crypt.h"
#include "access/PasswordStore.h"
#include "archive/ArchiveFile.h"
#include "archive/ClientRecord.h"
#include "archive/FileCalls.h"
#include "backup/Backup.h"
#include "common/Clock.h"
#include "common/SpreadsheetExport.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>

#include <memory>

namespace {
enum class Operation { Append, SaveOver, Export, PasswordChange, Backup, Restore };

const QString archive = QStringLiteral("Clienti.pro");
const QString exportName = QStringLiteral("Prova.xls");
const QString store = QStringLiteral("unins000.dll");

// Each field tells the version of its record, so a record half old, half new shows.
QByteArray client(int version)
{
    Record r(ClientRecord::layout());
    for (int k = 0; k < ClientRecord::FieldCount; ++k)
        r.setText(k,
                  QStringLiteral("V%1 F%2 ").arg(version).arg(k)
                      + QString(ClientRecord::layout().field(k).capacity, u'x'));
    return r.bytes();
}

ExportDescription small()
{
    return {
        exportName, QStringLiteral("<x:Name>Prova</x:Name>"), {{QStringLiteral("A"), 100}, {QStringLiteral("B"), 100}}};
}

ExportGrid grid(const QString &name)
{
    ExportGrid rows;
    for (int i = 0; i < 40; ++i)
        rows.append({QString::number(i), name, QStringLiteral("Città %1").arg(i)});
    return rows;
}

const QByteArray oldStore = "[Altro]\r\nk=v\r\n[Accesso]\r\nValore="
    + Crypt::Scramble(QStringLiteral("CUCIVO")).toLatin1() + "\r\n";

// The new password's hash, made once: the table changes the store, not the hashing.
QString newHash()
{
    static const QString hash = [] {
        char out[crypto_pwhash_STRBYTES];
        if (sodium_init() < 0
            || crypto_pwhash_str(out, "AGO E FILO", 10, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                 crypto_pwhash_MEMLIMIT_INTERACTIVE)
                != 0)
            return QString();
        return QString::fromLatin1(out);
    }();
    return hash;
}

// The backup and restore rows: a copies folder with one good copy made the day before,
// and the shop as it was then and as it is now.
std::unique_ptr<QTemporaryDir> copies;
QString earlierCopy;
QMap<QString, QByteArray> shopThen;
QMap<QString, QByteArray> shopNow;
const QDateTime dayBefore(QDate(2026, 3, 2), QTime(9, 0, 0));
const QDateTime today(QDate(2026, 3, 3), QTime(9, 0, 0));

void prepareCopies(Operation op, const TempProgramFolder &folder)
{
    QDir().mkpath(folder.filePath(QStringLiteral("Documenti_Allegati")));
    folder.writeFile(archive, client(1) + client(2) + client(3));
    folder.writeFile(store, oldStore);
    folder.writeFile(QStringLiteral("Documenti_Allegati/misure.pdf"), QByteArray(3000, 'm'));
    copies = std::make_unique<QTemporaryDir>();
    Clock::setFixed(dayBefore);
    Backup::Options o;
    o.folder = copies->path();
    const Backup::Result made = Backup::makeBackup(o);
    earlierCopy = made.path;
    QVERIFY2(made.ok, qPrintable(made.message));
    shopThen = filesUnder(folder.path());
    if (op == Operation::Restore) {
        folder.writeFile(archive, client(1) + client(20) + client(3) + client(4));
        folder.writeFile(store, oldStore + "[Nuova]\r\n");
        folder.writeFile(QStringLiteral("Documenti_Allegati/misure.pdf"), "nuove misure");
        folder.writeFile(QStringLiteral("Documenti_Allegati/ricevuta.pdf"), "ricevuta");
    }
    shopNow = filesUnder(folder.path());
    Clock::setFixed(today);
}

void prepare(Operation op, const TempProgramFolder &folder)
{
    switch (op) {
    case Operation::Backup:
    case Operation::Restore:
        prepareCopies(op, folder);
        break;
    case Operation::Append:
    case Operation::SaveOver:
        folder.writeFile(archive, client(1) + client(2) + client(3));
        break;
    case Operation::Export:
        folder.writeFile(exportName, SpreadsheetExport::fileBytes(small(), grid(QStringLiteral("Vecchio"))));
        break;
    case Operation::PasswordChange:
        folder.writeFile(store, oldStore);
        break;
    }
}

// Runs the operation as a screen would; true when it reported success.
bool run(Operation op)
{
    try {
        switch (op) {
        case Operation::Append: {
            ArchiveFile f(archive, ClientRecord::Size);
            f.append(client(4));
            f.close();
            break;
        }
        case Operation::SaveOver: {
            ArchiveFile f(archive, ClientRecord::Size);
            f.write(1, client(20));
            f.close();
            break;
        }
        case Operation::Export:
            SpreadsheetExport::writeExportFile(small(), grid(QStringLiteral("Nuovo")));
            break;
        case Operation::PasswordChange:
            PasswordStore::writeValue(newHash());
            break;
        case Operation::Backup: {
            Backup::Options o;
            o.folder = copies->path();
            return Backup::makeBackup(o).ok;
        }
        case Operation::Restore:
            return Backup::restore(earlierCopy, copies->path()).ok;
        }
    } catch (const ArchiveError &) {
        return false;
    } catch (const SpreadsheetExport::Error &) {
        return false;
    } catch (const StoreError &) {
        return false;
    }
    return true;
}

QList<FileCalls::Call> callsOf(Operation op)
{
    TempProgramFolder folder;
    prepare(op, folder);
    FileCalls::startCounting();
    const bool ok = run(op);
    const QList<FileCalls::Call> calls = FileCalls::calls();
    FileCalls::stop();
    return ok ? calls : QList<FileCalls::Call>();
}

const char *opName(Operation op)
{
    switch (op) {
    case Operation::Append:
        return "append";
    case Operation::SaveOver:
        return "save over";
    case Operation::Export:
        return "export";
    case Operation::PasswordChange:
        return "password change";
    case Operation::Backup:
        return "backup";
    case Operation::Restore:
        return "restore";
    }
    return "";
}
} // namespace

Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(FileCalls::Fault)
Q_DECLARE_METATYPE(FileCalls::Call)

class FaultInjectionTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(!newHash().isEmpty()); }
    void everyCallFails_data();
    void everyCallFails();
    void changedPasswordOpensAfterTheFaults();
    void backupAndRestoreWithoutFaults();
    void cleanupTestCase() { Clock::reset(); }
};

void FaultInjectionTest::everyCallFails_data()
{
    QTest::addColumn<Operation>("op");
    QTest::addColumn<int>("at");
    QTest::addColumn<FileCalls::Call>("call");
    QTest::addColumn<FileCalls::Fault>("fault");
    QTest::addColumn<bool>("afterRename"); // the new file is already in place
    for (Operation op : {Operation::Append, Operation::SaveOver, Operation::Export, Operation::PasswordChange,
                         Operation::Backup, Operation::Restore}) {
        const QList<FileCalls::Call> calls = callsOf(op);
        QVERIFY2(calls.size() >= 3, opName(op));
        bool renamed = false;
        for (int i = 0; i < calls.size(); ++i) {
            const FileCalls::Call call = calls[i];
            QList<std::pair<FileCalls::Fault, const char *>> faults{{FileCalls::Fault::Eio, "EIO"},
                                                                    {FileCalls::Fault::Enospc, "ENOSPC"}};
            if (FileCalls::isWrite(call))
                faults.append({FileCalls::Fault::ShortWrite, "short write"});
            for (const auto &[fault, faultName] : faults)
                QTest::addRow("%s, call %d (%s), %s", opName(op), i + 1, FileCalls::name(call), faultName)
                    << op << i + 1 << call << fault << renamed;
            renamed = renamed || call == FileCalls::Call::Rename;
        }
    }
}

void FaultInjectionTest::everyCallFails()
{
    QFETCH(Operation, op);
    QFETCH(int, at);
    QFETCH(FileCalls::Call, call);
    QFETCH(FileCalls::Fault, fault);
    QFETCH(bool, afterRename);

    TempProgramFolder folder;
    prepare(op, folder);
    FileCalls::injectFault(at, fault);
    const bool reported = !run(op);
    const QList<FileCalls::Call> made = FileCalls::calls();
    FileCalls::stop();
    QVERIFY2(made.size() >= at && made[at - 1] == call, "the fault hit another call than counted");

    // Every failure is reported, but the close that only releases an archive whose
    // writes were all synced: that one cannot change what is on the disk.
    const bool archiveOp = op == Operation::Append || op == Operation::SaveOver;
    if (!(archiveOp && call == FileCalls::Call::Close))
        QVERIFY(reported);

    switch (op) {
    case Operation::Append:
    case Operation::SaveOver: {
        ArchiveFile f(archive, ClientRecord::Size);
        const qint64 count = f.count();
        QCOMPARE(folder.fileSize(archive), count * ClientRecord::Size);
        QCOMPARE(count, op == Operation::Append && !reported ? 4 : 3);
        QCOMPARE(f.read(0), client(1));
        QCOMPARE(f.read(1), op == Operation::SaveOver && !reported ? client(20) : client(2));
        QCOMPARE(f.read(2), client(3));
        if (count == 4)
            QCOMPARE(f.read(3), client(4));
        QCOMPARE(f.append(client(9)), count + 1);
        QCOMPARE(folder.fileSize(archive), (count + 1) * ClientRecord::Size);
        QCOMPARE(f.read(count), client(9));
        f.close();
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{archive});
        break;
    }
    case Operation::Export: {
        const QByteArray now = folder.readFile(exportName);
        // Reported or not, the file in place is whole: the old one, or the new one once renamed.
        const bool isNew = now == SpreadsheetExport::fileBytes(small(), grid(QStringLiteral("Nuovo")));
        QVERIFY(isNew || now == SpreadsheetExport::fileBytes(small(), grid(QStringLiteral("Vecchio"))));
        QCOMPARE(isNew, afterRename);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{exportName});
        break;
    }
    case Operation::PasswordChange: {
        // Exactly one of the two passwords is in force, and it is the one reported.
        const QString value = PasswordStore::readValue();
        QCOMPARE(value, reported ? Crypt::Scramble(QStringLiteral("CUCIVO")) : newHash());
        QCOMPARE(folder.readFile(store).startsWith("[Altro]\r\nk=v\r\n[Accesso]\r\nValore="), true);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{store});
        break;
    }
    case Operation::Backup:
    case Operation::Restore: {
        QVERIFY(reported);
        // The shop as it was, to the byte, and no temporary of the restore beside it.
        QCOMPARE(filesUnder(folder.path()), shopNow);
        // The copies: the one of the day before, good, and only copies that pass their check.
        const QStringList names =
            QDir(copies->path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        QVERIFY2(names.contains(QFileInfo(earlierCopy).fileName()), qPrintable(names.join(' ')));
        for (const QString &name : names) {
            if (name == QLatin1String(".cucivo-copie.lock"))
                continue;
            QVERIFY2(Backup::isCopyFileName(name), qPrintable(name));
            QVERIFY2(Backup::verify(copies->filePath(name)).ok, qPrintable(name));
            // A failed backup leaves no copy of its own; a failed restore may keep the copy it made first.
            QVERIFY2(op == Operation::Restore || name == QFileInfo(earlierCopy).fileName(), qPrintable(name));
        }
        break;
    }
    }
}

void FaultInjectionTest::backupAndRestoreWithoutFaults()
{
    // The rows above only hold if the unfaulted runs do what they must.
    for (Operation op : {Operation::Backup, Operation::Restore}) {
        TempProgramFolder folder;
        prepare(op, folder);
        QVERIFY(run(op));
        QCOMPARE(filesUnder(folder.path()), shopThen);
        QCOMPARE(Backup::listCopies(copies->path()).size(), 2);
    }
    Clock::reset();
}

void FaultInjectionTest::changedPasswordOpensAfterTheFaults()
{
    // The whole road once: a failed change keeps the old password working, a change
    // made after it opens with the new one only.
    const QList<FileCalls::Call> calls = callsOf(Operation::PasswordChange);
    TempProgramFolder folder;
    folder.writeFile(store, oldStore);
    const int rename = int(calls.indexOf(FileCalls::Call::Rename));
    QVERIFY(rename >= 0 && rename + 1 < calls.size());
    FileCalls::injectFault(rename + 2, FileCalls::Fault::Eio); // the folder's sync after the rename
    QVERIFY_THROWS_EXCEPTION(StoreError, PasswordStore::setPassword(QStringLiteral("ago e filo")));
    FileCalls::stop();
    QVERIFY(PasswordStore::matches(QStringLiteral("cucivo")));
    QVERIFY(!PasswordStore::matches(QStringLiteral("ago e filo")));

    PasswordStore::setPassword(QStringLiteral("ago e filo"));
    QVERIFY(PasswordStore::matches(QStringLiteral("ago e filo")));
    QVERIFY(!PasswordStore::matches(QStringLiteral("cucivo")));
}

QTEST_GUILESS_MAIN(FaultInjectionTest)
#include "tst_core_faultinjection.moc"
