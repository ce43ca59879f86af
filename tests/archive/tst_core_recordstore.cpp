#include "TestSupport.h"

#include "archive/RecordStore.h"

#include <QTest>

// The calls every feature makes on its archive, whatever engine keeps it.
class RecordStoreTest : public QObject
{
    Q_OBJECT

    static constexpr int Size = 8;
    static QByteArray rec(char c) { return QByteArray(Size, c); }

private slots:
    void appendReadAndSaveOver()
    {
        TempProgramFolder folder;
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
        store->close();
        QCOMPARE(folder.readFile(QStringLiteral("Prova.pro")), rec('a') + rec('B') + rec('c'));
    }

    // A save over never makes a record, and no position outside the archive is read.
    void positionsOutsideTheArchiveFail_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<qint64>("position");
        QTest::newRow("save over the next position") << "save" << qint64(3);
        QTest::newRow("save over position 0") << "save" << qint64(0);
        QTest::newRow("read position 0") << "read" << qint64(0);
        QTest::newRow("read past the end") << "read" << qint64(3);
    }
    void positionsOutsideTheArchiveFail()
    {
        QFETCH(QString, call);
        QFETCH(qint64, position);
        TempProgramFolder folder;
        folder.writeFile(QStringLiteral("Prova.pro"), rec('a') + rec('b'));
        auto store = openStore(QStringLiteral("Prova.pro"), Size);
        bool thrown = false;
        try {
            if (call == QLatin1String("save"))
                store->saveOver(position, rec('x'));
            else
                store->read(position);
        } catch (const ArchiveError &) {
            thrown = true;
        }
        QVERIFY(thrown);
        store->close();
        QCOMPARE(folder.readFile(QStringLiteral("Prova.pro")), rec('a') + rec('b'));
    }

    // The walk gives each whole record with its position, ignores a torn tail, sees only
    // the records there when it began, and starts again after a rewind.
    void walkInPositionOrder()
    {
        TempProgramFolder folder;
        folder.writeFile(QStringLiteral("Prova.pro"), rec('a') + rec('b') + rec('c') + QByteArray(3, 't'));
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
    }
};

QTEST_GUILESS_MAIN(RecordStoreTest)
#include "tst_core_recordstore.moc"
