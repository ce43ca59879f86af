/*
 * Tests how a card moves through an archive and how it is saved. The browsing rule is first
 * checked with plain numbers, then through browseArchive, which counts the records of a real file
 * and reads the target. Positions count from 1, and 0 stands for a new card with an empty label.
 * Saving follows the same convention: 0 appends, another position overwrites that record. The file
 * cases each work in a temporary folder of their own, which has to exist before an archive is
 * named, since the archive functions get bare file names.
 */
#include "TestSupport.h"

#include "archive/AppointmentRecord.h"
#include "archive/ArchiveFile.h"
#include "archive/ClientRecord.h"
#include "common/CardRules.h"

#include <QtTest>

// The client card and the appointment card browse and save by the same rules: the
// appointment card's browsing (first, last, next with an empty label counting as 0
// and an empty archive emptying the label, previous doing nothing at all on "1") is
// the client card's table word for word, so one table covers both, and the archive
// cases run over both record layouts.

using Action = BrowseDecision::Action;
// The test table keeps its cells as QVariant, so both enums must be known to the meta-type system
// before addColumn and QFETCH use them.
Q_DECLARE_METATYPE(BrowseMove)
Q_DECLARE_METATYPE(BrowseDecision::Action)

namespace {
// Sets field 0 alone, which both layouts have as text, so one helper serves client and appointment
// records.
Record named(const RecordLayout &layout, const QString &text)
{
    Record r(layout);
    r.setText(0, text);
    return r;
}

// Records lie back to back with no header, and the text of each tells its position: a count of 3
// gives R1, R2, R3, with R2 starting at one record size.
QByteArray archiveOf(const RecordLayout &layout, int count)
{
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += named(layout, QStringLiteral("R%1").arg(i)).bytes();
    return bytes;
}
} // namespace

class TestCardRules : public QObject
{
    Q_OBJECT

private slots:
    void position()
    {
        CardPosition p;
        QVERIFY(p.isNew());
        QCOMPARE(p.labelText(), QString());
        p.bind(7);
        QCOMPARE(p.value(), 7);
        QCOMPARE(p.labelText(), QStringLiteral("7"));
        p.bind(-3); // never a position the label could not show
        QVERIFY(p.isNew());
        // Bound again first: after the refused -3 the card is already new, and unbind would have
        // nothing to clear.
        p.bind(2);
        p.unbind();
        QCOMPARE(p.labelText(), QString());
    }

