// Bytes and records that must come back exactly as they went in, and misuse of the
// record API that must fail loudly instead of reading or writing out of place.
#include "TestSupport.h"

#include "archive/ArchiveFile.h"
#include "archive/ClientRecord.h"
#include "archive/Record.h"
#include "archive/ServiceRecord.h"
#include "archive/Windows1252.h"

#include <QTest>

class RecordSafetyTest : public QObject
{
    Q_OBJECT
private slots:
    void everyByteSurvivesDecodeAndEncode();
    void recordLoadedAndSavedUnchangedKeepsItsBytes();
    void wrongSizedRecordIsRefused_data();
    void wrongSizedRecordIsRefused();
    void unknownFieldIsRefused();
    void servicesFileNameComesFromANumber_data();
    void servicesFileNameComesFromANumber();
};

void RecordSafetyTest::everyByteSurvivesDecodeAndEncode()
{
    QByteArray all(256, '\0');
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    const QString text = Windows1252::decode(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(Windows1252::encode(text), all);
    // The five positions the code page leaves undefined, one by one.
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        const QByteArray one(1, char(b));
        QCOMPARE(Windows1252::decode(one), QString(QChar(b)));
        QCOMPARE(Windows1252::encode(Windows1252::decode(one)), one);
    }
}

void RecordSafetyTest::recordLoadedAndSavedUnchangedKeepsItsBytes()
{
    // A service whose text holds the undefined bytes: stored by another program or
    // a copy from a Windows machine. Loading every field into a "screen" and storing
    // it again must write the same bytes.
    QByteArray bytes(ServiceRecord::Size, '\0');
    const QByteArray servizi("Orlo \x81\x8D\x8F\x90\x9D fine");
    bytes[17] = char(servizi.size());
    bytes.replace(18, servizi.size(), servizi);
    const Record loaded(ServiceRecord::layout(), bytes);
    Record saved(ServiceRecord::layout());
    for (int k = 0; k < ServiceRecord::FieldCount; ++k)
        saved.setText(k, loaded.text(k));
    QCOMPARE(saved.bytes(), bytes);
}

void RecordSafetyTest::wrongSizedRecordIsRefused_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("one short") << ServiceRecord::Size - 1;
    QTest::newRow("one long") << ServiceRecord::Size + 1;
    QTest::newRow("a client record") << ClientRecord::Size;
}

void RecordSafetyTest::wrongSizedRecordIsRefused()
{
    QFETCH(int, size);
    QVERIFY_THROWS_EXCEPTION(ArchiveError, Record(ServiceRecord::layout(), QByteArray(size, 'x')));
}

void RecordSafetyTest::unknownFieldIsRefused()
{
    Record r(ServiceRecord::layout());
    r.setText(u"Sarto", u"Bianchi");
    QCOMPARE(r.text(u"Sarto"), QStringLiteral("Bianchi"));
    const QByteArray before = r.bytes();

    for (const QString &name : {QStringLiteral("Nome"), QStringLiteral("sarto"), QString()}) {
        QVERIFY_THROWS_EXCEPTION(ArchiveError, r.text(name));
        QVERIFY_THROWS_EXCEPTION(ArchiveError, r.setText(name, u"x"));
    }
    for (int index : {-1, int(ServiceRecord::FieldCount), 1000}) {
        QVERIFY_THROWS_EXCEPTION(ArchiveError, r.text(index));
        QVERIFY_THROWS_EXCEPTION(ArchiveError, r.setText(index, u"x"));
    }
    QCOMPARE(r.bytes(), before);
}

void RecordSafetyTest::servicesFileNameComesFromANumber_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<QString>("name");
    QTest::newRow("first") << qint64(1) << "Servizi_Cliente_1.pro";
    QTest::newRow("no leading zeros") << qint64(100) << "Servizi_Cliente_100.pro";
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "Servizi_Cliente_9223372036854775807.pro";
    QTest::newRow("zero") << qint64(0) << "";
    QTest::newRow("negative") << qint64(-5) << "";
}

void RecordSafetyTest::servicesFileNameComesFromANumber()
{
    QFETCH(qint64, position);
    QFETCH(QString, name);
    if (name.isEmpty())
        QVERIFY_THROWS_EXCEPTION(ArchiveError, ServiceRecord::fileName(position));
    else
        QCOMPARE(ServiceRecord::fileName(position), name);
}

QTEST_GUILESS_MAIN(RecordSafetyTest)
#include "tst_core_recordsafety.moc"
