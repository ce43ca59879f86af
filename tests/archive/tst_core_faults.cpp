// Appends cut short: a process killed with SIGKILL in the middle of its appends,
// and a file size limit reached during an append. After each, every record that
// was reported saved is intact, the count ignores a torn tail, and the next append
// lands on a record boundary and reads back. Saves over a record killed the same
// way leave the record whole: the last one reported or the one being written.
#include "TestSupport.h"

#include "archive/ArchiveFile.h"
#include "archive/ClientRecord.h"
#include "platform/ProcessSetup.h"
#include "archive/ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {
const QString archive = QStringLiteral("Clienti.pro");

// Every field of the record at this position holds its own text, so a record
// torn, shifted or mixed with another one is told apart from an intact one.
QByteArray clientAt(qint64 position)
{
    Record r(ClientRecord::layout());
    for (int k = 0; k < ClientRecord::FieldCount; ++k)
        r.setText(k,
                  QStringLiteral("P%1 F%2 ").arg(position).arg(k)
                      + QString(ClientRecord::layout().field(k).capacity, u'x'));
    return r.bytes();
}

// Child: appends records until stopped or refused, printing each position once
// the append has returned (the moment the user is told "saved").
int appendChild(const QString &folder, qint64 limit, bool ignoreSignal)
{
    ProgramFolder::setOverride(folder);
    if (ignoreSignal)
        ProcessSetup::ignoreFileSizeSignal();
    if (limit > 0) {
        rlimit r{};
        getrlimit(RLIMIT_FSIZE, &r);
        r.rlim_cur = rlim_t(limit);
        if (setrlimit(RLIMIT_FSIZE, &r) != 0)
            return 4;
    }
    for (;;) {
        try {
            ArchiveFile f(archive, ClientRecord::Size);
            const qint64 next = f.count() + 1;
            if (f.append(clientAt(next)) != next)
                return 5;
            f.close();
            std::printf("%lld\n", static_cast<long long>(next));
            std::fflush(stdout);
        } catch (const ArchiveError &) {
            std::printf("refused\n");
            std::fflush(stdout);
            return 0;
        }
    }
}

// Child: saves over record 2 of three, again and again, each time with the next
// version, printing each version once its save has returned.
int saveOverChild(const QString &folder)
{
    ProgramFolder::setOverride(folder);
    for (qint64 version = 10;; ++version) {
        try {
            ArchiveFile f(archive, ClientRecord::Size);
            f.write(1, clientAt(version));
            f.close();
            std::printf("%lld\n", static_cast<long long>(version));
            std::fflush(stdout);
        } catch (const ArchiveError &) {
            return 6;
        }
    }
}

QList<qint64> reportedPositions(const QByteArray &output)
{
    QList<qint64> out;
    for (const QByteArray &line : output.split('\n'))
        if (!line.isEmpty() && line != "refused")
            out.append(line.toLongLong());
    return out;
}
} // namespace

class FaultsTest : public QObject
{
    Q_OBJECT
private slots:
    void killedInTheMiddleOfAppends();
    void fileSizeLimitDuringAppend();
    void killedInTheMiddleOfSavesOver();

private:
    void checkAfterFault(const TempProgramFolder &folder, const QList<qint64> &reported);
};

void FaultsTest::checkAfterFault(const TempProgramFolder &folder, const QList<qint64> &reported)
{
    const qint64 size = folder.fileSize(archive);
    ArchiveFile f(archive, ClientRecord::Size);
    const qint64 count = f.count();
    QCOMPARE(count, size / ClientRecord::Size);
    QVERIFY(count >= (reported.isEmpty() ? 0 : reported.last()));
    for (qint64 p : reported)
        QCOMPARE(f.read(p - 1), clientAt(p));
    // Records written but not yet reported are whole too: nothing in the file is torn
    // except, possibly, the bytes after the last whole record.
    for (qint64 p = (reported.isEmpty() ? 0 : reported.last()) + 1; p <= count; ++p)
        QCOMPARE(f.read(p - 1), clientAt(p));

    QCOMPARE(f.append(clientAt(count + 1)), count + 1);
    QCOMPARE(folder.fileSize(archive), (count + 1) * ClientRecord::Size);
    QCOMPARE(f.read(count), clientAt(count + 1));
    QCOMPARE(Record(ClientRecord::layout(), f.read(count)).text(ClientRecord::Nome).section(u' ', 0, 0),
             QStringLiteral("P%1").arg(count + 1));
}

