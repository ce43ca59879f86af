/*
 * Checks the calculations behind the three codes directly, without any window, by comparing
 * results with tables of known answers. Three loops go further than the tables: one swaps digits
 * for letters, one tries hundreds of check characters, and one recomputes the IBAN remainder
 * independently. The tests share no state, so they can run alone or in any order.
 */
#include "validators/TaxChecks.h"

#include <QtTest>

class TestTaxChecks : public QObject
{
    Q_OBJECT

private slots:
    void codiceFiscale_data();
    void codiceFiscale();
    void codiceFiscaleLetterForDigit();
    void codiceFiscaleOutsideTables_data();
    void codiceFiscaleOutsideTables();

    void partitaIva_data();
    void partitaIva();
    void offices_data();
    void offices();

    void iban_data();
    void iban();
    void ibanPieceWiseMatchesWholeRemainder();
};

void TestTaxChecks::codiceFiscale_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");
    // In odd places A is worth 1 and in even places 0; eight odd places give 8, and counting from
    // A = 0 that is I. The digit 0 is worth the same, hence the same letter in the next row.
    QTest::newRow("fifteen A then I") << "AAAAAAAAAAAAAAAI" << true;
    QTest::newRow("fifteen 0 then I") << "000000000000000I" << true;
    // Z is worth 23 in odd places and 25 in even ones: 8 x 23 + 7 x 25 = 359, which leaves 21 when
    // divided by 26, so V.
    QTest::newRow("fifteen Z then V") << "ZZZZZZZZZZZZZZZV" << true;
    QTest::newRow("real code") << "RSSMRA85T10A562S" << true;
    QTest::newRow("real code, wrong check") << "RSSMRA85T10A562T" << false;
    QTest::newRow("lower case") << "rssmra85t10a562s" << true;
    QTest::newRow("lower-case check only") << "RSSMRA85T10A562s" << true;
    // The two tables differ, so order matters: 8 then 5 adds 19 + 5 = 24, while 5 then 8 adds 13 +
    // 8 = 21, and the check letter changes.
    QTest::newRow("two characters swapped") << "RSSMRA58T10A562S" << false;
    // Characters between 9 and A in ASCII add 0, so the sum is 0 and the check letter A.
    QTest::newRow("punctuation is worth nothing") << "::::::::::::::@A" << true;
    QTest::newRow("check is a digit") << "RSSMRA85T10A5620" << false;
    QTest::newRow("15 characters") << "RSSMRA85T10A562" << false;
    QTest::newRow("17 characters") << "RSSMRA85T10A562SS" << false;
    QTest::newRow("empty") << "" << false;
}

void TestTaxChecks::codiceFiscale()
{
    QFETCH(QString, code);
    QFETCH(bool, valid);
    QCOMPARE(TaxChecks::isValidCodiceFiscale(code), valid);
}

void TestTaxChecks::codiceFiscaleLetterForDigit()
{
    // Each digit and its letter (0/A ... 9/J) are worth the same in both tables.
    const QString base = QStringLiteral("MRTMTT91D08F205");
    const QChar expected = TaxChecks::codiceFiscaleCheckChar(base);
    // Pins the letter to a known value first; otherwise the loop could compare two equally wrong
    // results. The sum is 165, which leaves 9 when divided by 26, so J.
    QCOMPARE(expected, QChar(u'J'));
    for (qsizetype i = 0; i < base.size(); ++i) {
        if (!base[i].isDigit())
            continue;
        // Starts from the base each time, so just one digit is replaced. The digits of the base
        // fall in both odd and even places, which covers both tables.
        QString changed = base;
        // The 9 at index 6, for example, becomes A + 9 = J.
        changed[i] = QChar(u'A' + (base[i].unicode() - u'0'));
        QCOMPARE(TaxChecks::codiceFiscaleCheckChar(changed), expected);
    }
}

