// The files of the shop's folder on a shared folder: nothing is written through a
// link someone put in a file's place, only regular files are archives, and a write
// killed before its rename leaves nothing behind for long.
#include "TestSupport.h"

#include "access/Crypt.h"
#include "access/PasswordStore.h"
#include "archive/ArchiveFile.h"
#include "archive/ClientRecord.h"
#include "archive/DurableFile.h"
#include "archive/FileCalls.h"
#include "common/SpreadsheetExport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The kinds of file the tests write, each through a different writer in save().
enum class Target { Archive, Export, Store, Attachment };

// The smallest export: one column, and the file name that nameOf() gives for Target::Export. The
// two must stay equal, or the tests would put their links and leftovers beside the wrong file.
ExportDescription small()
{
    return {QStringLiteral("Prova.xls"), QStringLiteral("<x:Name>Prova</x:Name>"), {{QStringLiteral("A"), 100}}};
}

// Paths are relative to the program folder. PasswordStore::writeValue takes no name, so the one
// given here for Target::Store has to match the file it writes.
QString nameOf(Target t)
{
    switch (t) {
    case Target::Archive:
        return QStringLiteral("Clienti.pro");
    case Target::Export:
        return QStringLiteral("Prova.xls");
    case Target::Store:
        return QStringLiteral("unins000.dll");
    case Target::Attachment:
        return QStringLiteral("Documenti_Allegati/foto.jpg");
    }
    return QString();
}

// Saves into the target as the program does; true when it reported success.
bool save(Target t, const TempProgramFolder &folder, const QString &source)
{
    // Three of the writers report failure by throwing, each its own type, while copyInto returns
    // false. Both become a plain false here, so the tests can treat the targets alike. An
    // exception of another type is not caught and fails the test.
    try {
        switch (t) {
        case Target::Archive: {
            ArchiveFile f(nameOf(t), ClientRecord::Size);
            // The record is blank, since these tests look at where the bytes go and not at what
            // they say.
            f.append(Record(ClientRecord::layout()).bytes());
            f.close();
            return true;
        }
        case Target::Export:
            SpreadsheetExport::writeExportFile(small(), {{QString(), QStringLiteral("Rossi")}});
            return true;
        case Target::Store:
            PasswordStore::writeValue(Crypt::Scramble(QStringLiteral("NUOVA")));
            return true;
        case Target::Attachment:
            // Only this case uses source, so callers saving another target may pass an empty
            // string.
            return DurableFiles::copyInto(source, folder.filePath(QStringLiteral("Documenti_Allegati")),
                                          QStringLiteral("foto.jpg"));
        }
    } catch (const ArchiveError &) {
    } catch (const SpreadsheetExport::Error &) {
    } catch (const StoreError &) {
    }
    return false;
}

bool isLink(const QString &path)
{
    // lstat describes the link itself. stat would follow it, and would fail on a dangling one.
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}
} // namespace

// Lets a Target be stored in the test tables' columns. It has to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Target)

class DurableFilesTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs a slot once for each row added by the slot of the same name ending in _data.
    void linkInPlaceIsRefused_data();
    void linkInPlaceIsRefused();
    void linkedAttachmentsFolderIsRefused();
    void onlyRegularFilesAreArchives_data();
    void onlyRegularFilesAreArchives();
    void leftoversOfKilledWritesAreRemoved_data();
    void leftoversOfKilledWritesAreRemoved();
    void newNamesAreSynced_data();
    void newNamesAreSynced();
    void longestNameIsWritten();
};

void DurableFilesTest::linkInPlaceIsRefused_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<bool>("dangling");
    // Two rows for each target, eight in all.
    for (Target t : {Target::Archive, Target::Export, Target::Store, Target::Attachment}) {
        QTest::addRow("%s, link to a file outside", qPrintable(nameOf(t))) << t << false;
        QTest::addRow("%s, dangling link", qPrintable(nameOf(t))) << t << true;
    }
}

