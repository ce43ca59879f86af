/*
 * Exercises the fixed-size record archives from single bytes up to several processes sharing one
 * file. Field offsets and text encoding are checked in memory first; then ArchiveFile is driven
 * over real files in a temporary program folder, and the results are compared with the raw bytes
 * on disk. Damaged files, refused access and foreign locks are produced on purpose to see which
 * ArchiveError comes back. The executable plays two roles: run normally it is the test, and run
 * with a special argument it is a child process that only appends records.
 */
#include "TestSupport.h"

#include "archive/AppointmentRecord.h"
#include "archive/ArchiveFile.h"
#include "archive/ClientRecord.h"
#include "archive/ServiceRecord.h"
#include "archive/TextField.h"
#include "archive/Windows1252.h"
#include "archive/ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class ArchiveTest : public QObject
{
    Q_OBJECT
private slots:
    void layouts_data();
    void layouts();
    void storeText_data();
    void storeText();
    void loadIgnoresLeftoversAndClampsLength();
    void missingFileIsCreatedEmpty();
    void partialTrailingRecordIsOverwrittenByAppend();
    void overwriteKeepsOtherRecords();
    void readAndWriteOutsideTheArchiveFail();
    void walkCrossesBlockBoundaries();
    void unopenableFileIsAnAccessFailure();
    void garbageAndTruncatedFilesNeverCrash();
    void heldLockIsReportedNotIgnored();
    void twoProcessesAppendingLoseNothing();
    void accessErrorMessageText();
};

// Offsets point at a field's length byte and the capacity leaves that byte out, so a field takes
// capacity + 1 bytes. Nome at 0 with capacity 50 is thus followed by Sesso at 51. These numbers
// are the format on disk: changing one makes existing archives unreadable.
void ArchiveTest::layouts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("capacity");
    // kind 0 client, 1 appointment, 2 service
    QTest::newRow("Nome") << 0 << "Nome" << 0 << 50;
    QTest::newRow("Sesso") << 0 << "Sesso" << 51 << 1;
    QTest::newRow("Prov") << 0 << "Prov" << 307 << 2;
    QTest::newRow("Cel") << 0 << "Cel" << 762 << 30;
    QTest::newRow("Questioni") << 0 << "Questioni" << 793 << 250;
    QTest::newRow("PartitaIva") << 0 << "PartitaIva" << 1089 << 11;
    QTest::newRow("Sarto") << 0 << "Sarto" << 1473 << 50;
    QTest::newRow("File01") << 0 << "File01" << 2779 << 250;
    // The last client field: 4034 + 1 + 250 gives 4285, the full record size.
    QTest::newRow("Desc03") << 0 << "Desc03" << 4034 << 250;
    QTest::newRow("Data") << 1 << "Data" << 0 << 10;
    QTest::newRow("Ora") << 1 << "Ora" << 17 << 5;
    QTest::newRow("Causale") << 1 << "Causale" << 78 << 250;
    QTest::newRow("Luogo") << 1 << "Luogo" << 744 << 250;
    // Importo and Sarto exist in more than one record kind, so their row names carry a suffix to
    // tell failures apart.
    QTest::newRow("Importo app") << 1 << "Importo" << 995 << 15;
    QTest::newRow("Ottemperata") << 1 << "Ottemperata" << 1262 << 2;
    QTest::newRow("Servizi") << 2 << "Servizi" << 17 << 54;
    QTest::newRow("Sarto srv") << 2 << "Sarto" << 72 << 28;
    // 101 + 1 + 15 gives 117, the size of a service record.
    QTest::newRow("Importo srv") << 2 << "Importo" << 101 << 15;
}

static const RecordLayout &layoutOf(int kind)
{
    return kind == 0 ? ClientRecord::layout() : kind == 1 ? AppointmentRecord::layout() : ServiceRecord::layout();
}