void TestTaxChecks::codiceFiscaleOutsideTables_data()
{
    // Characters below "0" or above "Z" have no value: for each, try every possible
    // 16th character, so no choice of check character can make the code pass.
    QTest::addColumn<QString>("first15");
    QTest::newRow("blank inside") << "RSSMRA 5T10A562";
    QTest::newRow("hyphen") << "RSSMRA-5T10A562";
    // The escape takes exactly four hex digits, so the 85 after it stays part of the code and the
    // text keeps its 15 characters.
    QTest::newRow("accented letter") << "RSSMR\u00C885T10A562";
    QTest::newRow("underscore after Z") << "RSSMRA_5T10A562";
    QTest::newRow("lower-case accented") << "RSSMR\u00E885T10A562";
    QTest::newRow("surrogate half") << QStringLiteral("RSSMRA") + QChar(0xD800) + QStringLiteral("5T10A562");
    QTest::newRow("control character") << QStringLiteral("RSSMRA") + QChar(0x01) + QStringLiteral("5T10A562");
}

void TestTaxChecks::codiceFiscaleOutsideTables()
{
    QFETCH(QString, first15);
    QCOMPARE(first15.size(), 15);
    // A null QChar means that no check character exists for this text.
    QVERIFY(TaxChecks::codiceFiscaleCheckChar(first15).isNull());
    // Starts at 0 on purpose: that character equals the null QChar, so a bare comparison with the
    // computed check would accept it.
    for (char16_t c = 0; c < 0x180; ++c)
        QVERIFY2(!TaxChecks::isValidCodiceFiscale(first15 + QChar(c)), qPrintable(QString::number(c)));
}

void TestTaxChecks::partitaIva_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("valid");
    QTest::newRow("eleven zeros") << "00000000000" << true;
    QTest::newRow("Roma 1") << "00000000588" << true;
    QTest::newRow("Roma 1, wrong check") << "00000000587" << false;
    QTest::newRow("office 120") << "00000001206" << true;
    QTest::newRow("office 101") << "00000001016" << true;
    // Odd places add 1+3+5+7+9 = 25; doubled even places give 4, 8, 12 and 16, and with 9 taken
    // from those over 9 they add 4+8+3+7 = 22. The total 47 needs 3 to reach 50.
    QTest::newRow("doubled digit over 9") << "12345678903" << true;
    QTest::newRow("doubled digit over 9, wrong check") << "12345678904" << false;
    // Each doubled 9 gives 18, so 9 again; ten nines make 90, which needs a check of 0.
    QTest::newRow("all nines") << "99999999999" << false;
    QTest::newRow("letter inside") << "0000000A588" << false;
    QTest::newRow("letter as check") << "0000000058A" << false;
    QTest::newRow("blank inside") << "0000000 588" << false;
    // This character is a digit with value 8 to QChar, exactly the check needed here, so a test
    // with isDigit() alone would accept it.
    QTest::newRow("non-ASCII digit") << QString::fromUtf16(u"0000000058\u0668") << false;
    QTest::newRow("ten digits") << "0000000058" << false;
    QTest::newRow("twelve digits") << "000000005880" << false;
    QTest::newRow("empty") << "" << false;
}

void TestTaxChecks::partitaIva()
{
    QFETCH(QString, number);
    QFETCH(bool, valid);
    QCOMPARE(TaxChecks::isValidPartitaIva(number), valid);
}

void TestTaxChecks::offices_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("first") << "001"
                           << "Torino";
    QTest::newRow("accented") << "040" << QString::fromUtf16(u"Forl\u00EC");
    QTest::newRow("second office") << "096"
                                   << "Monza (Milano 2)";
    QTest::newRow("Genova 2") << "099"
                              << "Chiavari (Genova 2)";
    QTest::newRow("102") << "102"
                         << "Napoli 2";
    // 120 and 121 repeat the names of 101 and 102. The codes next to these ranges, 103, 119 and
    // 122, must give no name.
    QTest::newRow("120 as 101") << "120"
                                << "Bologna 2";
    QTest::newRow("121 as 102") << "121"
                                << "Napoli 2";
    QTest::newRow("000") << "000"
                         << "";
    QTest::newRow("103") << "103"
                         << "";
    QTest::newRow("119") << "119"
                         << "";
    QTest::newRow("122") << "122"
                         << "";
    // A short code is not padded to 001.
    QTest::newRow("two digits") << "01"
                                << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestTaxChecks::offices()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QCOMPARE(TaxChecks::partitaIvaOffice(code), name);
    // Seven digits, the office and a final 9 make eleven characters, so code 040 must come back
    // from 12345670409. The 9 is fixed whatever the office, so reading the office does not depend
    // on a right check digit. Shorter codes would not fill the number and are skipped.
    if (code.size() == 3)
        QCOMPARE(TaxChecks::partitaIvaOfficeCode(QStringLiteral("1234567") + code + u'9'), code);
}