    void decision_data()
    {
        QTest::addColumn<BrowseMove>("move");
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<Action>("action");
        QTest::addColumn<qint64>("target");
        QTest::addColumn<bool>("unbind");

        using M = BrowseMove;
        // Empty archive: the message; only Next empties the label; Previous on 1 says nothing.
        QTest::newRow("first, empty archive") << M::First << 4LL << 0LL << Action::EmptyArchive << 0LL << false;
        QTest::newRow("last, empty archive") << M::Last << 0LL << 0LL << Action::EmptyArchive << 0LL << false;
        // Next gives unbind whether or not the card was bound, so a card left on 3 becomes a new
        // one.
        QTest::newRow("next, empty archive, bound") << M::Next << 3LL << 0LL << Action::EmptyArchive << 0LL << true;
        QTest::newRow("next, empty archive, new") << M::Next << 0LL << 0LL << Action::EmptyArchive << 0LL << true;
        QTest::newRow("previous, empty archive, new")
            << M::Previous << 0LL << 0LL << Action::EmptyArchive << 0LL << false;
        QTest::newRow("previous, empty archive, on 2")
            << M::Previous << 2LL << 0LL << Action::EmptyArchive << 0LL << false;
        // The check for position 1 comes before the one for an empty archive, so the result is
        // Nothing and not EmptyArchive.
        QTest::newRow("previous on 1, empty archive") << M::Previous << 1LL << 0LL << Action::Nothing << 0LL << false;
        // New card (empty label).
        QTest::newRow("first, new") << M::First << 0LL << 5LL << Action::Load << 1LL << false;
        // Previous from 0 must not compute -1; a new card goes to record 1 instead.
        QTest::newRow("previous, new") << M::Previous << 0LL << 5LL << Action::Load << 1LL << false;
        QTest::newRow("next, new") << M::Next << 0LL << 5LL << Action::Load << 1LL << false;
        QTest::newRow("last, new") << M::Last << 0LL << 5LL << Action::Load << 5LL << false;
        // Bound to record p.
        QTest::newRow("first, on 3") << M::First << 3LL << 5LL << Action::Load << 1LL << false;
        // A decision that loads nothing carries target 0, which is no record's position.
        QTest::newRow("previous on 1") << M::Previous << 1LL << 5LL << Action::Nothing << 0LL << false;
        QTest::newRow("previous on 2") << M::Previous << 2LL << 5LL << Action::Load << 1LL << false;
        QTest::newRow("previous on 4") << M::Previous << 4LL << 5LL << Action::Load << 3LL << false;
        QTest::newRow("next on 4 of 5") << M::Next << 4LL << 5LL << Action::Load << 5LL << false;
        QTest::newRow("next on the last") << M::Next << 5LL << 5LL << Action::Nothing << 0LL << false;
        // The label may show 9 while the archive now holds 5 records, so the end is recognised by
        // "at or past the count", not by equality.
        QTest::newRow("next past a shrunk archive") << M::Next << 9LL << 5LL << Action::Nothing << 0LL << false;
        QTest::newRow("last, on 2") << M::Last << 2LL << 5LL << Action::Load << 5LL << false;
        QTest::newRow("last, one record") << M::Last << 1LL << 1LL << Action::Load << 1LL << false;
    }
    void decision()
    {
        QFETCH(BrowseMove, move);
        QFETCH(qint64, shown);
        QFETCH(qint64, count);
        QFETCH(Action, action);
        QFETCH(qint64, target);
        QFETCH(bool, unbind);
        const BrowseDecision d = browseDecision(move, shown, count);
        QCOMPARE(d.action, action);
        QCOMPARE(d.target, target);
        QCOMPARE(d.unbind, unbind);
    }

    void browseReadsTheTarget_data()
    {
        QTest::addColumn<int>("layout"); // 0 client, 1 appointment
        QTest::newRow("client") << 0;
        QTest::newRow("appointment") << 1;
    }
    void browseReadsTheTarget()
    {
        QFETCH(int, layout);
        // The row carries a number and the layout is looked up here, by reference; the record size
        // used below follows from it.
        const RecordLayout &l = layout == 0 ? ClientRecord::layout() : AppointmentRecord::layout();
        const QString file = QStringLiteral("Archivio.pro");
        TempProgramFolder folder;
        folder.writeFile(file, archiveOf(l, 3));

        // From 3 the target is 2, and the text R2 proves that the second record was read, not the
        // one at zero-based index 2.
        BrowseResult r = browseArchive(file, l, BrowseMove::Previous, 3);
        QCOMPARE(r.decision.action, Action::Load);
        QCOMPARE(r.decision.target, 2);
        QVERIFY(r.record);
        QCOMPARE(r.record->text(0), QStringLiteral("R2"));

        r = browseArchive(file, l, BrowseMove::Last, 0);
        QCOMPARE(r.record->text(0), QStringLiteral("R3"));
        // Already on the last of 3 records. The result replaces the earlier one whole, so R3 must
        // not linger in it.
        r = browseArchive(file, l, BrowseMove::Next, 3);
        QCOMPARE(r.decision.action, Action::Nothing);
        QVERIFY(!r.record);
    }

    // The decision for this move needs no record count, so the archive is not even touched;
    // opening it would create the file.
    void previousOnOneNeverOpensTheArchive()
    {
        TempProgramFolder folder;
        const QString file = QStringLiteral("Clienti.pro");
        const BrowseResult r = browseArchive(file, ClientRecord::layout(), BrowseMove::Previous, 1);
        QCOMPARE(r.decision.action, Action::Nothing);
        // Must come before the next browse, which creates the archive and would make this check
        // fail.
        QVERIFY(!QFileInfo::exists(folder.filePath(file)));
        // Any other move creates the missing archive empty.
        QCOMPARE(browseArchive(file, ClientRecord::layout(), BrowseMove::First, 1).decision.action,
                 Action::EmptyArchive);
        QCOMPARE(folder.fileSize(file), 0);
    }