void ArchiveTest::layouts()
{
    QFETCH(int, kind);
    QFETCH(QString, field);
    QFETCH(int, offset);
    QFETCH(int, capacity);
    const RecordLayout &l = layoutOf(kind);
    const int i = l.indexOf(field);
    // Must come before field(i), since an unknown name gives no usable index.
    QVERIFY(i >= 0);
    QCOMPARE(l.field(i).offset, offset);
    QCOMPARE(l.field(i).capacity, capacity);
    // The sizes don't depend on the data row; they are simply checked again with each one.
    QCOMPARE(ClientRecord::layout().size(), 4285);
    QCOMPARE(AppointmentRecord::layout().size(), 1265);
    QCOMPARE(ServiceRecord::layout().size(), 117);
    QCOMPARE(ServiceRecord::fileName(12), QStringLiteral("Servizi_Cliente_12.pro"));
}

void ArchiveTest::storeText_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored"); // the bytes after the length byte, up to the length
    QTest::newRow("exact capacity") << 5 << "Rossi" << QByteArray("Rossi");
    // Text that is too long is cut without an error, and the length byte gives the stored length.
    QTest::newRow("one over capacity") << 5 << "Rossis" << QByteArray("Rossi");
    QTest::newRow("blanks around") << 50 << "  Rossi  " << QByteArray("Rossi");
    QTest::newRow("control chars around") << 50 << "\t\nBianchi\r" << QByteArray("Bianchi");
    QTest::newRow("only blanks") << 50 << "     " << QByteArray();
    QTest::newRow("accented in code page") << 50 << QString::fromUtf8("Città è") << QByteArray("Citt\xE0 \xE8");
    QTest::newRow("euro sign") << 15 << QString::fromUtf8("€ 5") << QByteArray("\x80 5");
    // The ó exists in the code page, while the other accented letters fall back to their plain
    // forms. The expected literal is split because a hex escape takes every hex digit after it,
    // and the d would be read as part of it.
    QTest::newRow("best fit accent") << 50 << QString::fromUtf8("Łódź Ā")
                                     << QByteArray("L\xF3"
                                                   "dz A");
    QTest::newRow("no best fit") << 50 << QString::fromUtf8("a中b") << QByteArray("a?b");
    // The emoji is two UTF-16 units but must become a single question mark.
    QTest::newRow("outside basic plane") << 50 << QString::fromUtf8("x😀y") << QByteArray("x?y");
    // Fits a capacity of 2 because capacity counts code page bytes, and ì takes one there, unlike
    // in UTF-8.
    QTest::newRow("done flag") << 2 << QString::fromUtf8("Sì") << QByteArray("S\xEC");
}

void ArchiveTest::storeText()
{
    QFETCH(int, capacity);
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);
    // Filled with a non-zero pattern so that any byte store() leaves untouched shows up below.
    QByteArray field(capacity + 1, '\x55');
    TextField::store(field.data(), capacity, text);
    QCOMPARE(int(uchar(field[0])), stored.size());
    QCOMPARE(field.mid(1, stored.size()), stored);
    // The rest of the field must be zeroed. Storing Rossi with capacity 50 gives the length 5,
    // five letters and 45 zeros.
    QCOMPARE(field.mid(1 + stored.size()), QByteArray(capacity - stored.size(), '\0'));
    // Compared with the decoded bytes and not the original text, since trimming, cutting and
    // replacing characters can lose some of it.
    QCOMPARE(TextField::load(field.constData(), capacity), Windows1252::decode(stored));
}

void ArchiveTest::loadIgnoresLeftoversAndClampsLength()
{
    // A length of 3 followed by eleven bytes, of which only Abc counts. The literal is split so
    // that the A and b aren't taken into the hex escape.
    QByteArray field("\x03"
                     "AbcLEFTOVER",
                     12);
    QCOMPARE(TextField::load(field.constData(), 11), QStringLiteral("Abc"));
    // A damaged length byte larger than the capacity reads only the field's own bytes.
    QByteArray damaged(1 + 4 + 8, 'Z');
    // The length claims 200 bytes while the field holds 4. The eight Z bytes behind it would
    // appear in the result if the length were believed.
    damaged[0] = char(200);
    damaged.replace(1, 4, "Wxyz");
    QCOMPARE(TextField::load(damaged.constData(), 4), QStringLiteral("Wxyz"));
}