void TestTaxChecks::iban_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("remainder"); // -1: only the validity is checked
    QTest::addColumn<bool>("valid");
    const QString zeros(22, u'0');
    QTest::newRow("IT78X and zeros") << "IT78X" + zeros << 1 << true;
    // The check digits end up last in the number that is divided, so one more there raises the
    // remainder from 1 to 2.
    QTest::newRow("IT79X and zeros") << "IT79X" + zeros << 2 << false;
    QTest::newRow("lower case") << "it78x" + zeros << 1 << true;
    QTest::newRow("real Italian IBAN") << "IT60X0542811101000000123456" << 1 << true;
    // Six digits, 182960 for IT60, follow the changed one, so the remainder grows by 1000000 mod
    // 97 = 27, from 1 to 28.
    QTest::newRow("real, one digit changed") << "IT60X0542811101000000123457" << 28 << false;
    QTest::newRow("blanks at the ends") << "  IT60X0542811101000000123456\t" << -1 << true;
    // 0 stands for a text that cannot be computed; it can't be taken for a valid IBAN, whose
    // remainder is 1.
    QTest::newRow("hyphen inside") << "IT60X0542811101-00000123456" << 0 << false;
    QTest::newRow("accented letter") << QString::fromUtf16(u"IT60\u00C80542811101000000123456") << 0 << false;
    QTest::newRow("IBAN prefix, 23-character IBAN") << "IBANIT95X111111111111111119" << 1 << true;
    // 23 characters and four blanks make the 27 required, while the remainder is computed as if
    // the blanks were not there.
    QTest::newRow("blanks inside count for the length") << "IT95 X1111111 1111 1111 119" << 1 << true;
    QTest::newRow("26 characters") << "IT78X" + QString(21, u'0') << -1 << false;
    QTest::newRow("28 characters") << "IT78X" + QString(23, u'0') << -1 << false;
    QTest::newRow("empty") << "" << 0 << false;
    QTest::newRow("only IBAN") << "IBAN" << 0 << false;
}

void TestTaxChecks::iban()
{
    QFETCH(QString, text);
    QFETCH(int, remainder);
    QFETCH(bool, valid);
    if (remainder >= 0)
        QCOMPARE(TaxChecks::ibanRemainder(text), remainder);
    QCOMPARE(TaxChecks::isValidIban(text), valid);
}

void TestTaxChecks::ibanPieceWiseMatchesWholeRemainder()
{
    // Long digit strings whose carried remainder has one and two digits: each
    // must give the exact remainder of the whole number (long division here).
    const QStringList texts{QStringLiteral("0000999999999999999999999999999999999"),
                            QStringLiteral("1234987654321098765432109876543210123"),
                            QStringLiteral("0000100000000000000000000000000000000"),
                            QStringLiteral("ZZZZZZZZZZZZZZZZZZZZZZZZZ")};
    for (const QString &t : texts) {
        // The first four characters go to the end before the division, as the IBAN rule asks.
        const QString rotated = t.mid(4) + t.left(4);
        int expected = 0;
        for (QChar c : rotated) {
            const int v = c.isDigit() ? c.digitValue() : c.unicode() - u'A' + 10;
            // A letter stands for two decimal digits and so shifts by 100: remainder 5 followed by
            // Z (35) gives 535, which leaves 50. The value before the division is at most 96 x 100
            // + 35, far within an int.
            expected = (expected * (v >= 10 ? 100 : 10) + v) % 97;
        }
        QCOMPARE(TaxChecks::ibanRemainder(t), expected);
    }
}

// Runs on a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestTaxChecks)
#include "tst_core_taxchecks.moc"
