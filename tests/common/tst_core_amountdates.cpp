/*
 * Checks how typed amounts and dates are read, rounded and written, without any window. Before
 * each test the date separator and time format are pinned, and afterwards that setting and the
 * fixed clock are dropped, so a test may change either freely. The table-driven tests take their
 * rows from the matching data functions, and one table of amounts serves two tests. One test lifts
 * the pinned formats to see the system's own, which is why the run first makes sure that the
 * requested locale is really in force.
 */
#include "common/Amount.h"
#include "common/DateRules.h"
#include "common/Clock.h"

#include <QLocale>
#include <QTest>

#include <clocale>

class AmountDatesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { DateRules::setRegionalOverride(QStringLiteral("/"), QStringLiteral("hh:mm:ss")); }
    void cleanup()
    {
        // Both settings are global and would otherwise carry over into the next test; two empty
        // texts lift the override.
        DateRules::setRegionalOverride(QString(), QString());
        Clock::reset();
    }
    void normalise_data();
    void normalise();
    // Same rows as normalise(), but the test reads only the expected column and feeds it back in.
    void leavingAgainKeepsTheAmount_data() { normalise_data(); }
    void leavingAgainKeepsTheAmount();
    void negativeAmounts();
    void parseAndFormat();
    void regionalRules();
    void parseDateText_data();
    void parseDateText();
    void dateTexts();
    void comparisons();
    void sortKey();
};

// This program is also run under other regional settings (see tests/CMakeLists.txt);
// a locale that is not installed would silently leave the C library in "C" and hide
// exactly the faults these runs are for.
void AmountDatesTest::initTestCase()
{
    const QByteArray wanted = qgetenv("LC_ALL");
    // With LC_ALL unset or naming the plain C settings there is nothing to verify. setlocale()
    // with a null pointer only asks for the current name and changes nothing.
    if (!wanted.isEmpty() && wanted != "C" && wanted != "POSIX")
        QVERIFY2(QByteArray(std::setlocale(LC_ALL, nullptr)) == wanted,
                 qPrintable("regional settings " + wanted + " are not installed (scripts/install-packages.sh)"));
}

