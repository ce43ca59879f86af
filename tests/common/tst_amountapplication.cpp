// The amount rules inside a running application: creating the application applies
// the user's regional settings to the C library (under Italian ones its decimal mark
// becomes ","), which is where conversions that follow the locale go wrong.
#include "common/Amount.h"
#include "widgets/ItalianFormats.h"
#include "platform/Translations.h"

#include <QApplication>
#include <QTest>

#include <clocale>
#include <cstdio>
#include <cstdlib>

class AmountApplicationTest : public QObject
{
    Q_OBJECT
private slots:
    void applicationAppliedItalianSettings();
    void normalise_data();
    void normalise();
    void totalOfTwoServices();
};

// Without this the test would prove nothing: the run must really be Italian.
void AmountApplicationTest::applicationAppliedItalianSettings()
{
    QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray(","));
    QCOMPARE(std::strtod("0.5", nullptr), 0.0); // so the C library stops at the point
}

void AmountApplicationTest::normalise_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    const char *rows[][2] = {
        // what an Italian desktop used to damage
        {"12,50", "12,50"},
        {"45", "45,00"},
        {"1500,00", "1500,00"},
        {"0,20", "0,20"},
        {"15,00", "15,00"},
        // the amount rules' examples
        {"12", "12,00"},
        {"12,5", "12,50"},
        {"007", "7,00"},
        {"0", "0,00"},
        {",5", "0,50"},
        {"5,", "5,00"},
        {",", "0,00"},
        {"1,2,3", "0,00"},
        {"", "0,00"},
        {"   ", "0,00"},
        {"12,345", "12,35"},
        {"2,675", "2,67"},
        {"1,005", "1,00"},
        {"0,005", "0,01"},
        {"99,995", "100,00"},
        {"3,456", "3,46"},
        {"7", "7,00"},
        {"123456789012345", "123456789012345,00"},
        {"1.000,00", "0,00"},
        {"2,5e-1", "0,25"},
    };
    for (const auto &r : rows)
        QTest::newRow(r[0][0] ? r[0] : "empty") << QString::fromLatin1(r[0]) << QString::fromLatin1(r[1]);
}

void AmountApplicationTest::normalise()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QCOMPARE(Amount::normalise(typed), shown);
    QCOMPARE(Amount::normalise(shown), shown); // entering and leaving again changes nothing
}

void AmountApplicationTest::totalOfTwoServices()
{
    double a = 0, b = 0;
    QVERIFY(Amount::parse(u"10,10", &a));
    QVERIFY(Amount::parse(u"0,20", &b));
    QCOMPARE(Amount::normalise(Amount::format(a + b)), QStringLiteral("10,30"));
}

int main(int argc, char **argv)
{
    // As the program starts: the application object, the Italian texts, the formats.
    QApplication app(argc, argv);
    installItalianTranslations(app);
    Screen::applyFormats();
    AmountApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_amountapplication.moc"
