#include "TestSupport.h"
#include "PgTestSupport.h"

#include "archive/PgStore.h"
#include "archive/RecordStore.h"
#include "archive/WalkParts.h"

#include <QTest>

#include <atomic>
#include <optional>
#include <stdexcept>

// The calls every feature makes on its archive, whatever engine keeps it: each case runs
// on the shop folder's files and on a PostgreSQL server chosen by the shop's settings.
class RecordStoreTest : public QObject
{
    Q_OBJECT

    static constexpr int Size = 8;
    static QByteArray rec(char c) { return QByteArray(Size, c); }

    // One shop on one engine: its folder, and for the server its own database named in
    // the folder's settings.
    struct Shop {
        TempProgramFolder folder;
        std::optional<PgTestDatabase> db;

        explicit Shop(const QString &engine)
        {
            if (engine == QLatin1String("postgresql")) {
                db.emplace();
                folder.writeFile(QStringLiteral("Archivi.ini"), db->settings());
            }
        }
        bool onServer() const { return db.has_value(); }
        // Puts these bytes in the archive as another program would find them.
        void seed(const QByteArray &bytes)
        {
            if (!onServer()) {
                folder.writeFile(QStringLiteral("Prova.pro"), bytes);
                return;
            }
            qint64 at = 0;
            PgStore::load(db->connection(), QStringLiteral("Prova.pro"), Size, [&](QByteArray &record) {
                if (at + Size > bytes.size())
                    return false;
                record = bytes.mid(at, Size);
                at += Size;
                return true;
            });
        }
        // What the engine holds, read beside the program.
        QByteArray contents() const
        {
            if (!onServer())
                return folder.readFile(QStringLiteral("Prova.pro"));
            const QByteArray hex =
                PgAdmin(db->connection()).run("SELECT string_agg(record, '' ORDER BY position) FROM prova");
            return QByteArray::fromHex(hex.mid(2));
        }
    };

    static void engineRows() { QTest::addColumn<QString>("engine"); }
    static void skipWithoutServer(const QString &engine)
    {
        if (engine == QLatin1String("postgresql") && pgTestServer().isEmpty())
            QSKIP("no PostgreSQL server given (CUCIVO_TEST_PG or CUCIVO_TEST_PG_FILE; ctest starts one)");
    }

private slots:
    void appendReadAndSaveOver_data()
    {
        engineRows();
        QTest::newRow("files") << "files";
        QTest::newRow("postgresql") << "postgresql";
    }
    void appendReadAndSaveOver()
    {
        QFETCH(QString, engine);
        skipWithoutServer(engine);
        Shop shop(engine);
        auto store = openStore(QStringLiteral("Prova.pro"), Size);
        QCOMPARE(store->recordSize(), Size);
        QCOMPARE(store->count(), 0);
        QCOMPARE(store->append(rec('a')), 1);
        QCOMPARE(store->append(rec('b')), 2);
        QCOMPARE(store->append(rec('c')), 3);
        store->saveOver(2, rec('B'));
        QCOMPARE(store->read(1), rec('a'));
        QCOMPARE(store->read(2), rec('B'));
        QCOMPARE(store->read(3), rec('c'));
        QCOMPARE(store->count(), 3);
        store->close();
        QCOMPARE(shop.contents(), rec('a') + rec('B') + rec('c'));
    }

    // A save over never makes a record, no position outside the archive is read, and a
    // record of another size is refused; the archive stays as it was.
    void positionsOutsideTheArchiveFail_data()
    {
        engineRows();
        QTest::addColumn<QString>("call");
        QTest::addColumn<qint64>("position");
        for (const char *engine : {"files", "postgresql"}) {
            const QString e = QString::fromLatin1(engine);
            QTest::addRow("%s: save over the next position", engine) << e << "save" << qint64(3);
            QTest::addRow("%s: save over position 0", engine) << e << "save" << qint64(0);
            QTest::addRow("%s: read position 0", engine) << e << "read" << qint64(0);
            QTest::addRow("%s: read past the end", engine) << e << "read" << qint64(3);
            QTest::addRow("%s: save over a short record", engine) << e << "short save" << qint64(1);
            QTest::addRow("%s: append a long record", engine) << e << "long append" << qint64(0);
        }
    }
    void positionsOutsideTheArchiveFail()
    {
        QFETCH(QString, engine);
        QFETCH(QString, call);
        QFETCH(qint64, position);
        skipWithoutServer(engine);
        Shop shop(engine);
        shop.seed(rec('a') + rec('b'));
        auto store = openStore(QStringLiteral("Prova.pro"), Size);
        bool thrown = false;
        try {
            if (call == QLatin1String("save"))
                store->saveOver(position, rec('x'));
            else if (call == QLatin1String("short save"))
                store->saveOver(position, QByteArray(Size - 1, 'x'));
            else if (call == QLatin1String("long append"))
                store->append(QByteArray(Size + 1, 'x'));
            else
                store->read(position);
        } catch (const ArchiveError &) {
            thrown = true;
        }
        QVERIFY(thrown);
        store->close();
        QCOMPARE(shop.contents(), rec('a') + rec('b'));
    }