void ArchiveTest::missingFileIsCreatedEmpty()
{
    TempProgramFolder folder;
    ArchiveFile f(ClientRecord::fileName(), ClientRecord::Size);
    QCOMPARE(f.count(), 0);
    QByteArray r;
    QVERIFY(!f.readNext(r));
    f.close();
    // Using an archive that doesn't exist yet counts as an empty one and leaves a file of zero
    // bytes, not an error.
    QCOMPARE(folder.fileSize(QStringLiteral("Clienti.pro")), 0);
}

void ArchiveTest::partialTrailingRecordIsOverwrittenByAppend()
{
    TempProgramFolder folder;
    // 12955 bytes: three whole records and 100 stray bytes. Only whole records count, so the
    // append must start at 3 * 4285 = 12855, over the stray bytes, and end at 17140. Writing at
    // the end of the file instead would misalign every later record.
    folder.writeFile(QStringLiteral("Clienti.pro"), QByteArray(4285 * 3 + 100, 'x'));
    ArchiveFile f(ClientRecord::fileName(), ClientRecord::Size);
    QCOMPARE(f.count(), 3);
    Record rec(ClientRecord::layout());
    rec.setText(ClientRecord::Nome, QStringLiteral("Verdi Anna"));
    QCOMPARE(f.append(rec.bytes()), 4);
    f.close();
    QCOMPARE(folder.fileSize(QStringLiteral("Clienti.pro")), 17140);
    QCOMPARE(folder.readFile(QStringLiteral("Clienti.pro")).mid(12855), rec.bytes());
}

void ArchiveTest::overwriteKeepsOtherRecords()
{
    TempProgramFolder folder;
    ArchiveFile f(QStringLiteral("s.pro"), ServiceRecord::Size);
    Record a(ServiceRecord::layout()), b(ServiceRecord::layout());
    a.setText(ServiceRecord::Servizi, QStringLiteral("Orlo"));
    b.setText(ServiceRecord::Servizi, QStringLiteral("Cucitura"));
    // append() returns the new record's position counted from 1, while read() and write() take an
    // index counted from 0.
    QCOMPARE(f.append(a.bytes()), 1);
    QCOMPARE(f.append(a.bytes()), 2);
    f.write(0, b.bytes());
    QCOMPARE(f.count(), 2);
    QCOMPARE(Record(ServiceRecord::layout(), f.read(0)).text(ServiceRecord::Servizi), QStringLiteral("Cucitura"));
    QCOMPARE(Record(ServiceRecord::layout(), f.read(1)).text(ServiceRecord::Servizi), QStringLiteral("Orlo"));
    f.write(2, b.bytes()); // index == count appends
    QCOMPARE(f.count(), 3);
    f.close();
    QCOMPARE(folder.fileSize(QStringLiteral("s.pro")), 3 * 117);
}

void ArchiveTest::readAndWriteOutsideTheArchiveFail()
{
    TempProgramFolder folder;
    ArchiveFile f(QStringLiteral("a.pro"), 117);
    QVERIFY_THROWS_EXCEPTION(ArchiveError, f.read(0));
    // Writing at index 1 of an empty archive would leave a gap. Only an existing index or the one
    // just past the last is accepted, and the data must be exactly one record long.
    QVERIFY_THROWS_EXCEPTION(ArchiveError, f.write(1, QByteArray(117, 0)));
    QVERIFY_THROWS_EXCEPTION(ArchiveError, f.write(-1, QByteArray(117, 0)));
    QVERIFY_THROWS_EXCEPTION(ArchiveError, f.write(0, QByteArray(116, 0)));
    f.close();
    // The refused calls must not have written anything, not even part of a record.
    QCOMPARE(folder.fileSize(QStringLiteral("a.pro")), 0);
}

