/*
 * Checks that a LinesList gives back the text it was given, finds text in it and reports the row
 * that is double-clicked. The first test is driven by a table that pairs the lines put in with the
 * lines expected out, in file order or sorted, and reads them back through the model, by row and
 * as a whole list. The search test is one sequence in which each call starts from the selection
 * left by the call before. The double-click test needs a window really on screen, as it works with
 * mouse positions.
 */
#include "ScreenTestSupport.h"
#include "TestSupport.h"

#include "widgets/LinesList.h"

#include <QtTest>

// The summary list keeps its lines compactly and makes their text when asked: what it
// shows, prints and searches must be the very lines it was given, whatever they hold.
class TestLinesList : public QObject
{
    Q_OBJECT

private slots:
    void linesComeBackExactly_data();
    void linesComeBackExactly();
    void findNextSearchesTheKeptLines();
    void doubleClickReportsTheLine();
};

void TestLinesList::linesComeBackExactly_data()
{
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("shown");
    // A surrogate pair, U+1F600: two QChars that must stay together and in this order.
    const QString pair = QString(QChar(0xD83D)) + QChar(0xDE00); // one character outside the basic plane
    // Mixes characters inside Latin-1, characters beyond it and a null string. U+0080 is there
    // next to the euro sign because the byte 0x80 means the one in Latin-1 and the other in
    // Windows-1252, so a mix-up would show.
    const QStringList mixed{u"Rossi Niccolò      Cel. 333"_qs,
                            u"caffè € 5 “bene”"_qs,
                            QString(),
                            u"Ω "_qs + pair,
                            u"Bianchi\u0080x"_qs,
                            u"Ferrà Anna"_qs};
    QTest::newRow("file order") << false << mixed << mixed;
    // The empty line comes first and case is ignored: "caffè" stands between "Bianchi" and
    // "Ferrà", whereas by plain character codes it would follow "Rossi".
    QTest::newRow("sorted") << true << mixed << QStringList{QString(),
                                                            u"Bianchi\u0080x"_qs,
                                                            u"caffè € 5 “bene”"_qs,
                                                            u"Ferrà Anna"_qs,
                                                            u"Rossi Niccolò      Cel. 333"_qs,
                                                            u"Ω "_qs + pair};
    QTest::newRow("empty") << true << QStringList() << QStringList();
}

void TestLinesList::linesComeBackExactly()
{
    QFETCH(bool, sorted);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, shown);
    LinesList list;
    list.setSorted(sorted);
    list.setLines(lines);
    QCOMPARE(list.count(), shown.size());
    QCOMPARE(list.lines(), shown);
    for (int row = 0; row < shown.size(); ++row) {
        QCOMPARE(list.model()->index(row, 0).data(Qt::DisplayRole).toString(), shown.at(row));
        QCOMPARE(list.line(row), shown.at(row));
    }
    // A row just past the end or below zero yields an empty string, and so does the current line
    // while nothing is selected.
    QCOMPARE(list.line(int(shown.size())), QString());
    QCOMPARE(list.line(-1), QString());
    QCOMPARE(list.currentLine(), QString());

    list.clearLines();
    QCOMPARE(list.count(), 0);
    QVERIFY(list.lines().isEmpty());
}

void TestLinesList::findNextSearchesTheKeptLines()
{
    LinesList list;
    list.setLines({u"Verdi Anna"_qs, u"Bianchi € 40"_qs, u"verdi Luca Ω"_qs, u"Neri"_qs});
    QVERIFY(list.findNext(u"VERDI"_qs));
    QCOMPARE(list.currentRow(), 0);
    QVERIFY(list.findNext(u"VERDI"_qs)); // the same key again goes on after the selection
    QCOMPARE(list.currentLine(), u"verdi Luca Ω"_qs);
    // A new key can reach a row above the selection: it stood on row 2 and moves to row 1.
    QVERIFY(list.findNext(u"€ 4"_qs));
    QCOMPARE(list.currentRow(), 1);
    QVERIFY(list.findNext(u"luca ω"_qs)); // only ASCII letters are folded: no match, selection kept
    QCOMPARE(list.currentRow(), 1);

    list.clearLines();
    // The result does not say whether something matched: it was true just above without a match,
    // and is false here because the list is empty.
    QVERIFY(!list.findNext(u"verdi"_qs));
}

void TestLinesList::doubleClickReportsTheLine()
{
    LinesList list;
    list.resize(900, 200); // the lines are 1600 wide: their middle must be in view
    list.setLines({u"Prima riga"_qs, u"Seconda riga è"_qs});
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // The spy has to be connected before the double-click, or the signal would go by unrecorded.
    QSignalSpy activated(&list, &LinesList::lineActivated);
    doubleClickLine(&list, 1);
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.first().first().toInt(), 1);
    QCOMPARE(list.currentLine(), u"Seconda riga è"_qs);
}

QTEST_MAIN(TestLinesList)
#include "tst_lineslist.moc"