void DurableFilesTest::linkInPlaceIsRefused()
{
    QFETCH(Target, target);
    QFETCH(bool, dangling);
    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("victim"));
    // The outside file is a well-formed store with another password, so following the link would
    // yield a usable value. A refusal to read it is then due to the link and not to bad content.
    const QByteArray victimBytes = "[Accesso]\r\nValore=" + Crypt::Scramble(QStringLiteral("ALTRA")).toLatin1()
        + "\r\n";
    // For a dangling link the outside file is never made, and a write through the link would show
    // by creating it.
    if (!dangling) {
        QFile f(victim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(victimBytes);
    }
    TempProgramFolder folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Documenti_Allegati")));
    const QString source = folder.filePath(QStringLiteral("scelto.jpg"));
    folder.writeFile(QStringLiteral("scelto.jpg"), "JPEG");
    // QFile::link takes the file pointed to first and the link's own path second.
    QVERIFY(QFile::link(victim, folder.filePath(nameOf(target))));

    QVERIFY(!save(target, folder, source));
    if (target == Target::Store) {
        // Reading it is refused too: the login never takes a password from elsewhere.
        QVERIFY_THROWS_EXCEPTION(StoreError, PasswordStore::readValue());
    }
    // The link is still there: the refused save neither replaced it with a file nor removed it.
    QVERIFY(isLink(folder.filePath(nameOf(target))));
    if (dangling) {
        QVERIFY(!QFile::exists(victim));
    } else {
        QFile f(victim);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), victimBytes);
    }
    // Counts what lies in the outside folder, hidden and special files included, so a temporary
    // file written beside the link's destination would be noticed too.
    QCOMPARE(QDir(outside.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), dangling ? 0 : 1);
}

