// The client module's two gateways, case by case over a small archive: what each call
// gives, what it leaves on disk, and the error every failure is. The cases hold for
// any engine behind RecordStore.
#include "clients/ClientArchive.h"
#include "clients/ClientServices.h"

#include "ClientBuilder.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <functional>
#include <optional>

using namespace ClientRecord;

namespace {
// The names of the archive's clients, in order, as the disk holds them.
QStringList namesOnDisk(const TempProgramFolder &folder)
{
    // Reads the raw file instead of going through ClientArchive, so the gateway under test does
    // not vouch for its own writes. Records lie end to end, Size bytes each, and a tail shorter
    // than Size is not decoded.
    const QByteArray bytes = folder.readFile(fileName());
    QStringList names;
    for (qsizetype at = 0; at + Size <= bytes.size(); at += Size)
        names << Record(layout(), bytes.mid(at, Size)).text(Nome);
    return names;
}

Record named(const QString &name)
{
    return ClientBuilder::cardClient({{Nome, name}});
}

using Action = std::function<QString(ClientArchive &)>; // what the call gave, as text
}

class TestClientArchive : public QObject
{
    Q_OBJECT

private slots:
    void calls_data()
    {
        QTest::addColumn<int>("clients"); // "C1".."Cn" on disk before the call
        // QTest matches each value to its column by exact type, so the rows wrap their lambdas in
        // Action and cast the error kinds to int.
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("gives");
        QTest::addColumn<int>("error"); // an ArchiveError::Kind, -1 for none
        QTest::addColumn<QStringList>("after");

        const QStringList three{u"C1"_qs, u"C2"_qs, u"C3"_qs};
        QTest::newRow("count") << 3 << Action([](ClientArchive &a) { return QString::number(a.count()); }) << u"3"_qs
                               << -1 << three;
        QTest::newRow("read k") << 3 << Action([](ClientArchive &a) { return a.read(2).text(Nome); }) << u"C2"_qs << -1
                                << three;
        QTest::newRow("read past the end") << 3 << Action([](ClientArchive &a) { return a.read(4).text(Nome); })
                                           << QString() << int(ArchiveError::Read) << three;
        // Positions start at 1, so 0 is as much a read error as 4 is in an archive of three.
        QTest::newRow("read position 0") << 3 << Action([](ClientArchive &a) { return a.read(0).text(Nome); })
                                         << QString() << int(ArchiveError::Read) << three;
        QTest::newRow("append") << 3
                                << Action([](ClientArchive &a) { return QString::number(a.append(named(u"N"_qs))); })
                                << u"4"_qs << -1 << QStringList{u"C1"_qs, u"C2"_qs, u"C3"_qs, u"N"_qs};
        // append gives the position of the new record: 1 here, 4 after three clients.
        QTest::newRow("append to an empty archive")
            << 0 << Action([](ClientArchive &a) { return QString::number(a.append(named(u"N"_qs))); }) << u"1"_qs << -1
            << QStringList{u"N"_qs};
        QTest::newRow("save over k") << 3 << Action([](ClientArchive &a) {
            a.saveOver(2, named(u"X"_qs));
            return QString();
        }) << QString() << -1 << QStringList{u"C1"_qs, u"X"_qs, u"C3"_qs};
        // Position 4 is the first free one after three clients; saving there is a write error and
        // does not act as an append.
        QTest::newRow("save over past the end makes nothing") << 3 << Action([](ClientArchive &a) {
            a.saveOver(4, named(u"X"_qs));
            return QString();
        }) << QString() << int(ArchiveError::Write) << three;
        // The record has the service layout, and the client on disk must come through the refusal
        // unchanged.
        QTest::newRow("a record of another kind is refused")
            << 1 << Action([](ClientArchive &a) { return QString::number(a.append(Record(ServiceRecord::layout()))); })
            << QString() << int(ArchiveError::Write) << QStringList{u"C1"_qs};
        // next() gives the bytes of one record and null after the last, which ends the loop;
        // walkPosition() is read after it and tells the position of the record just given. After
        // rewind() the walk starts over, hence the second C1 at the end of the expected text.
        QTest::newRow("the walk: bytes and positions in order") << 3 << Action([](ClientArchive &a) {
            QStringList seen;
            while (const char *record = a.next())
                seen << Record(layout(), QByteArray(record, Size)).text(Nome) + u'@'
                        + QString::number(a.walkPosition());
            a.rewind();
            seen << Record(layout(), QByteArray(a.next(), Size)).text(Nome);
            return seen.join(u' ');
        }) << u"C1@1 C2@2 C3@3 C1"_qs << -1 << three;
    }