void ArchiveTest::walkCrossesBlockBoundaries()
{
    TempProgramFolder folder;
    const int n = 700; // about 2.9 MB: several read blocks
    QByteArray all;
    for (int i = 0; i < n; ++i) {
        Record r(ClientRecord::layout());
        r.setText(ClientRecord::Nome, QStringLiteral("Cliente %1").arg(i + 1));
        all += r.bytes();
    }
    all += QByteArray(10, '\x7f'); // a torn record at the end is not a record
    folder.writeFile(QStringLiteral("Clienti.pro"), all);
    ArchiveFile f(ClientRecord::fileName(), ClientRecord::Size);
    int seen = 0;
    walkArchive(f, ClientRecord::layout(), [&](const Record &r, qint64 position) {
        // Positions passed to the callback count from 1. A failed check here leaves only the
        // lambda, so that record isn't counted and the total below fails too.
        QCOMPARE(position, seen + 1);
        QCOMPARE(r.text(ClientRecord::Nome), QStringLiteral("Cliente %1").arg(position));
        ++seen;
    });
    QCOMPARE(seen, n);
}

void ArchiveTest::unopenableFileIsAnAccessFailure()
{
    // A program folder that cannot hold files (here: it is a plain file) makes
    // even the first read fail, as a folder without write rights does.
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("notafolder"), QByteArray("x"));
    // Takes effect for archives opened from now on, so it must precede the constructor below.
    ProgramFolder::setOverride(folder.filePath(QStringLiteral("notafolder")));
    try {
        ArchiveFile f(ClientRecord::fileName(), ClientRecord::Size);
        QFAIL("opening must fail");
    } catch (const ArchiveError &e) {
        // The kind matters as well as the failure: Open is distinct from the Lock kind used when
        // another process holds the file.
        QCOMPARE(e.kind(), ArchiveError::Open);
    }
    ProgramFolder::setOverride(folder.path());
}

void ArchiveTest::garbageAndTruncatedFilesNeverCrash()
{
    TempProgramFolder folder;
    // Five whole records and a torn one of 50 bytes, which the walk must leave out.
    QByteArray garbage(117 * 5 + 50, '\0');
    // The same bytes on every run: index 0 gives 13 and index 1 gives 252. The multiplier is odd,
    // so any 256 bytes in a row hold each value once.
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) & 0xFF); // length bytes up to 255 in fields of 5..54
    folder.writeFile(QStringLiteral("g.pro"), garbage);
    ArchiveFile f(QStringLiteral("g.pro"), ServiceRecord::Size);
    int n = 0;
    walkArchive(f, ServiceRecord::layout(), [&](const Record &r, qint64) {
        // One stored byte decodes to one character, so a text longer than the capacity would mean
        // bytes were read from the next field.
        for (int k = 0; k < ServiceRecord::FieldCount; ++k)
            QVERIFY(r.text(k).size() <= ServiceRecord::layout().field(k).capacity);
        ++n;
    });
    QCOMPARE(n, 5);
    f.close();
    QCOMPARE(folder.readFile(QStringLiteral("g.pro")), garbage); // reading wrote nothing
    // A directory where an archive should be cannot be opened.
    QDir(folder.path()).mkdir(QStringLiteral("d.pro"));
    QVERIFY_THROWS_EXCEPTION(ArchiveError, ArchiveFile(QStringLiteral("d.pro"), 117));
}

