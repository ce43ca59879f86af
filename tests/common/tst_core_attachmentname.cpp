/*
 * Checks which names AttachmentName::isBare accepts as a plain file name: each row pairs a name
 * with the expected answer and one test method compares them. Names holding a separator, a control
 * character or a double quote are refused, as are names with nothing but dots and blanks.
 */
#include "common/AttachmentName.h"

#include <QTest>

class AttachmentNameTest : public QObject
{
    Q_OBJECT
private slots:
    void names_data();
    void names();
};

void AttachmentNameTest::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bare");
    QTest::newRow("plain") << "Preventivo.pdf" << true;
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
    // The explicit length 3 keeps the null inside the name; built from a plain literal, the text
    // would end at "a", which is bare.
    QTest::newRow("nul") << QStringView(u"a\0b", 3).toString() << false;
    // Two literals, because a hex escape takes in every hex digit after it and would swallow the
    // "b".
    QTest::newRow("delete") << "a\x7f" "b" << false;
    QTest::newRow("double quote") << "a\" b.pdf" << false;
}

void AttachmentNameTest::names()
{
    QFETCH(QString, name);
    QFETCH(bool, bare);
    QCOMPARE(AttachmentName::isBare(name), bare);
}

QTEST_GUILESS_MAIN(AttachmentNameTest)
#include "tst_core_attachmentname.moc"
