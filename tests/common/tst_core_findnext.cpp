/*
 * Tests the "find next" search over a list of lines. The search keeps no state of its own: the
 * caller passes in the selection and the last key, and gets back the new ones for the next call. A
 * key that differs from the last starts at the top line, while the same key goes on after the
 * selection and wraps round. Keys are compared and stored with only ASCII letters folded to lower
 * case.
 */
#include "common/FindNext.h"

#include <QtTest>

class TestFindNext : public QObject
{
    Q_OBJECT

private slots:
    void findNext_data();
    void findNext();
    void emptyListFindsNothing();
    void repeatedFindsWalkTheMatches();
};

void TestFindNext::findNext_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("selection");
    QTest::addColumn<QString>("findText");
    QTest::addColumn<QString>("lastKey");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("expectedKey");

    const QStringList clients{"Bianchi Anna   Orlo", "Rossi Mario   Bottoni", "Verdi Luca   Orlo",
                              "CITT\u00C0 alta   Orlo", "citt\u00E0 bassa   Fodera"};

    QTest::newRow("capitals find a capitalised word") << clients << -1 << "ROSSI"
                                                      << "" << 1 << "rossi";
    QTest::newRow("accented capital is not folded") << clients << 1 << "citt\u00C0"
                                                    << "" << 3 << "citt\u00C0";
    QTest::newRow("accented capital misses lower case") << clients << 1 << "\u00C0 b"
                                                        << "" << 1 << "\u00C0 b";
    QTest::newRow("empty text selects first line when none") << clients << -1 << ""
                                                             << "" << 0 << "";
    // The empty text still replaces the stored key "x".
    QTest::newRow("empty text keeps selection") << clients << 2 << ""
                                                << "x" << 2 << "";
    QTest::newRow("trailing space is part of the text") << QStringList{"Mario Rossi", "Rossi Mario"} << -1 << "rossi "
                                                        << "" << 1 << "rossi ";
    QTest::newRow("leading space is kept") << QStringList{"Orlo Bianchi", "Rossi Orlo"} << -1 << " Orlo"
                                           << "" << 1 << " orlo";
    QTest::newRow("new key searches from the top line") << clients << 2 << "orlo"
                                                        << "bottoni" << 0 << "orlo";
    QTest::newRow("same key continues after selection") << clients << 0 << "orlo"
                                                        << "orlo" << 2 << "orlo";
    QTest::newRow("case change counts as same key") << clients << 0 << "ORLO"
                                                    << "orlo" << 2 << "orlo";
    QTest::newRow("wraps to the top") << clients << 3 << "orlo"
                                      << "orlo" << 0 << "orlo";
    // The wrapped search ends on the selected line itself, so a single match is found again.
    QTest::newRow("only match stays selected") << clients << 1 << "rossi"
                                               << "rossi" << 1 << "rossi";
    QTest::newRow("nothing found keeps selection") << clients << 4 << "gialli"
                                                   << "" << 4 << "gialli";
    QTest::newRow("nothing found on repeat keeps selection") << clients << 4 << "gialli"
                                                             << "gialli" << 4 << "gialli";
    QTest::newRow("no selection, same key starts after first") << clients << -1 << "orlo"
                                                               << "orlo" << 2 << "orlo";
    QTest::newRow("selection beyond the list counts as none") << clients << 9 << "verdi"
                                                              << "verdi" << 2 << "verdi";
    // Nothing matches, yet the result is 0 and not -1: a list with lines always comes back with
    // one selected.
    QTest::newRow("cut-off part of a column is not found")
        << QStringList{"Abbondanzieri Bartolomeo Ild  Cel. 333"} << -1 << "ebrando"
        << "" << 0 << "ebrando";
}

void TestFindNext::findNext()
{
    QFETCH(QStringList, lines);
    QFETCH(int, selection);
    QFETCH(QString, findText);
    QFETCH(QString, lastKey);
    QFETCH(int, expected);
    QFETCH(QString, expectedKey);

    // The leading :: is needed, as the test method of the same name hides the free function.
    const FindNextResult r = ::findNext(lines, selection, findText, lastKey);
    QVERIFY(!r.emptyList);
    QCOMPARE(r.selection, expected);
    QCOMPARE(r.lastKey, expectedKey);
}

void TestFindNext::emptyListFindsNothing()
{
    // Unlike a list with lines, an empty one leaves the selection at -1.
    const FindNextResult r = ::findNext({}, -1, u"Rossi", u"bianchi");
    QVERIFY(r.emptyList);
    QCOMPARE(r.selection, -1);
    QCOMPARE(r.lastKey, QStringLiteral("bianchi")); // the search stopped before storing the key
    QCOMPARE(findOnEmptyListMessage, QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
}

void TestFindNext::repeatedFindsWalkTheMatches()
{
    // Pressing "Trova" again and again, as the screen does: each press passes the
    // result's selection and key back in.
    const QStringList lines{"orlo A", "fodera", "ORLO B", "bottoni", "Orlo C"};
    int selection = -1;
    QString key;
    QList<int> visited;
    // Three matches and five presses, so the walk has to wrap once.
    for (int press = 0; press < 5; ++press) {
        const FindNextResult r = ::findNext(lines, selection, u"Orlo", key);
        selection = r.selection;
        key = r.lastKey;
        visited.append(selection);
    }
    // The first press has an empty last key and starts at the top, finding 0; the next ones go on
    // to 2 and 4, then wrap to 0 and 2.
    QCOMPARE(visited, (QList<int>{0, 2, 4, 0, 2}));
}

QTEST_GUILESS_MAIN(TestFindNext)
#include "tst_core_findnext.moc"