    void calls()
    {
        QFETCH(int, clients);
        QFETCH(Action, action);
        QFETCH(QString, gives);
        QFETCH(int, error);
        QFETCH(QStringList, after);
        // The folder has to exist before the clients are written: neither writeClients nor
        // ClientArchive is given a path, yet namesOnDisk reads the result from this folder.
        TempProgramFolder folder;
        QList<Record> existing;
        for (int i = 1; i <= clients; ++i)
            existing << named(u"C"_qs + QString::number(i));
        ClientBuilder::writeClients(existing);

        std::optional<int> thrown;
        QString given;
        try {
            // Opening, action and close all sit in the try, so an error from any of them is the
            // row's outcome. The archive is gone by the end of the block, whether or not it threw,
            // before the disk is looked at.
            ClientArchive archive;
            given = action(archive);
            archive.close();
        } catch (const ArchiveError &e) {
            thrown = int(e.kind());
        }
        QCOMPARE(thrown.value_or(-1), error);
        // A call that threw gave nothing, so only its error and the file are compared.
        if (!thrown)
            QCOMPARE(given, gives);
        QCOMPARE(namesOnDisk(folder), after);
    }

    void openingCreatesAMissingArchiveAndRefusesAFolder()
    {
        TempProgramFolder folder;
        {
            // An archive just created counts zero clients and its walk ends at once with null.
            ClientArchive archive;
            QCOMPARE(archive.count(), 0);
            QVERIFY(!archive.next());
        }
        QVERIFY(QFileInfo(folder.filePath(u"Clienti.pro"_qs)).isFile());

        TempProgramFolder other;
        // A folder takes the name the archive file would have, so opening can neither read it nor
        // create the file.
        QVERIFY(QDir(other.path()).mkdir(u"Clienti.pro"_qs));
        QVERIFY_THROWS_EXCEPTION(ArchiveError, ClientArchive());
    }

    void servicesOfOneClient()
    {
        TempProgramFolder folder;
        // Client number 0 is refused before anything is created: the folder must still hold no
        // files.
        QVERIFY_THROWS_EXCEPTION(ArchiveError, ServiceArchive(0));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());

        Record service(ServiceRecord::layout());
        service.setText(ServiceRecord::Servizi, u"Orlo");
        service.setText(ServiceRecord::Importo, u"12,50");
        {
            // The first service gets position 1 and is then saved over with a new amount. The two
            // refused calls follow while the archive is still open: position 2 does not exist yet,
            // and a client record has the wrong layout.
            ServiceArchive services(7);
            QCOMPARE(services.append(service), 1);
            service.setText(ServiceRecord::Importo, u"13,00");
            services.saveOver(1, service);
            QVERIFY_THROWS_EXCEPTION(ArchiveError, services.saveOver(2, service));
            QVERIFY_THROWS_EXCEPTION(ArchiveError, services.append(named(u"X"_qs)));
            services.close();
        }
        QCOMPARE(ServiceArchive::fileName(7), u"Servizi_Cliente_7.pro"_qs);
        // Exactly one record long: saving over added nothing, and neither did the refused calls.
        QCOMPARE(folder.fileSize(u"Servizi_Cliente_7.pro"_qs), ServiceRecord::Size);
        // A second archive opened on the same client must read 13,00 and not the 12,50 first
        // appended, which shows the change reached the file.
        ServiceArchive services(7);
        QCOMPARE(services.read(1).text(ServiceRecord::Importo), u"13,00"_qs);
    }
};

QTEST_GUILESS_MAIN(TestClientArchive)
#include "tst_core_clientarchive.moc"