void DurableFilesTest::linkedAttachmentsFolderIsRefused()
{
    QTemporaryDir outside;
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("scelto.jpg"), "JPEG");
    // Here the link is the folder and not the file in it, so a check of the last part of the path
    // alone would miss it.
    QVERIFY(QFile::link(outside.path(), folder.filePath(QStringLiteral("Documenti_Allegati"))));
    QVERIFY(!save(Target::Attachment, folder, folder.filePath(QStringLiteral("scelto.jpg"))));
    QVERIFY(QDir(outside.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());

    // A FIFO or a device chosen as the file to attach is no file to copy.
    TempProgramFolder other;
    QVERIFY(QDir(other.path()).mkpath(QStringLiteral("Documenti_Allegati")));
    QCOMPARE(::mkfifo(QFile::encodeName(other.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
    ::alarm(30); // a hang ends the test instead of the suite
    // Opening a FIFO for reading normally waits for a writer, and none comes.
    QVERIFY(!save(Target::Attachment, other, other.filePath(QStringLiteral("fifo"))));
    // This device never reaches an end, so a copy that read until the end of the file would not
    // finish.
    QVERIFY(!save(Target::Attachment, other, QStringLiteral("/dev/zero")));
    ::alarm(0);
    // An ordinary file attached to the same folder succeeds, which shows that the two refusals
    // came from the source and not from the folder.
    other.writeFile(QStringLiteral("scelto.jpg"), "JPEG");
    QVERIFY(save(Target::Attachment, other, other.filePath(QStringLiteral("scelto.jpg"))));
    QCOMPARE(other.readFile(QStringLiteral("Documenti_Allegati/foto.jpg")), QByteArray("JPEG"));
}

void DurableFilesTest::onlyRegularFilesAreArchives_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to /dev/null") << "null";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("folder") << "folder";
}

void DurableFilesTest::onlyRegularFilesAreArchives()
{
    QFETCH(QString, kind);
    TempProgramFolder folder;
    // ArchiveFile is given the bare name below and finds it in the program folder, which is this
    // temporary one.
    const QString path = folder.filePath(QStringLiteral("Clienti.pro"));
    if (kind == u"null")
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
    else if (kind == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Clienti.pro")));
    ::alarm(30);
    // The append that would report position 1 and keep nothing is an access failure.
    QVERIFY_THROWS_EXCEPTION(ArchiveError, ArchiveFile(QStringLiteral("Clienti.pro"), ClientRecord::Size));
    ::alarm(0);
}

void DurableFilesTest::leftoversOfKilledWritesAreRemoved_data()
{
    QTest::addColumn<Target>("target");
    QTest::newRow("export") << Target::Export;
    QTest::newRow("store") << Target::Store;
}

void DurableFilesTest::leftoversOfKilledWritesAreRemoved()
{
    QFETCH(Target, target);
    TempProgramFolder folder;
    const QString name = nameOf(target);
    if (target == Target::Store)
        folder.writeFile(name, "[Accesso]\r\nValore=" + Crypt::Scramble(QStringLiteral("CUCIVO")).toLatin1() + "\r\n");
    // Two complete files a kill left between the temporary file and the rename.
    folder.writeFile(name + QStringLiteral(".AbC123"), "complete");
    // Temporary names add a dot and six letters or digits to the final name, and both leftovers
    // fit that form.
    folder.writeFile(name + QStringLiteral(".zz9Yx0"), "complete");
    // Names that are not this program's temporary names, and one still being written
    // by another workstation (it holds its lock), stay.
    const QStringList kept{name + QStringLiteral(".bak"), name + QStringLiteral(".AbC12"),
                           name + QStringLiteral(".AbC1234"), QStringLiteral("Altro.xls.AbC123")};
    // Near misses: suffixes of three, five and seven characters, and a proper six-character suffix
    // on another file's name. A looser match would delete a user's file.
    for (const QString &k : kept)
        folder.writeFile(k, "user's");
    // This name does fit the temporary form, so only the lock keeps it from being removed.
    const QString busy = name + QStringLiteral(".Busy01");
    folder.writeFile(busy, "");
    const int fd = ::open(QFile::encodeName(folder.filePath(busy)).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(fd >= 0);
    // The empty braces set the remaining fields to zero. A start and a length of 0 lock the whole
    // file, and this kind of lock requires a process id of 0.
    struct flock fl {
    };
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    // An open file description lock conflicts with other descriptors even inside one process. A
    // classic F_SETLK lock belongs to the process, so the save below, running in this same
    // process, would not see it.
    QCOMPARE(::fcntl(fd, F_OFD_SETLK, &fl), 0);

    // The save has to run while fd is open, since closing it releases the lock.
    QVERIFY(save(target, folder, QString()));
    ::close(fd);
    // Six files should remain: the four near misses, the saved file and the locked one. The two
    // leftovers are gone.
    QStringList expected = kept + QStringList{name, busy};
    expected.sort();
    QStringList now = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    // Both lists are sorted by the same rule, so the order in which the folder is listed does not
    // matter.
    now.sort();
    QCOMPARE(now, expected);
}

void DurableFilesTest::newNamesAreSynced_data()
{
    QTest::addColumn<Target>("target");
    QTest::newRow("new archive") << Target::Archive;
    QTest::newRow("export") << Target::Export;
    QTest::newRow("store") << Target::Store;
}

void DurableFilesTest::newNamesAreSynced()
{
    // A name created or renamed in the folder is synced in the folder too, or a power
    // cut can lose a file whose data was synced.
    QFETCH(Target, target);
    TempProgramFolder folder;
    // Recording covers the save alone. The result is checked only after stop(), because a failing
    // QVERIFY leaves the function at once and would leave the recording on.
    FileCalls::startCounting();
    const bool saved = save(target, folder, QString());
    const QList<FileCalls::Call> calls = FileCalls::calls();
    FileCalls::stop();
    QVERIFY(saved);
    QVERIFY(calls.contains(FileCalls::Call::Sync));
    // The last sync must come after the rename. In Sync, Rename, Sync the positions are 2 and 1,
    // which passes, while Sync, Rename gives 0 and 1 and fails, as the new name was not synced.
    if (target != Target::Archive)
        QVERIFY(calls.lastIndexOf(FileCalls::Call::Sync) > calls.indexOf(FileCalls::Call::Rename));
    // Without a rename indexOf gives -1 and the comparison above would pass for any sync, so its
    // presence is required separately. A new archive is exempt.
    QVERIFY(calls.indexOf(FileCalls::Call::Rename) != -1 || target == Target::Archive);

    // An archive that already exists is opened without touching the folder.
    if (target == Target::Archive) {
        // The second save appends to the archive made by the first, so no name is new and no sync
        // at all is expected.
        FileCalls::startCounting();
        QVERIFY(save(target, folder, QString()));
        const QList<FileCalls::Call> again = FileCalls::calls();
        FileCalls::stop();
        QVERIFY(!again.contains(FileCalls::Call::Sync));
    }
}

void DurableFilesTest::longestNameIsWritten()
{
    // Its temporary name cannot be the name and seven more characters.
    TempProgramFolder folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Documenti_Allegati")));
    folder.writeFile(QStringLiteral("scelto.jpg"), "JPEG");
    // 255 bytes is the usual limit for one file name on Linux, and each 'a' takes one byte. A dot
    // and six characters more would make 262, which the system refuses.
    const QString longest(255, u'a');
    QVERIFY(DurableFiles::copyInto(folder.filePath(QStringLiteral("scelto.jpg")),
                                   folder.filePath(QStringLiteral("Documenti_Allegati")), longest));
    // The document is the only visible file in the folder, under its full name and not a shortened
    // one.
    QCOMPARE(QDir(folder.filePath(QStringLiteral("Documenti_Allegati"))).entryList(QDir::Files), QStringList{longest});
    QCOMPARE(folder.readFile(QStringLiteral("Documenti_Allegati/") + longest), QByteArray("JPEG"));
}

// The moc output is included below because the Q_OBJECT class is defined in a source file and not
// in a header.
QTEST_GUILESS_MAIN(DurableFilesTest)
#include "tst_core_durablefiles.moc"
