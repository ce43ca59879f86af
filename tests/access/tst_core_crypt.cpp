/*
 * Pins down the reversible scrambling of passwords, in which the low byte of a character becomes
 * two upper-case hexadecimal digits that depend on its position. Fixed pairs of plain and
 * scrambled text guard the format, round trips cover the byte values, and the remaining tests
 * settle the edges: lengths that wrap at 256, a stray last digit and pairs that are not
 * hexadecimal.
 */
#include "access/Crypt.h"

#include <QRegularExpression>
#include <QtTest>

class TestCrypt : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void knownValues_data();
    void knownValues();
    void onlyLowByteAndLengthModulo256();
    void unscrambleReadsLowerCaseAndIgnoresOddDigit();
    void unscrambleLengthModulo256();
    void badPairFails_data();
    void badPairFails();
    void equalCharactersGiveDifferentPairs();
};

void TestCrypt::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    // All 256 codes do not fit in one text, because a length of 256 wraps to zero. Two texts of
    // 255 characters cover them between them.
    QString low, high;
    for (int c = 0; c < 255; ++c)
        low += QChar(char16_t(c));
    for (int c = 1; c < 256; ++c)
        high += QChar(char16_t(c));
    QTest::newRow("empty") << QString();
    QTest::newRow("one letter") << "A";
    QTest::newRow("password") << "CUCIVO";
    QTest::newRow("blanks and accents") << QStringLiteral("SARTORIA \u00C8 BELLA \u00E0\u00F9");
    QTest::newRow("codes 0 to 254") << low;
    QTest::newRow("codes 1 to 255") << high;
    QTest::newRow("255 equal characters") << QString(255, u'Z');
}

void TestCrypt::roundTrip()
{
    QFETCH(QString, text);
    const QString scrambled = Crypt::Scramble(text);
    QCOMPARE(scrambled.size(), 2 * text.size());
    // The star admits the empty text, and \z, unlike $, would not overlook a line break at the
    // end.
    QVERIFY(QRegularExpression(QStringLiteral("\\A[0-9A-F]*\\z")).match(scrambled).hasMatch());
    QCOMPARE(Crypt::Unscramble(scrambled), text);
}

void TestCrypt::knownValues_data()
{
    // Stores already written hold these: the constants must never change.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("scrambled");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("password") << "CUCIVO"
                              << "1971F315B0B1";
    QTest::newRow("repeated letter") << "AAAA"
                                     << "1B42A8D9";
    // One byte gives one pair, so a character above ASCII is not spread over two as it would be in
    // UTF-8.
    QTest::newRow("accented capital") << QStringLiteral("\u00C8") << "92";
}

void TestCrypt::knownValues()
{
    QFETCH(QString, text);
    QFETCH(QString, scrambled);
    QCOMPARE(Crypt::Scramble(text), scrambled);
    QCOMPARE(Crypt::Unscramble(scrambled), text);
}

void TestCrypt::onlyLowByteAndLengthModulo256()
{
    // U+0141 keeps only its low byte, 0x41 "A".
    QCOMPARE(Crypt::Scramble(QStringLiteral("\u0141\u0141\u0141\u0141")), Crypt::Scramble(QStringLiteral("AAAA")));
    // The round trip loses the high byte: U+0141 comes back as a plain "A".
    QCOMPARE(Crypt::Unscramble(Crypt::Scramble(QStringLiteral("\u0141"))), QStringLiteral("A"));
    // 257 characters: the count wraps to 1.
    const QString long257 = QStringLiteral("B") + QString(256, u'C');
    QCOMPARE(Crypt::Scramble(long257), Crypt::Scramble(QStringLiteral("B")));
    // Here the count wraps to 0, so nothing is left.
    QCOMPARE(Crypt::Scramble(QString(256, u'C')), QString());
}

void TestCrypt::unscrambleReadsLowerCaseAndIgnoresOddDigit()
{
    const QString scrambled = Crypt::Scramble(QStringLiteral("CUCIVO"));
    QCOMPARE(Crypt::Unscramble(scrambled.toLower()), QStringLiteral("CUCIVO"));
    // Thirteen digits make six whole pairs. The last one is ignored without being examined, so
    // even "G" raises no error there.
    QCOMPARE(Crypt::Unscramble(scrambled + u'7'), QStringLiteral("CUCIVO"));
    QCOMPARE(Crypt::Unscramble(scrambled + u'G'), QStringLiteral("CUCIVO"));
    QCOMPARE(Crypt::Unscramble(QStringLiteral("F")), QString());
}

void TestCrypt::unscrambleLengthModulo256()
{
    // 257 pairs: only the first is read, so later pairs are not even looked at.
    const QString pairs = Crypt::Scramble(QStringLiteral("Q")) + QString(256 * 2, u'x');
    QCOMPARE(Crypt::Unscramble(pairs), QStringLiteral("Q"));
    QCOMPARE(Crypt::Unscramble(QString(256 * 2, u'0')), QString());
}

void TestCrypt::badPairFails_data()
{
    QTest::addColumn<QString>("hex");
    QTest::newRow("blank first") << " A";
    QTest::newRow("blank second") << "A ";
    QTest::newRow("G") << "0G";
    QTest::newRow("g") << "g0";
    // General number parsers accept a sign, so the digits have to be checked one by one.
    QTest::newRow("minus sign") << "-1";
    QTest::newRow("plus sign") << "+1";
    QTest::newRow("dollar prefix") << "$F";
    QTest::newRow("second pair bad") << "1971 315B0B1";
    QTest::newRow("last pair bad") << "1971F315B0BZ";
    // Unicode counts this character as a digit, but only the ASCII ones are allowed.
    QTest::newRow("fullwidth digit") << QStringLiteral("1\uFF11");
    // A hashed value fails at its first pair, "$a", instead of yielding a meaningless password.
    QTest::newRow("argon2 hash") << "$argon2id$v=19$m=65536,t=2,p=1$abc";
}

void TestCrypt::badPairFails()
{
    QFETCH(QString, hex);
    QVERIFY_THROWS_EXCEPTION(CryptError, Crypt::Unscramble(hex));
}

// Position has to affect the result, or repeated letters would show. "AAAA" already gives four
// different pairs in the known values; eight letters must give at least five.
void TestCrypt::equalCharactersGiveDifferentPairs()
{
    const QString scrambled = Crypt::Scramble(QString(8, u'A'));
    QSet<QString> pairs;
    for (int i = 0; i < scrambled.size(); i += 2)
        pairs.insert(scrambled.mid(i, 2));
    QVERIFY2(pairs.size() > 4, qPrintable(scrambled));
}

QTEST_GUILESS_MAIN(TestCrypt)
#include "tst_core_crypt.moc"