void FaultsTest::killedInTheMiddleOfAppends()
{
    const QString self = QCoreApplication::applicationFilePath();
    for (int round = 0; round < 8; ++round) {
        TempProgramFolder folder;
        QProcess child;
        child.start(self, {QStringLiteral("--append-child"), folder.path(), QStringLiteral("0"), QStringLiteral("1")});
        QVERIFY(child.waitForStarted());
        // Let it run a little longer each round, so the kill lands at different points.
        QByteArray seen;
        while (seen.count('\n') < 3 + round * 7) {
            QVERIFY(child.waitForReadyRead(30000));
            seen += child.readAllStandardOutput();
        }
        QTest::qWait(round * 3);
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        seen += child.readAllStandardOutput();
        const QList<qint64> reported = reportedPositions(seen);
        QVERIFY(reported.size() >= 3);

        // Half the rounds also carry the torn tail a crash of the whole machine leaves,
        // unless the kill already left one: a write cut by SIGKILL stops at a page, and
        // two tails together could make up a whole record that nothing wrote.
        if (round % 2 && folder.fileSize(archive) % ClientRecord::Size == 0) {
            QFile file(folder.filePath(archive));
            QVERIFY(file.open(QIODevice::Append));
            QCOMPARE(file.write(QByteArray(ClientRecord::Size / 3 + round, '\xAB')),
                     qint64(ClientRecord::Size / 3 + round));
        }
        checkAfterFault(folder, reported);
        if (QTest::currentTestFailed())
            return;
    }
}

void FaultsTest::fileSizeLimitDuringAppend()
{
    // A limit that falls inside the eleventh record: ten whole records, then a refused one.
    TempProgramFolder folder;
    const qint64 limit = 10 * ClientRecord::Size + 1000;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--append-child"), folder.path(), QString::number(limit), QStringLiteral("1")});
    QVERIFY(child.waitForFinished(60000));
    // The program ignores SIGXFSZ: the append fails as an access failure, not a death.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QByteArray out = child.readAllStandardOutput();
    QVERIFY2(out.endsWith("refused\n"), out.constData());
    const QList<qint64> reported = reportedPositions(out);
    QCOMPARE(reported.size(), 10);
    QCOMPARE(reported.last(), qint64(10));
    // The refused append is cut back: no part of the record it reported as failed stays.
    QCOMPARE(folder.fileSize(archive), 10 * ClientRecord::Size);
    checkAfterFault(folder, reported);
}

void FaultsTest::killedInTheMiddleOfSavesOver()
{
    const QString self = QCoreApplication::applicationFilePath();
    for (int round = 0; round < 8; ++round) {
        TempProgramFolder folder;
        folder.writeFile(archive, clientAt(1) + clientAt(2) + clientAt(3));
        QProcess child;
        child.start(self, {QStringLiteral("--save-child"), folder.path()});
        QVERIFY(child.waitForStarted());
        QByteArray seen;
        while (seen.count('\n') < 2 + round * 5) {
            QVERIFY(child.waitForReadyRead(30000));
            seen += child.readAllStandardOutput();
        }
        QTest::qWait(round % 3);
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        seen += child.readAllStandardOutput();
        const QList<qint64> reported = reportedPositions(seen);
        QVERIFY(!reported.isEmpty());

        QCOMPARE(folder.fileSize(archive), 3 * ClientRecord::Size);
        ArchiveFile f(archive, ClientRecord::Size);
        QCOMPARE(f.read(0), clientAt(1));
        QCOMPARE(f.read(2), clientAt(3));
        // The version its first field names, and every byte of that version. The one
        // mix a kill can leave: the kernel stops copying a write between two pages of
        // the file when the process is killed, so the record may be the new version up
        // to a page boundary and the previous one after it (only a journal would close
        // that), never any other mix.
        const QByteArray second = f.read(1);
        const qint64 version =
            Record(ClientRecord::layout(), second).text(ClientRecord::Nome).section(u' ', 0, 0).mid(1).toLongLong();
        QVERIFY2(version == reported.last() || version == reported.last() + 1, qPrintable(QString::number(version)));
        const QByteArray now = clientAt(version), before = clientAt(version - 1);
        bool wholeOrCutAtAPage = second == now;
        const qint64 page = ::sysconf(_SC_PAGESIZE);
        for (qint64 at = (ClientRecord::Size / page + 1) * page; at < 2 * ClientRecord::Size; at += page)
            wholeOrCutAtAPage = wholeOrCutAtAPage
                || second == now.left(at - ClientRecord::Size) + before.mid(at - ClientRecord::Size);
        QVERIFY2(wholeOrCutAtAPage, qPrintable(QStringLiteral("version %1 mixed").arg(version)));
        QCOMPARE(f.append(clientAt(4)), qint64(4));
        f.close();
        if (QTest::currentTestFailed())
            return;
    }
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--append-child")
        return appendChild(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong(),
                           QByteArray(argv[4]) == "1");
    if (argc == 3 && QByteArray(argv[1]) == "--save-child")
        return saveOverChild(QString::fromLocal8Bit(argv[2]));
    FaultsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_core_faults.moc"