    // The walk gives each whole record with its position, ignores a torn tail (only files
    // have one), sees only the records there when it began, and starts again after a rewind,
    // or after a given record (none when that is the last or beyond).
    void walkInPositionOrder_data()
    {
        engineRows();
        QTest::newRow("files") << "files";
        QTest::newRow("postgresql") << "postgresql";
    }
    void walkInPositionOrder()
    {
        QFETCH(QString, engine);
        skipWithoutServer(engine);
        Shop shop(engine);
        shop.seed(rec('a') + rec('b') + rec('c') + QByteArray(3, 't'));
        auto store = openStore(QStringLiteral("Prova.pro"), Size);
        for (int round = 0; round < 2; ++round) {
            QList<QPair<QByteArray, qint64>> seen;
            forEachRecord(*store, [&](const char *record, qint64 position) {
                seen.append({QByteArray(record, Size), position});
                if (round == 0 && position == 1)
                    store->append(rec('d')); // lands after the torn tail is cut; not this walk's
            });
            QList<QPair<QByteArray, qint64>> expected{{rec('a'), 1}, {rec('b'), 2}, {rec('c'), 3}};
            if (round == 1)
                expected.append({rec('d'), 4});
            QCOMPARE(seen, expected);
        }
        const auto walkAfter = [&](qint64 position) {
            QList<QPair<QByteArray, qint64>> seen;
            store->walkAfter(position);
            while (const char *record = store->next())
                seen.append({QByteArray(record, Size), store->walkPosition()});
            return seen;
        };
        QCOMPARE(walkAfter(2), (QList<QPair<QByteArray, qint64>>{{rec('c'), 3}, {rec('d'), 4}}));
        QVERIFY(walkAfter(4).isEmpty());
        QVERIFY(walkAfter(9).isEmpty());
    }

    // A walk longer than the blocks it is read in: every record once, in order, and a
    // record saved over ahead of the walk is seen with its new bytes, as on a file.
    void longWalkAcrossBlocks_data()
    {
        engineRows();
        QTest::newRow("files") << "files";
        QTest::newRow("postgresql") << "postgresql";
    }
    void longWalkAcrossBlocks()
    {
        QFETCH(QString, engine);
        skipWithoutServer(engine);
        Shop shop(engine);
        const int n = 150000; // past a block of either engine
        QByteArray all;
        all.reserve(qsizetype(n) * Size);
        for (int i = 0; i < n; ++i)
            all += QByteArray::number(i).rightJustified(Size, '0');
        shop.seed(all);
        auto store = openStore(QStringLiteral("Prova.pro"), Size);
        qint64 expected = 0;
        bool inOrder = true;
        forEachRecord(*store, [&](const char *record, qint64 position) {
            ++expected;
            if (position == 10)
                store->saveOver(n - 1, QByteArray(Size, 'z'));
            const QByteArray want = position == n - 1 ? QByteArray(Size, 'z')
                                                      : QByteArray::number(position - 1).rightJustified(Size, '0');
            inOrder = inOrder && position == expected && QByteArray(record, Size) == want;
        });
        QVERIFY(inOrder);
        QCOMPARE(expected, qint64(n));
        // A walk begun in the middle of the last block.
        store->walkAfter(n - 2);
        QCOMPARE(QByteArray(store->next(), Size), QByteArray(Size, 'z'));
        QCOMPARE(store->walkPosition(), qint64(n - 1));
        QCOMPARE(QByteArray(store->next(), Size), QByteArray::number(n - 1).rightJustified(Size, '0'));
        QVERIFY(!store->next());
    }