    // An archive that cannot be opened has to surface as ArchiveError and not pass for an empty
    // one.
    void browseFailureThrows()
    {
        TempProgramFolder folder;
        QDir(folder.path()).mkdir(QStringLiteral("Clienti.pro")); // a folder where the archive should be
        QVERIFY_THROWS_EXCEPTION(
            ArchiveError, browseArchive(QStringLiteral("Clienti.pro"), ClientRecord::layout(), BrowseMove::First, 0));
    }

    void saveAppendsThenOverwrites_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("client") << 0;
        QTest::newRow("appointment") << 1;
    }
    void saveAppendsThenOverwrites()
    {
        QFETCH(int, layout);
        const RecordLayout &l = layout == 0 ? ClientRecord::layout() : AppointmentRecord::layout();
        const QString file = QStringLiteral("Archivio.pro");
        TempProgramFolder folder;
        folder.writeFile(file, archiveOf(l, 2));

        // Starts at a value no save can give, so a callback that never runs is noticed.
        qint64 bound = -1;
        // Position 0 appends: with 2 records in the file the new one is number 3, both returned
        // and handed to the callback.
        const qint64 added = saveCardRecord(file, named(l, QStringLiteral("Nuovo")), 0, [&](qint64 p) { bound = p; });
        QCOMPARE(added, 3);
        QCOMPARE(bound, 3);
        QCOMPARE(folder.fileSize(file), 3 * l.size());

        // The callback may be left out. Position 2 is overwritten in place, so the file stays at 3
        // records.
        QCOMPARE(saveCardRecord(file, named(l, QStringLiteral("Cambiato")), 2), 2);
        const QByteArray bytes = folder.readFile(file);
        QCOMPARE(bytes.size(), 3 * l.size());
        // Record p starts at (p - 1) * size. Reading all three shows that the overwrite at one
        // record size left both neighbours as they were.
        QCOMPARE(Record(l, bytes.mid(0, l.size())).text(0), QStringLiteral("R1"));
        QCOMPARE(Record(l, bytes.mid(l.size(), l.size())).text(0), QStringLiteral("Cambiato"));
        QCOMPARE(Record(l, bytes.mid(2 * l.size(), l.size())).text(0), QStringLiteral("Nuovo"));
    }

    void saveFirstCardOfAnEmptyArchive()
    {
        TempProgramFolder folder;
        const QString file = ClientRecord::fileName();
        // No archive has been written yet: the save creates it and returns 1. Saving again at 1
        // replaces that record, so the file ends one record long.
        QCOMPARE(saveCardRecord(file, named(ClientRecord::layout(), QStringLiteral("Uno")), 0), 1);
        QCOMPARE(saveCardRecord(file, named(ClientRecord::layout(), QStringLiteral("Uno bis")), 1), 1);
        QCOMPARE(folder.fileSize(file), ClientRecord::Size);
    }

    // Position 4 in an archive of 1 record must neither append nor fill the gap. The callback must
    // not run either, or the card would be bound to a record that does not exist.
    void saveOverAMissingRecordFailsAndWritesNothing()
    {
        TempProgramFolder folder;
        const QString file = ClientRecord::fileName();
        folder.writeFile(file, archiveOf(ClientRecord::layout(), 1));
        bool bound = false;
        QVERIFY_THROWS_EXCEPTION(
            ArchiveError,
            saveCardRecord(file, named(ClientRecord::layout(), QStringLiteral("X")), 4, [&](qint64) { bound = true; }));
        QVERIFY(!bound);
        QCOMPARE(folder.fileSize(file), ClientRecord::Size);
    }
};

QTEST_GUILESS_MAIN(TestCardRules)
#include "tst_core_cardrules.moc"
