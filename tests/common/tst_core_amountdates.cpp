#include "common/Amount.h"
#include "common/DateRules.h"
#include "platform/Clock.h"

#include <QTest>

class AmountDatesTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { DateRules::setRegionalOverride(QStringLiteral("/"), QStringLiteral("hh:mm:ss")); }
    void cleanup()
    {
        DateRules::setRegionalOverride(QString(), QString());
        Clock::reset();
    }
    void normalise_data();
    void normalise();
    void parseDateText_data();
    void parseDateText();
    void dateTexts();
    void comparisons();
    void sortKey();
};

void AmountDatesTest::normalise_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    const char *rows[][2] = {
        {"12", "12,00"}, {"12,5", "12,50"}, {"007", "7,00"}, {"0", "0,00"},
        {",5", "0,50"}, {"5,", "5,00"}, {",", "0,00"}, {"1,2,3", "0,00"},
        {"", "0,00"}, {"   ", "0,00"}, {"abc", "0,00"}, {"12.5", "0,00"}, {"1.000,00", "0,00"},
        {"12,345", "12,35"}, {"2,675", "2,67"}, {"1,005", "1,00"}, {"0,005", "0,01"}, {"99,995", "100,00"},
        {" 3,1 ", "3,10"}, {"+4", "4,00"}, {"1E2", "100,00"}, {"2,5e-1", "0,25"}, {"1E", "0,00"},
        {"10,10", "10,10"}, {"0,1", "0,10"}, {"1500,00", "1500,00"},
        {"123456789012345", "123456789012345,00"},
        // negatives cannot be typed; the rounding rule is applied to them as it stands
        {"-2,675", "-2,66"}, {"-0,004", "0,00"}, {"-1,5", "-1,49"},
    };
    for (const auto &r : rows)
        QTest::newRow(r[0][0] ? r[0] : "empty") << QString::fromLatin1(r[0]) << QString::fromLatin1(r[1]);
}

void AmountDatesTest::normalise()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(Amount::normalise(in), out);
}

void AmountDatesTest::parseDateText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("day");
    QTest::newRow("plain") << "07/03/2024" << QDate(2024, 3, 7);
    QTest::newRow("blanks") << " 07/03/2024 " << QDate(2024, 3, 7);
    QTest::newRow("short parts") << "7/3/2024" << QDate(2024, 3, 7);
    QTest::newRow("leap day") << "29/02/2024" << QDate(2024, 2, 29);
    QTest::newRow("no leap day") << "29/02/2023" << QDate();
    QTest::newRow("month 13") << "01/13/2024" << QDate();
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("letters") << "ab/cd/efgh" << QDate();
    QTest::newRow("other separator") << "07-03-2024" << QDate();
    QTest::newRow("two parts") << "07/03" << QDate();
}

void AmountDatesTest::parseDateText()
{
    QFETCH(QString, text);
    QFETCH(QDate, day);
    QCOMPARE(DateRules::parseDateText(text), day);
}

void AmountDatesTest::dateTexts()
{
    Clock::setFixed(QDateTime(QDate(2026, 1, 5), QTime(9, 4, 7)));
    QCOMPARE(DateRules::dateText(QDate(2024, 3, 7)), QStringLiteral("07/03/2024"));
    QCOMPARE(DateRules::today(), QDate(2026, 1, 5));
    QCOMPARE(DateRules::currentTimeText(), QStringLiteral("09:04"));
    QCOMPARE(DateRules::printStamp(), QStringLiteral("Stampa eseguita in data 05/01/2026 alle ore 09:04:07"));
    DateRules::setRegionalOverride(QStringLiteral("."), QStringLiteral("HH.mm.ss"));
    QCOMPARE(DateRules::dateText(QDate(2024, 3, 7)), QStringLiteral("07.03.2024"));
    QCOMPARE(DateRules::parseDateText(u"07.03.2024"), QDate(2024, 3, 7));
    QCOMPARE(DateRules::printStamp(), QStringLiteral("Stampa eseguita in data 05.01.2026 alle ore 09.04.07"));
}

void AmountDatesTest::comparisons()
{
    const QDate today(2026, 12, 15);
    QVERIFY(DateRules::isExpired(QDate(2026, 12, 14), today));
    QVERIFY(!DateRules::isExpired(today, today));
    QVERIFY(DateRules::isImminent(QDate(2026, 12, 18), 3, today));
    QVERIFY(!DateRules::isImminent(QDate(2026, 12, 19), 3, today));
    QVERIFY(DateRules::isImminent(QDate(2020, 1, 1), 0, today)); // no lower bound
    QVERIFY(DateRules::isSameDay(u"15/12/2026", today));
    QVERIFY(!DateRules::isSameDay(u"15/12/2026 ", today));
    QVERIFY(DateRules::isSameMonth(u"01/12/2026", today));
    QVERIFY(!DateRules::isSameMonth(u"15/11/2026", today));
    QVERIFY(!DateRules::isSameMonth(u"15/12/2025", today));
}

void AmountDatesTest::sortKey()
{
    QCOMPARE(DateRules::appointmentSortKey(u" 07/03/2024 ", u"09", u"30"), QStringLiteral("202403070930"));
    QVERIFY(DateRules::appointmentSortKey(u"31/12/2023", u"23", u"59") < DateRules::appointmentSortKey(u"01/01/2024", u"00", u"00"));
}

QTEST_GUILESS_MAIN(AmountDatesTest)
#include "tst_core_amountdates.moc"
