/*
 * Two rules for attachment names are checked against tables: which strings count as bare file
 * names, and how a number goes into a name without passing a length limit. QTest runs the function
 * with the _data suffix first, then its partner once per row. The numbering test also feeds its
 * result back into the first rule, so a numbered name must itself be bare.
 */
#include "clients/AttachmentName.h"

#include <QTest>

class AttachmentNameTest : public QObject
{
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void numbered_data();
    void numbered();
};

void AttachmentNameTest::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bare");
    QTest::newRow("plain") << "Preventivo.pdf" << true;
    // Blanks at the ends do not disqualify a name, but three blanks with nothing between them are
    // refused below.
    QTest::newRow("blanks around are trimmed") << "  foto 1.jpg \t" << true;
    QTest::newRow("accents and inner dots") << QStringLiteral("Misure.giù..v2.txt") << true;
    QTest::newRow("hidden file") << ".bozza" << true;
    QTest::newRow("single quote") << "l'abito.png" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("two dots") << ".." << false;
    QTest::newRow("three dots") << "..." << false;
    QTest::newRow("dots and blank") << ". ." << false;
    QTest::newRow("slash") << "a/b.pdf" << false;
    QTest::newRow("parent folder") << "../Clienti.pro" << false;
    QTest::newRow("backslash") << "a\\b.pdf" << false;
    QTest::newRow("line feed") << "a\nb.pdf" << false;
    QTest::newRow("carriage return") << "a\rb.pdf" << false;
    QTest::newRow("escape") << "a\x1b[31mb.pdf" << false;
    // The explicit length of 3 keeps the NUL and the b; measured up to the terminator, the string
    // would be just "a".
    QTest::newRow("nul") << QStringView(u"a\0b", 3).toString() << false;
    // The literal is split because a hex escape takes every hex digit after it: \x7fb would be
    // read as one number.
    QTest::newRow("delete") << "a\x7f"
                               "b"
                            << false;
    QTest::newRow("double quote") << "a\" b.pdf" << false;
    // C1 controls: what the code page leaves undefined comes back from a record as is.
    QTest::newRow("C1 first") << QStringLiteral("a\u0080b.pdf") << false;
    QTest::newRow("C1 undefined byte") << QStringLiteral("a\u0081b.pdf") << false;
    QTest::newRow("next line") << QStringLiteral("a\u0085b.pdf") << false;
    QTest::newRow("C1 last") << QStringLiteral("a\u009fb.pdf") << false;
    QTest::newRow("line separator") << QStringLiteral("a\u2028b.pdf") << false;
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b.pdf") << false;
    QTest::newRow("no-break space and euro") << QStringLiteral("a\u00a0\u20ac.pdf") << true;
}

void AttachmentNameTest::names()
{
    QFETCH(QString, name);
    QFETCH(bool, bare);
    QCOMPARE(AttachmentName::isBare(name), bare);
}

void AttachmentNameTest::numbered_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected");
    QTest::newRow("before the extension") << "????? ? prova.txt" << 2 << "????? ? prova (2).txt";
    QTest::newRow("last dot only") << "foto.2024.jpg" << 3 << "foto.2024 (3).jpg";
    QTest::newRow("no extension") << "ricevuta" << 2 << "ricevuta (2)";
    QTest::newRow("hidden file") << ".bozza" << 2 << ".bozza (2)";
    // The stem gives way, not the extension: 250 less 3 for ".tx" and 5 for " (12)" leaves 242 of
    // the 246 letters.
    QTest::newRow("long stem cut") << QString(246, u'a') + ".tx" << 12 << QString(242, u'a') + " (12).tx";
    QTest::newRow("long name without extension") << QString(250, u'b') << 2 << QString(246, u'b') + " (2)";
    // Here the extension is cut like a stem and the number goes last: 2 + 244 + 4 makes 250.
    QTest::newRow("extension too long to keep") << "a." + QString(247, u'x') << 2 << "a." + QString(244, u'x') + " (2)";
}

void AttachmentNameTest::numbered()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QFETCH(QString, expected);
    const QString result = AttachmentName::numbered(name, number, 250);
    QCOMPARE(result, expected);
    // Checked apart from the expected text, so a row whose expectation is itself too long fails
    // too.
    QVERIFY(result.size() <= 250);
    QVERIFY(AttachmentName::isBare(result));
}

QTEST_GUILESS_MAIN(AttachmentNameTest)
#include "tst_core_attachmentname.moc"
