// The appointment module's QtCore part: the gateway, the record each list line stands
// for, and the export tables.
#include "appointments/AppointmentArchive.h"
#include "appointments/AppointmentExports.h"
#include "appointments/AppointmentRules.h"
#include "archive/WalkParts.h"

#include "AppointmentBuilder.h"
#include "TestSupport.h"

#include <QDir>
#include <QtTest>

using namespace AppointmentRecord;
using AppointmentTest::Fields;

namespace {
// One step of a case: what is done and what it must give.
struct Step {
    // The fields are shared by all kinds, so a builder below sets just those its kind reads and
    // leaves the rest at their defaults. Position in particular is an input for Read and SaveOver
    // but an expected result for Append and Count.
    enum Kind { Count, Read, SaveOver, Append, Walk, Recorded } kind = Count;
    qint64 position = 0; // Read, SaveOver: the position; Append: the position expected; Count: the count
    QString note; // SaveOver, Append: the Note written; Read: expected
    bool throws = false;
    QList<qint64> walked; // Walk: the positions
    QStringList notes; // Recorded: the Note of every record on disk, in order
};
// The expected count travels in position; gateway() compares it with what count() returns.
Step countIs(qint64 n)
{
    Step s;
    s.kind = Step::Count;
    s.position = n;
    return s;
}
Step readIs(qint64 position, const QString &note)
{
    Step s;
    s.kind = Step::Read;
    s.position = position;
    s.note = note;
    return s;
}
// The empty note is a filler: when read() throws as expected, the comparison with it is never
// reached.
Step readFails(qint64 position)
{
    Step s = readIs(position, {});
    s.throws = true;
    return s;
}
// A step with throws set still carries its note, because the record must be built before the call
// that is expected to fail.
Step saveOver(qint64 position, const QString &note, bool throws = false)
{
    Step s;
    s.kind = Step::SaveOver;
    s.position = position;
    s.note = note;
    s.throws = throws;
    return s;
}
// The second argument is the position append() must return, not a place to write to.
Step append(const QString &note, qint64 expected)
{
    Step s;
    s.kind = Step::Append;
    s.position = expected;
    s.note = note;
    return s;
}
Step walkGives(const QList<qint64> &positions)
{
    Step s;
    s.kind = Step::Walk;
    s.walked = positions;
    return s;
}
// Compares the file itself rather than the gateway's answers, so a change held in memory alone
// would not pass.
Step onDisk(const QStringList &notes)
{
    Step s;
    s.kind = Step::Recorded;
    s.notes = notes;
    return s;
}
}
// QTest::addColumn and QFETCH carry the steps through Qt's meta-type system. The macro specialises
// a global template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Step>)