void ArchiveTest::heldLockIsReportedNotIgnored()
{
    TempProgramFolder folder;
    const int saved = ArchiveFile::lockTimeoutMs();
    // Shortens the wait so that the refused append fails quickly. The setting is shared by the
    // whole process, hence the saved value.
    ArchiveFile::setLockTimeoutMs(200);
    const QByteArray path = folder.filePath(QStringLiteral("l.pro")).toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0666);
    QVERIFY(fd >= 0);
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    // An open file description lock belongs to this descriptor and not to the process, so it
    // blocks the ArchiveFile below even though both live in one process. The zeroed length makes
    // it cover the whole file.
    QCOMPARE(::fcntl(fd, F_OFD_SETLK, &fl), 0); // another workstation is writing
    {
        // Opening and counting still work under the foreign lock; only the append is refused, and
        // it must add nothing.
        ArchiveFile f(QStringLiteral("l.pro"), 117);
        try {
            f.append(QByteArray(117, 'a'));
            QFAIL("append under a foreign lock must fail");
        } catch (const ArchiveError &e) {
            QCOMPARE(e.kind(), ArchiveError::Lock);
        }
        QCOMPARE(f.count(), 0);
    }
    ::close(fd);
    // Closing the descriptor has released the lock, so the same append now succeeds and gets
    // position 1.
    ArchiveFile::setLockTimeoutMs(saved);
    ArchiveFile f(QStringLiteral("l.pro"), 117);
    QCOMPARE(f.append(QByteArray(117, 'a')), 1);
}

// Child process: appends `count` records tagged with its name.
static int appendChild(const QString &folder, const QString &tag, int count)
{
    // The child is a separate process and doesn't inherit the parent's override, so it must set
    // the shared folder itself.
    ProgramFolder::setOverride(folder);
    for (int i = 0; i < count; ++i) {
        Record r(ServiceRecord::layout());
        r.setText(ServiceRecord::Servizi, QStringLiteral("%1-%2").arg(tag).arg(i));
        // Opening and closing for every record lets the two processes interleave, so each append
        // has to find the current end of the file again.
        ArchiveFile f(QStringLiteral("shared.pro"), ServiceRecord::Size); // one user action each
        f.append(r.bytes());
        f.close();
    }
    return 0;
}

void ArchiveTest::twoProcessesAppendingLoseNothing()
{
    TempProgramFolder folder;
    const int perChild = 300;
    QProcess a, b;
    const QString self = QCoreApplication::applicationFilePath();
    // Four arguments plus the program name make the argc of 5 that main() looks for. Both children
    // are started before either is waited for, so that they overlap.
    a.start(self, {QStringLiteral("--append-child"), folder.path(), QStringLiteral("A"), QString::number(perChild)});
    b.start(self, {QStringLiteral("--append-child"), folder.path(), QStringLiteral("B"), QString::number(perChild)});
    QVERIFY(a.waitForFinished(120000));
    QVERIFY(b.waitForFinished(120000));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);
    // 600 records of 117 bytes, 70200 in all. A smaller file means one child overwrote the other's
    // record.
    QCOMPARE(folder.fileSize(QStringLiteral("shared.pro")), qint64(2 * perChild * 117));
    ArchiveFile f(QStringLiteral("shared.pro"), ServiceRecord::Size);
    QSet<QString> seen;
    walkArchive(f, ServiceRecord::layout(),
                [&](const Record &r, qint64) { seen.insert(r.text(ServiceRecord::Servizi)); });
    // The right size alone could hide duplicated or mixed records; 600 different tags rule that
    // out.
    QCOMPARE(seen.size(), 2 * perChild);
    for (int i = 0; i < perChild; ++i) {
        QVERIFY(seen.contains(QStringLiteral("A-%1").arg(i)));
        QVERIFY(seen.contains(QStringLiteral("B-%1").arg(i)));
    }
}

void ArchiveTest::accessErrorMessageText()
{
    // Compared character for character, including the line feed before carriage return order of
    // the breaks.
    QCOMPARE(accessErrorMessage(),
             QStringLiteral(
                 "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                 "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma."));
}

// Written by hand in place of the QtTest macro because the same executable must also serve as the
// appending child.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--append-child") {
        try {
            return appendChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                               QByteArray(argv[4]).toInt());
        } catch (const ArchiveError &) {
            // Turns an archive failure into an exit code that the parent's check for 0 reports.
            return 2;
        }
    }
    ArchiveTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_core_archive.moc"