    // A walk split over threads gives, joined, the walk from the start: each record once,
    // in order, with its position, and only those there when it was split. On files
    // every run is a thread's; the server is walked on one.
    void walkSplitOverThreads_data()
    {
        engineRows();
        QTest::addColumn<int>("runs");
        QTest::newRow("files") << "files" << 3;
        QTest::newRow("postgresql") << "postgresql" << 1;
    }
    void walkSplitOverThreads()
    {
        QFETCH(QString, engine);
        QFETCH(int, runs);
        skipWithoutServer(engine);
        Shop shop(engine);
        QByteArray all;
        for (char c = 'a'; c <= 'j'; ++c)
            all += rec(c);
        shop.seed(all + QByteArray(3, 't'));
        WalkParts::setLimits(3, 1);
        const auto restore = qScopeGuard([] { WalkParts::setLimits(0, 0); });
        auto store = openStore(QStringLiteral("Prova.pro"), Size);
        using Seen = QList<QPair<QByteArray, qint64>>;
        // Stops its run with an exception at the record at `stopAt`; the run that begins
        // the archive appends a record once it is done, after the walk was split.
        std::atomic<bool> overlong = false;
        QList<int> runsMade;
        const auto walkAll = [&](qint64 stopAt, bool appendAtEnd, Seen &joined) {
            auto parts = WalkParts::walk<Seen>(*store, [&](RecordStore &run, qint64 records, Seen &part) {
                while (const char *record = run.next()) {
                    if (run.walkPosition() == stopAt)
                        throw std::runtime_error("stopped");
                    part.append({QByteArray(record, Size), run.walkPosition()});
                }
                overlong = overlong || part.size() > records;
                if (appendAtEnd && !part.isEmpty() && part.first().second == 1)
                    store->append(rec('k'));
            });
            runsMade.append(int(parts.size()));
            return WalkParts::join(parts, [&](Seen &&part) { joined += part; });
        };
        Seen expected;
        for (int i = 0; i < 10; ++i)
            expected.append({rec(char('a' + i)), i + 1});

        Seen joined;
        QVERIFY(!walkAll(-1, true, joined));
        QCOMPARE(joined, expected);
        // A run that stops: the records before it stay, those of the runs after it go.
        joined.clear();
        QVERIFY(walkAll(6, false, joined));
        QCOMPARE(joined, expected.mid(0, 5));
        expected.append({rec('k'), 11});
        joined.clear();
        QVERIFY(!walkAll(-1, false, joined));
        QCOMPARE(joined, expected);
        QVERIFY(!overlong);
        QCOMPARE(runsMade, QList<int>(3, runs));
        store->close();
    }

    // Another workstation's restore puts a new file in the archive's place: a walk begun
    // on the old one is not split onto the new one, and walks the old one whole.
    void splitWalkStaysOnItsOwnFile()
    {
        TempProgramFolder folder;
        folder.writeFile(QStringLiteral("Prova.pro"), rec('a') + rec('b') + rec('c') + rec('d'));
        WalkParts::setLimits(2, 1);
        const auto restore = qScopeGuard([] { WalkParts::setLimits(0, 0); });
        auto store = openStore(QStringLiteral("Prova.pro"), Size);
        folder.writeFile(QStringLiteral("Nuovo.pro"), rec('x') + rec('y'));
        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("Prova.pro"))));
        QVERIFY(
            QFile::rename(folder.filePath(QStringLiteral("Nuovo.pro")), folder.filePath(QStringLiteral("Prova.pro"))));
        QByteArray seen;
        auto parts = WalkParts::walk<QByteArray>(*store, [](RecordStore &run, qint64, QByteArray &part) {
            while (const char *record = run.next())
                part += QByteArray(record, Size);
        });
        QCOMPARE(parts.size(), size_t(1));
        QVERIFY(!WalkParts::join(parts, [&](QByteArray &&part) { seen += part; }));
        QCOMPARE(seen, rec('a') + rec('b') + rec('c') + rec('d'));
        store->close();
    }
};

QTEST_GUILESS_MAIN(RecordStoreTest)
#include "tst_core_recordstore.moc"