class TestAppointmentArchive : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every data row, not once per function, so each row
    // starts with a folder of its own and no archive left by the row before.
    void init() { folder = std::make_unique<TempProgramFolder>(); }
    void cleanup() { folder.reset(); }

    void gateway_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QList<Step>>("steps");
        // The two records differ in Note alone; the other fields take the defaults of
        // AppointmentTest::record(), so the note is enough to tell which record was read.
        const QByteArray two = AppointmentTest::archive({{{Note, "uno"}}, {{Note, "due"}}});
        // The empty bytes make gateway() write no file at all, which is a different start from
        // writing an empty one.
        QTest::newRow("missing archive: created empty")
            << QByteArray() << QList<Step>{countIs(0), walkGives({}), onDisk({})};
        // Positions count from 1. With two records, 3 is the first past the end and 0 the last
        // before the start, so both bounds are tried.
        QTest::newRow("read each position")
            << two << QList<Step>{readIs(1, "uno"), readIs(2, "due"), readFails(3), readFails(0)};
        // The new record is checked three ways: the position returned, the count afterwards and
        // the bytes on disk, with the older two still in front.
        QTest::newRow("append takes the next position")
            << two << QList<Step>{append("tre", 3), countIs(3), onDisk({"uno", "due", "tre"})};
        QTest::newRow("save over changes only its record")
            << two << QList<Step>{saveOver(2, "DUE"), onDisk({"uno", "DUE"})};
        // Position 3 is exactly where an append would land, so a write that merely sought there
        // would lengthen the file. The last step shows that neither refused call changed anything.
        QTest::newRow("save over never appends")
            << two << QList<Step>{saveOver(3, "tre", true), saveOver(0, "zero", true), onDisk({"uno", "due"})};
        // Ten bytes are less than a record, so they must not count as position 3. The second walk
        // must give the same as the first, which shows that rewind() starts again from the
        // beginning.
        QTest::newRow("walk gives every position, a torn tail left out")
            << two + QByteArray(10, 'x') << QList<Step>{walkGives({1, 2}), walkGives({1, 2})};
    }
    void gateway()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QList<Step>, steps);
        if (!stored.isEmpty())
            folder->writeFile(fileName(), stored);
        // One gateway object serves all the steps of a row, so a later step sees what the earlier
        // ones did. The stored bytes are written before it is made.
        AppointmentArchive archive;
        for (const Step &step : steps) {
            // The try block is inside the loop, so an expected failure ends its own step and the
            // next ones still run, on the same object.
            try {
                switch (step.kind) {
                case Step::Count:
                    QCOMPARE(archive.count(), step.position);
                    break;
                case Step::Read:
                    QCOMPARE(archive.read(step.position).text(Note), step.note);
                    break;
                case Step::SaveOver:
                    archive.saveOver(step.position, AppointmentTest::record({{Note, step.note}}));
                    break;
                case Step::Append:
                    QCOMPARE(archive.append(AppointmentTest::record({{Note, step.note}})), step.position);
                    break;
                case Step::Walk: {
                    QList<qint64> walked;
                    // Every walk starts with a rewind, since a row may walk more than once. After
                    // that next() moves on by one record and returns null at the end;
                    // walkPosition() is asked after next(), as it tells the position of the record
                    // just given.
                    archive.rewind();
                    while (const char *record = archive.next()) {
                        QVERIFY(record);
                        walked.append(archive.walkPosition());
                    }
                    QCOMPARE(walked, step.walked);
                    break;
                }
                case Step::Recorded: {
                    // Read while the gateway is still open, so a write has to have reached the
                    // file by the time the call returned.
                    const QByteArray bytes = folder->readFile(fileName());
                    QStringList notes;
                    // k is a position from 1, as recordAt() expects, and the condition asks for
                    // the whole record k. Two records and 10 bytes more give k = 1 and 2; for k =
                    // 3 the bytes do not suffice and the loop ends.
                    for (int k = 1; k * Size <= bytes.size(); ++k)
                        notes << AppointmentTest::recordAt(bytes, k).text(Note);
                    QCOMPARE(notes, step.notes);
                    break;
                }
                }
                // Reached when the call returned normally, which is wrong for a step marked
                // throws. The catch below covers the opposite case. An exception of another type
                // is not caught here and fails the test by itself.
                QVERIFY2(!step.throws, "the step should have failed");
            } catch (const AppointmentArchive::Error &) {
                QVERIFY2(step.throws, "the step failed");
            }
        }
        archive.close();
    }

    void cardSaveAndBrowse()
    {
        // No record has position -1, so the check below also fails if save() never calls the
        // function it is given.
        qint64 bound = -1;
        // Position 0 stands for a card not yet in the archive: the record is appended, and both
        // the return value and the callback give its new position, 1. The next save passes that 1
        // and so writes over the same record.
        QCOMPARE(AppointmentArchive::save(AppointmentTest::record({{Note, "nuova"}}), 0, [&](qint64 p) { bound = p; }),
                 1);
        QCOMPARE(bound, 1);
        QCOMPARE(
            AppointmentArchive::save(AppointmentTest::record({{Note, "cambiata"}}), 1, [&](qint64 p) { bound = p; }),
            1);
        QCOMPARE(AppointmentArchive::recordAt(1).text(Note), QStringLiteral("cambiata"));
        // The archive holds one record, so position 5 names none. The save must fail rather than
        // append or leave a gap.
        QVERIFY_THROWS_EXCEPTION(AppointmentArchive::Error,
                                 AppointmentArchive::save(AppointmentTest::record(), 5, [](qint64) {}));
        const AppointmentArchive::Browsed last = AppointmentArchive::browse(BrowseMove::Last, 0);
        QCOMPARE(last.decision.action, BrowseDecision::Action::Load);
        QCOMPARE(last.record->text(Note), QStringLiteral("cambiata"));
        // Before the first record there is nothing to go to; browsing reports that as a decision,
        // not as an error.
        QCOMPARE(AppointmentArchive::browse(BrowseMove::Previous, 1).decision.action, BrowseDecision::Action::Nothing);
        // One record has been appended in all, so position 2 must not exist: neither the save over
        // position 1 nor the refused one at 5 may have added a record.
        QVERIFY_THROWS_EXCEPTION(AppointmentArchive::Error, AppointmentArchive::recordAt(2));
    }

    void unreachableArchive()
    {
        // A folder with the archive's name cannot be opened as a file, whoever runs the test.
        // Taking away permissions would not stop a superuser.
        QDir(folder->path()).mkdir(fileName());
        QVERIFY_THROWS_EXCEPTION(AppointmentArchive::Error, AppointmentArchive::check());
        QVERIFY_THROWS_EXCEPTION(AppointmentArchive::Error, AppointmentArchive::browse(BrowseMove::First, 0));
        // The gateway throws, but the functions that fill lists report the same trouble through
        // their failed flag, so their callers have to look at it.
        QVERIFY(AppointmentRules::fillSummary(AppointmentRules::Status::ToDo, QDate(2024, 3, 7)).failed);
        QVERIFY(Imminent::imminentLines(QDate(2024, 3, 7)).failed);
        QCOMPARE(
            AppointmentArchive::accessMessage(),
            QStringLiteral(
                "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma."));
    }

    // Choosing a line loads the last record of the archive whose line equals it, listed
    // or not, found from the line's own record.
    void choosingALineLoadsTheLastTwin_data()
    {
        QTest::addColumn<QList<Fields>>("records");
        QTest::addColumn<QList<qint64>>("loaded"); // choosing each to-do line, in order
        // The summary line shows 42 characters of Causale, so this text fills the column and a
        // digit added after it is cut off. The records for cut + "1" and cut + "2" differ, yet
        // their lines are equal.
        const QString cut = QString(42, u's');
        // The second record is done and gets no to-do line. The list therefore has two lines,
        // whose records are 1 and 3: the expected values go by line, not by record.
        QTest::newRow("distinct lines") << QList<Fields>{{{Contatto, "a"}},
                                                         {{Contatto, "b"}, {Ottemperata, "S\u00EC"}},
                                                         {{Contatto, "c"}}}
                                        << QList<qint64>{1, 3};
        // Both lines read the same, so choosing either one loads record 2.
        QTest::newRow("equal listed lines: the later")
            << QList<Fields>{{{Causale, cut + "1"}}, {{Causale, cut + "2"}}} << QList<qint64>{2, 2};
        // The to-do list shows records 1 and 2. Record 3 is done, yet its line equals that of
        // record 1, so the first line loads 3; the second has no twin and loads its own record, 2.
        QTest::newRow("a later record left out with the same line")
            << QList<Fields>{{{Causale, cut + "1"}},
                             {{Contatto, "altro"}},
                             {{Causale, cut + "2"}, {Ottemperata, "S\u00EC"}}}
            << QList<qint64>{3, 2};
        // The single line listed belongs to record 2. Its twin, record 1, stands before it and so
        // cannot be the last.
        QTest::newRow("an earlier record left out does not count")
            << QList<Fields>{{{Causale, cut + "1"}, {Ottemperata, "S\u00EC"}}, {{Causale, cut + "2"}}}
            << QList<qint64>{2};
        // Both names are made of the same letters in another order. A comparison that merely added
        // up the characters would take the lines for equal and load 2.
        QTest::newRow("same characters, another line")
            << QList<Fields>{{{Contatto, "Rossi Anna"}}, {{Contatto, "Anna Rossi"}, {Ottemperata, "S\u00EC"}}}
            << QList<qint64>{1};
        // Cut at 42, the first services end in a space the padding of the shorter ones
        // gives too: the lines are equal.
        QTest::newRow("a cut ending in a space, a shorter value padded")
            << QList<Fields>{{{Causale, QString(41, u's') + " tacco"}},
                             {{Causale, QString(41, u's')}, {Ottemperata, "S\u00EC"}}}
            << QList<qint64>{2};
        // The counterpart of the row above: the 42nd character is a space in one record and a "t"
        // in the other, so the lines differ in that one place and record 1 keeps its line.
        QTest::newRow("a cut ending in a space, another character")
            << QList<Fields>{{{Causale, QString(41, u's') + " tacco"}},
                             {{Causale, QString(41, u's') + "t"}, {Ottemperata, "S\u00EC"}}}
            << QList<qint64>{1};
        // "25,00" is the beginning of "25,000", so the comparison must also take in where the line
        // ends; comparing just the length of the first would load 2.
        QTest::newRow("the last column free: a longer amount is another line")
            << QList<Fields>{{{Importo, "25,00"}}, {{Importo, "25,000"}, {Ottemperata, "S\u00EC"}}} << QList<qint64>{1};
    }

    // A chosen line loads the last record with the line in the archive as it is when
    // the line is chosen: from the line's own record while that still has the line,
    // else over the whole archive; or nothing.
    void chosenLineFindsItsRecord_data()
    {
        QTest::addColumn<bool>("agenda");
        QTest::addColumn<QList<Fields>>("now"); // the archive when the line is chosen
        QTest::addColumn<qint64>("loaded"); // 0: nothing
        // The list was filled from 1: Rossi Mario, 2: Verdi Luca; Rossi's line is chosen.
        const Fields rossi{{Data, "07/03/2024"}, {Avviso, "0"}};
        // Dated the very day the test uses as today, with Avviso 0, the records appear in the
        // summary and in the agenda alike. The record above names no Contatto and gets the
        // default, Rossi Mario.
        const Fields verdi{{Data, "07/03/2024"}, {Avviso, "0"}, {Contatto, "Verdi Luca"}};
        const Fields bianchi{{Data, "07/03/2024"}, {Avviso, "0"}, {Contatto, "Bianchi Anna"}};
        // Both kinds of line must behave the same, so each case is made twice; the prefix keeps
        // the row names distinct.
        for (const bool agenda : {false, true}) {
            const char *list = agenda ? "agenda: " : "summary: ";
            QTest::addRow("%sunchanged", list) << agenda << QList<Fields>{rossi, verdi} << qint64(1);
            // Record 1 still has the line, so the search starts there and goes on to the end,
            // where record 3 has it too.
            QTest::addRow("%sa twin appended since", list) << agenda << QList<Fields>{rossi, verdi, rossi} << qint64(3);
            // Record 1 now gives Bianchi's line, so the remembered position is no longer a valid
            // start. The search over the whole archive finds Rossi at 3.
            QTest::addRow("%schanged since, the line now further on", list)
                << agenda << QList<Fields>{bianchi, verdi, rossi} << qint64(3);
            QTest::addRow("%schanged since, the line nowhere", list)
                << agenda << QList<Fields>{bianchi, verdi} << qint64(0);
            // No records give an empty file, so the remembered position 1 lies past its end. That
            // must end in no match, not in an exception.
            QTest::addRow("%sthe archive shorter now", list) << agenda << QList<Fields>{} << qint64(0);
        }
    }
    void chosenLineFindsItsRecord()
    {
        QFETCH(bool, agenda);
        QFETCH(QList<Fields>, now);
        QFETCH(qint64, loaded);
        folder->writeFile(fileName(),
                          AppointmentTest::archive({{{Data, "07/03/2024"}, {Avviso, "0"}},
                                                    {{Data, "07/03/2024"}, {Avviso, "0"}, {Contatto, "Verdi Luca"}}}));
        const QDate today(2024, 3, 7);
        QString line;
        qint64 position = 0;
        if (agenda) {
            const Imminent::Walk walk = Imminent::imminentLines(today);
            QCOMPARE(walk.lines.size(), 2);
            // Both records have the same date and time, so the agenda's order between them is not
            // taken for granted: the row is found by the name. Lines and positions run in
            // parallel, and one index serves both.
            const qsizetype row = walk.lines.at(0).contains(QStringLiteral("Rossi")) ? 0 : 1;
            line = walk.lines.at(row);
            position = walk.positions.at(row);
        } else {
            const AppointmentRules::Lines toDo = AppointmentRules::fillSummary(AppointmentRules::Status::ToDo, today);
            line = toDo.lines.at(0);
            position = toDo.positions.at(0);
        }
        // Makes sure that the line taken is Rossi's, in either list, before the archive changes;
        // the expected values of the rows rest on it.
        QCOMPARE(position, 1);
        // The archive is replaced between filling the list and choosing from it, while line and
        // position keep what the list held.
        folder->writeFile(fileName(), AppointmentTest::archive(now));
        const auto kind = agenda ? AppointmentRules::LineKind::Agenda : AppointmentRules::LineKind::Summary;
        const std::optional<MatchedRecord> match = AppointmentRules::recordOfLine(line, position, kind);
        QCOMPARE(match.has_value(), loaded != 0);
        if (match) {
            QCOMPARE(match->position, loaded);
            // The bytes must be those of the archive as it is now, so a right position with a
            // record remembered from the filling would not pass.
            QCOMPARE(match->record.bytes(),
                     AppointmentTest::recordAt(AppointmentTest::archive(now), int(loaded)).bytes());
        }
    }
    void choosingALineLoadsTheLastTwin()
    {
        QFETCH(QList<Fields>, records);
        QFETCH(QList<qint64>, loaded);
        folder->writeFile(fileName(), AppointmentTest::archive(records));
        const AppointmentRules::Lines toDo = AppointmentRules::fillSummary(AppointmentRules::Status::ToDo,
                                                                           QDate(2024, 3, 7));
        // Checked before the loop, which uses one index for the lines, the positions and the
        // expected values.
        QCOMPARE(toDo.lines.size(), loaded.size());
        QCOMPARE(toDo.positions.size(), loaded.size());
        for (qsizetype i = 0; i < loaded.size(); ++i) {
            const auto chosen = AppointmentRules::recordOfLine(toDo.lines.at(i), toDo.positions.at(i),
                                                               AppointmentRules::LineKind::Summary);
            QVERIFY(chosen);
            QCOMPARE(chosen->position, loaded.at(i));
        }
        // What is found varies with the row, so this checks just that a search too gives one
        // position for each line.
        const AppointmentRules::Lines found = AppointmentRules::searchLines(
            AppointmentRules::Search({{Contatto, "a"}}));
        QCOMPARE(found.lines.size(), found.positions.size());
    }

    void agendaLinesCarryTheirRecordInListOrder()
    {
        const QDate today(2024, 3, 7);
        // Listed: the 8th at 10:05 and 09:00 (in that file order); then a done record
        // whose key reads the same ("1" "05" against "10" "5") and whose other columns
        // are equal, so its line equals the first one's.
        folder->writeFile(fileName(),
                          AppointmentTest::archive({
                              {{Data, "08/03/2024"}, {OreApp, "1"}, {MinutiApp, "05"}, {Ora, "10:05"}, {Avviso, "5"}},
                              {{Data, "08/03/2024"}, {OreApp, "09"}, {MinutiApp, "00"}, {Ora, "09:00"}, {Avviso, "5"}},
                              {{Data, "08/03/2024"},
                               {OreApp, "10"},
                               {MinutiApp, "5"},
                               {Ora, "10:05"},
                               {Avviso, "5"},
                               {Ottemperata, "S\u00EC"},
                               {Note, "assolto"}},
                          }));
        const Imminent::Walk walk = Imminent::imminentLines(today);
        QCOMPARE(walk.lines.size(), 2);
        // The ID is the date turned round, then OreApp and MinutiApp as they are stored: 20240308,
        // "09" and "00" give 202403080900.
        QVERIFY(walk.lines.at(0).startsWith(QStringLiteral("ID: 202403080900")));
        // "1" and "05" give the shorter 20240308105, and the space in the expected text shows that
        // no digit follows. Ordered as numbers, this ID would come before the one above; it must
        // come after.
        QVERIFY(walk.lines.at(1).startsWith(QStringLiteral("ID: 20240308105 ")));
        // The 09:00 record is second in the file but first in the list, so the positions have to
        // be reordered together with the lines.
        QCOMPARE(walk.positions, (QList<qint64>{2, 1}));
        // Record 3 builds the same ID from "10" and "5". Being done it is not listed, but it comes
        // after record 1 and has the same line, so it is the one loaded.
        QCOMPARE(AppointmentRules::recordOfLine(walk.lines.at(1), 1, AppointmentRules::LineKind::Agenda)->position, 3);
    }

    // Each export's table gives the file's columns: changing a header or a width in the
    // table changes the file (the screens' grids are checked in the screen tests).
    void exportTablesDescribeTheFiles_data()
    {
        QTest::addColumn<AppointmentExports::Export>("which");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("editable");
        using E = AppointmentExports::Export;
        QTest::newRow("archive") << E::Archive << 13 << QStringList{"Dettagli", "Cliente", "Telefono"};
        QTest::newRow("imminent") << E::Imminent << 14
                                  << QStringList{"Dettagli", "Cliente", "Cellulare", "Codice univoco"};
        QTest::newRow("day") << E::Day << 14 << QStringList{"Dettagli", "Cliente", "Telefono", "Codice univoco"};
        QTest::newRow("month") << E::Month << 14 << QStringList{"Dettagli", "Cliente", "Telefono", "Codice univoco"};
    }
    void exportTablesDescribeTheFiles()
    {
        QFETCH(AppointmentExports::Export, which);
        QFETCH(int, columns);
        QFETCH(QStringList, editable);
        const QList<AppointmentExports::Column> &table = AppointmentExports::columns(which);
        const ExportDescription &description = AppointmentExports::description(which);
        // Both sizes are checked first, because the loop below reads the two tables with one
        // index.
        QCOMPARE(table.size(), columns);
        QCOMPARE(description.columns.size(), columns);
        QStringList editableHeaders;
        for (qsizetype c = 0; c < table.size(); ++c) {
            QCOMPARE(description.columns.at(c).header, table.at(c).header);
            QCOMPARE(description.columns.at(c).width, table.at(c).fileWidth);
            // Headers are gathered in table order, so the comparison after the loop fixes the
            // order of the editable columns as well as their names.
            if (table.at(c).editable)
                editableHeaders << table.at(c).header;
        }
        QCOMPARE(editableHeaders, editable);
        // With no rows in the grid, the headers and widths sought below cannot come from the data.
        // A column of width 100 headed "A" must appear as width=100>A</td>.
        const QByteArray file = SpreadsheetExport::fileBytes(description, ExportGrid{});
        const QString text = QString::fromLatin1(file);
        for (const AppointmentExports::Column &column : table)
            QVERIFY2(text.contains(QStringLiteral("width=%1>%2</td>").arg(column.fileWidth).arg(column.header)),
                     qPrintable(column.header));
    }

    void archiveRowsAndSelections()
    {
        const QDate today(2024, 3, 7);
        writeAppointments({{.data = "07/03/2024", .note = "oggi"},
                           {.data = "08/04/2024", .ottemperata = AppointmentRecord::done, .note = "aprile"},
                           {.data = "09/03/2024", .note = "marzo"}});
        using E = AppointmentExports::Export;
        // The whole archive needs no period, hence the null date; done and open records are both
        // in it.
        const auto all = AppointmentExports::rows(E::Archive, QDate(), today);
        QCOMPARE(all->count(), 3);
        // Column 0 holds the row's number, counted from 1, so the row with index 1 shows "2". The
        // table's columns follow it, which makes 13 the last one here and 14 the last one of the
        // month export.
        QCOMPARE(all->text(1, 0), QStringLiteral("2"));
        QCOMPARE(all->text(1, 13), QStringLiteral("aprile"));
        QCOMPARE(all->text(1, 12), QStringLiteral("S\u00EC"));
        // The first of March selects the whole month: the records of the 7th and 9th are in, the
        // April one is out. The note at index 1 is thus "marzo", not "aprile" as above.
        const auto month = AppointmentExports::rows(E::Month, QDate(2024, 3, 1), today);
        QCOMPARE(month->count(), 2);
        QCOMPARE(month->text(1, 13), QStringLiteral("marzo"));
        QCOMPARE(month->text(1, 14), QStringLiteral("202403090930"));
        // The record of 8 April is done and still counts, so the day export does not leave out
        // what has been dealt with.
        const auto day = AppointmentExports::rows(E::Day, QDate(2024, 4, 8), today);
        QCOMPARE(day->count(), 1);
        QCOMPARE(AppointmentExports::rows(E::Imminent, QDate(), today)->count(), 1);
    }

    // Every list and grid is the same whether its walk runs on one thread or is split
    // into runs joined afterwards: the lines, their records, the rows and their numbers,
    // the records left out as unreadable.
    void splitWalksGiveTheSameListsAndRows()
    {
        const QDate today(2024, 3, 7);
        QList<Appointment> appointments;
        // Each field repeats with a period of its own, so dates, hours, names and states meet in
        // many combinations, and equal or unreadable records fall in different places of the
        // archive.
        for (int i = 0; i < 240; ++i) {
            Appointment a;
            // The offsets run from -12 to 24 days, that is from 24 February to 31 March 2024, so
            // there are records before, on and after today.
            a.data = dayText(today.addDays(i % 37 - 12));
            a.ore = QStringLiteral("%1").arg(8 + i % 9, 2, 10, QLatin1Char('0'));
            a.avviso = i % 29 == 0 ? QStringLiteral("x") : QString::number(i % 4); // some unreadable
            a.contatto = QStringLiteral("Cliente %1").arg(i % 23); // twins recur
            a.ottemperata = i % 3 == 0 ? AppointmentRecord::done : AppointmentRecord::notDone;
            a.importo = i % 5 == 0 ? QStringLiteral("12,50") : QStringLiteral("7,00");
            appointments.append(a);
        }
        writeAppointments(appointments);
        using AppointmentRules::Status;
        using E = AppointmentExports::Export;
        // Puts every result into one flat list of strings, so a single comparison covers content
        // and order. The names added in front of the lists show where a difference begins.
        const auto everything = [&] {
            QStringList all;
            const auto add = [&](const QString &name, const PackedLines &lines, const QList<qint64> &positions) {
                all << name << lines.toList();
                for (const qint64 p : positions)
                    all << QString::number(p);
            };
            for (const Status status : {Status::ToDo, Status::Expired, Status::Done}) {
                const AppointmentRules::Lines filled = AppointmentRules::fillSummary(status, today);
                add(QStringLiteral("summary"), filled.lines, filled.positions);
            }
            const AppointmentRules::Lines found = AppointmentRules::searchLines(
                AppointmentRules::Search({{Contatto, QStringLiteral("cliente 1")}}));
            add(QStringLiteral("search"), found.lines, found.positions);
            const Imminent::Walk walk = Imminent::imminentLines(today);
            add(QStringLiteral("agenda"), walk.lines, walk.positions);
            all << QString::number(walk.skipped);
            // Fifteen columns are the row number and the 14 of the widest exports. The date
            // passed, 10 March, picks the day and the month.
            for (const E which : {E::Archive, E::Imminent, E::Day, E::Month})
                for (const QStringList &row : AppointmentExports::rows(which, today.addDays(3), today)->toGrid(15))
                    all << row;
            return all;
        };
        const QStringList oneThread = everything();
        // Two nearly empty results would be equal whatever the splitting did, so the first must be
        // large enough to mean something.
        QVERIFY(oneThread.size() > 3000);
        WalkParts::setLimits(7, 1);
        // The limits are static and would stay in force for later tests. The guard is set before
        // the comparison because a failing QCOMPARE returns from the function at once.
        const auto restore = qScopeGuard([] { WalkParts::setLimits(0, 0); });
        QCOMPARE(everything(), oneThread);
    }

private:
    std::unique_ptr<TempProgramFolder> folder;
};

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestAppointmentArchive)
#include "tst_core_appointmentarchive.moc"