void AmountDatesTest::normalise_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // Text that is no valid amount gives "0,00": letters, two commas, a bare exponent, or a point,
    // even as thousands mark. The nearest doubles to 2.675 and 1.005 lie just below the half cent,
    // so these go down to 2,67 and 1,00, while 0,005 goes up to 0,01.
    const char *rows[][2] = {
        {"12", "12,00"},      {"12,5", "12,50"},      {"007", "7,00"},
        {"0", "0,00"},        {",5", "0,50"},         {"5,", "5,00"},
        {",", "0,00"},        {"1,2,3", "0,00"},      {"", "0,00"},
        {"   ", "0,00"},      {"abc", "0,00"},        {"12.5", "0,00"},
        {"1.000,00", "0,00"}, {"12,345", "12,35"},    {"2,675", "2,67"},
        {"1,005", "1,00"},    {"0,005", "0,01"},      {"99,995", "100,00"},
        {" 3,1 ", "3,10"},    {"+4", "4,00"},         {"1E2", "100,00"},
        {"2,5e-1", "0,25"},   {"1E", "0,00"},         {"10,10", "10,10"},
        {"0,1", "0,10"},      {"1500,00", "1500,00"}, {"123456789012345", "123456789012345,00"},
        {"45", "45,00"},      {"0,20", "0,20"},       {"12,50", "12,50"},
        {"15,00", "15,00"},   {"1E400", "0,00"},      {"1E-400", "0,00"},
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

// Entering an amount field and leaving it without typing normalises it once more.
void AmountDatesTest::leavingAgainKeepsTheAmount()
{
    QFETCH(QString, out);
    QCOMPARE(Amount::normalise(out), out);
}

// Negatives cannot be typed; where one arrives otherwise the rounding rule applies as
// it stands (value × 100 + ½, truncated towards zero), so it moves on every pass.
void AmountDatesTest::negativeAmounts()
{
    // -2.675 is stored slightly closer to zero, so the rule gives -267.4999… + 0.5 = -266.9999…,
    // cut to -266. For -1,5 it is -150 + 0.5 = -149.5, cut to -149.
    QCOMPARE(Amount::normalise(u"-2,675"), QStringLiteral("-2,66"));
    QCOMPARE(Amount::normalise(u"-0,004"), QStringLiteral("0,00"));
    QCOMPARE(Amount::normalise(u"-1,5"), QStringLiteral("-1,49"));
    // Feeds in the result of the line before and gets another cent less, where a positive amount
    // would stay as it is.
    QCOMPARE(Amount::normalise(u"-1,49"), QStringLiteral("-1,48"));
}

void AmountDatesTest::parseAndFormat()
{
    // Starts at -1 so that the zero checked below must have been written by parse().
    double v = -1;
    QVERIFY(Amount::parse(u"1E-400", &v)); // too small for a double: zero
    QCOMPARE(v, 0.0);
    // Too large is refused while too small is accepted as zero; the line after it repeats this
    // with an exponent that no integer type could hold.
    QVERIFY(!Amount::parse(u"1E400", &v));
    QVERIFY(!Amount::parse(u"99999999999999999999E99999999999999999999", &v));
    QVERIFY(Amount::parse(u" -0,25e1 ", &v));
    QCOMPARE(v, -2.5);
    QVERIFY(Amount::parse(u"10,1", &v));
    QCOMPARE(v, 10.1);
    QCOMPARE(Amount::format(12.5), QStringLiteral("12,5"));
    // 10.1 + 0.2 gives a double just under 10.3; the text must not show that error.
    QCOMPARE(Amount::format(10.1 + 0.2), QStringLiteral("10,3"));
    QCOMPARE(Amount::format(1500), QStringLiteral("1500"));
    // Very large and very small values switch to an exponent, written with "E", without a plus
    // sign or leading zeros.
    QCOMPARE(Amount::format(1.5e20), QStringLiteral("1,5E20"));
    QCOMPARE(Amount::format(1e-5), QStringLiteral("1E-5"));
    QCOMPARE(Amount::format(-0.0), QStringLiteral("0"));
}

// Without an override the separator and the long time format come from the system's
// regional settings; under the Italian ones the texts stay "dd/mm/yyyy" and hh:mm:ss.
void AmountDatesTest::regionalRules()
{
    DateRules::setRegionalOverride(QString(), QString());
    // Day, month, hour and minute all have one digit, so a missing or extra leading zero shows, as
    // in the American "9:04:07 AM".
    Clock::setFixed(QDateTime(QDate(2026, 1, 5), QTime(9, 4, 7)));
    struct Expected {
        const char *locale, *separator, *time;
    };
    const Expected table[] = {
        {"it_IT", "/", "09:04:07"},
        {"de_DE", ".", "09:04:07"},
        {"en_US", "/", "9:04:07 AM"},
        {"C", "/", "09:04:07"},
    };
    const QString name = QLocale::system().name();
    const Expected *e = nullptr;
    for (const Expected &row : table)
        if (name == QLatin1String(row.locale))
            e = &row;
    // A locale without a row in the table fails here instead of passing unchecked.
    QVERIFY2(e, qPrintable("no expected texts for the regional settings " + name));
    const QString sep = QString::fromLatin1(e->separator);
    QCOMPARE(DateRules::dateSeparator(), sep);
    // Built from the expected separator, so the same check covers "07/03/2024" and, under German
    // settings, "07.03.2024".
    const QString march7 = QStringLiteral("07") + sep + QStringLiteral("03") + sep + QStringLiteral("2024");
    QCOMPARE(DateRules::dateText(QDate(2024, 3, 7)), march7);
    QCOMPARE(DateRules::parseDateText(march7), QDate(2024, 3, 7));
    QCOMPARE(DateRules::printStamp(),
             QStringLiteral("Stampa eseguita in data 05") + sep + QStringLiteral("01") + sep
                 + QStringLiteral("2026 alle ore ") + QLatin1String(e->time));
}

// A null date means the text was refused. Blanks around the date and parts without leading zeros
// are accepted; a day that does not exist is not moved to a neighbouring one.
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
    // Only the separator in force is accepted, here the "/" set by init().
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
    // A new override takes effect at once, for writing, reading and the print stamp alike.
    DateRules::setRegionalOverride(QStringLiteral("."), QStringLiteral("HH.mm.ss"));
    QCOMPARE(DateRules::dateText(QDate(2024, 3, 7)), QStringLiteral("07.03.2024"));
    QCOMPARE(DateRules::parseDateText(u"07.03.2024"), QDate(2024, 3, 7));
    QCOMPARE(DateRules::printStamp(), QStringLiteral("Stampa eseguita in data 05.01.2026 alle ore 09.04.07"));
}

void AmountDatesTest::comparisons()
{
    // The day is handed to each call, so these checks don't depend on the clock.
    const QDate today(2026, 12, 15);
    QVERIFY(DateRules::isExpired(QDate(2026, 12, 14), today));
    QVERIFY(!DateRules::isExpired(today, today));
    // The limit itself counts: with 3 days from the 15th, the 18th is imminent and the 19th is
    // not.
    QVERIFY(DateRules::isImminent(QDate(2026, 12, 18), 3, today));
    QVERIFY(!DateRules::isImminent(QDate(2026, 12, 19), 3, today));
    QVERIFY(DateRules::isImminent(QDate(2020, 1, 1), 0, today)); // no lower bound
    QVERIFY(DateRules::isSameDay(u"15/12/2026", today));
    // One trailing blank is enough to miss, although parseDateText() accepts blanks around a date.
    QVERIFY(!DateRules::isSameDay(u"15/12/2026 ", today));
    // The day is ignored but the year is not, as the last check shows with December of the year
    // before.
    QVERIFY(DateRules::isSameMonth(u"01/12/2026", today));
    QVERIFY(!DateRules::isSameMonth(u"15/11/2026", today));
    QVERIFY(!DateRules::isSameMonth(u"15/12/2025", today));
}

void AmountDatesTest::sortKey()
{
    QCOMPARE(DateRules::appointmentSortKey(u" 07/03/2024 ", u"09", u"30"), QStringLiteral("202403070930"));
    // Year first and fixed widths make plain text order the order in time: "202312312359" sorts
    // before "202401010000".
    QVERIFY(DateRules::appointmentSortKey(u"31/12/2023", u"23", u"59")
            < DateRules::appointmentSortKey(u"01/01/2024", u"00", u"00"));
}

// Runs with a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(AmountDatesTest)
#include "tst_core_amountdates.moc"
