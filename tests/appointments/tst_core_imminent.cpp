/*
 * Checks the rules that decide which appointments call for a reminder, from the verdict on one
 * record up to the walk over a whole archive. The table-driven tests fill an Appointment builder,
 * turn it into a fixed-layout record with record() and pass that to Imminent, together with the
 * reference day where the rule needs one, so the machine's clock plays no part in those results.
 * The two walk tests use a file instead: a TempProgramFolder has to be alive before imminentLines
 * runs, because the archive is read from, or created in, that folder.
 */
#include "appointments/AppointmentRules.h"

#include "AppointmentBuilder.h"
#include "TestSupport.h"

#include <QtTest>

using Imminent::Verdict;

// QTest carries column values from a _data method to QFETCH through Qt's metatype system, so the
// enum is declared to it before it serves as a column type.
Q_DECLARE_METATYPE(Imminent::Verdict)

namespace {
// The dates in the verdict and walk tests are chosen by their distance from this day, so moving it
// changes the expected results.
const QDate today(2014, 5, 20);
}

class TestImminent : public QObject
{
    Q_OBJECT

private slots:
    void verdict_data();
    void verdict();
    void storedBlanksCountAsTheLoadedText_data();
    void storedBlanksCountAsTheLoadedText();
    void noticeDays_data();
    void noticeDays();
    void sortKeyAndLine_data();
    void sortKeyAndLine();
    void damagedKeyIsTrimmedWhole_data();
    void damagedKeyIsTrimmedWhole();
    void daySelection_data();
    void daySelection();
    void walkSkipsDamagedRecordsAndGoesOn();
    void walkOfMissingArchiveCreatesIt();
};

// The rows fix one rule: a record whose flag is exactly "No" is imminent when the days from today
// to its date are no more than its notice. 30/05/2014 is 10 days off, so a notice of 10 gives
// Imminent and 9 gives NotImminent. A past date has a negative distance, so even a year-old
// appointment stays imminent until its flag changes.
void TestImminent::verdict_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("avviso");
    QTest::addColumn<QString>("ottemperata");
    QTest::addColumn<Verdict>("expected");
    QTest::newRow("today, 0 days") << "20/05/2014"
                                   << "0"
                                   << "No" << Verdict::Imminent;
    QTest::newRow("today, done") << "20/05/2014"
                                 << "0"
                                 << "S\u00EC" << Verdict::NotImminent;
    QTest::newRow("10 days ahead, 10 days") << "30/05/2014"
                                            << "10"
                                            << "No" << Verdict::Imminent;
    QTest::newRow("10 days ahead, 9 days") << "30/05/2014"
                                           << "9"
                                           << "No" << Verdict::NotImminent;
    QTest::newRow("tomorrow, 0 days") << "21/05/2014"
                                      << "0"
                                      << "No" << Verdict::NotImminent;
    QTest::newRow("a year in the past") << "20/05/2013"
                                        << "0"
                                        << "No" << Verdict::Imminent;
    // No 29 February lies between the two dates, so the distance is exactly 365 and the row sits
    // on the limit.
    QTest::newRow("across the year, 365 days") << "20/05/2015"
                                               << "365"
                                               << "No" << Verdict::Imminent;
    QTest::newRow("notice with blanks") << "25/05/2014"
                                        << " 5 "
                                        << "No" << Verdict::Imminent;
    // The flag is compared with its case, and a text other than "No", the empty one included,
    // counts as not open rather than as damage.
    QTest::newRow("done flag in other case") << "20/05/2014"
                                             << "0"
                                             << "no" << Verdict::NotImminent;
    QTest::newRow("done flag empty") << "20/05/2014"
                                     << "0"
                                     << "" << Verdict::NotImminent;
    // The text has the right shape but no such day exists; it must come out as Unreadable and not
    // roll over into March.
    QTest::newRow("date not a date") << "31/02/2014"
                                     << "0"
                                     << "No" << Verdict::Unreadable;
    QTest::newRow("date empty") << ""
                                << "0"
                                << "No" << Verdict::Unreadable;
    QTest::newRow("date garbled") << "2014-05-20"
                                  << "0"
                                  << "No" << Verdict::Unreadable;
    QTest::newRow("notice empty") << "20/05/2014"
                                  << ""
                                  << "No" << Verdict::Unreadable;
    QTest::newRow("notice not a number") << "20/05/2014"
                                         << "1a"
                                         << "No" << Verdict::Unreadable;
    // The flag is judged before the date: a record that is not open gives NotImminent even when
    // its date cannot be read, so it is not counted as damaged.
    QTest::newRow("done record with damaged date") << "xx"
                                                   << "0"
                                                   << "S\u00EC" << Verdict::NotImminent;
}

void TestImminent::verdict()
{
    QFETCH(QString, data);
    QFETCH(QString, avviso);
    QFETCH(QString, ottemperata);
    QFETCH(Verdict, expected);
    Appointment a;
    a.data = data;
    a.avviso = avviso;
    a.ottemperata = ottemperata;
    // Only the day counts: the hour of the appointment and of the clock play no part.
    a.ore = QStringLiteral("23");
    a.minuti = QStringLiteral("59");
    QCOMPARE(Imminent::judge(a.record(), today), expected);
    // isImminent folds two verdicts into false: NotImminent and Unreadable look the same to a
    // caller that does not use judge.
    QCOMPARE(Imminent::isImminent(a.record(), today), expected == Verdict::Imminent);
}

// Records written by other programs may hold blanks or control characters around a
// field's text; the rules see the text as loaded, without them.
void TestImminent::storedBlanksCountAsTheLoadedText_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<Verdict>("expected");
    using namespace AppointmentRecord;
    // The two stored characters lose their blank on loading and leave "N", which is not "No", so
    // the record no longer counts as open.
    QTest::newRow("flag No with a blank, cut") << int(Ottemperata) << QByteArray(" N") << Verdict::NotImminent;
    QTest::newRow("date with a blank") << int(Data) << QByteArray(" 1/05/2014") << Verdict::Imminent;
    // 1 June is 12 days ahead, further than the builder's default notice. If the tab stayed in the
    // text, the verdict would be Unreadable instead.
    QTest::newRow("date with a tab, in the future") << int(Data) << QByteArray("\t1/06/2014") << Verdict::NotImminent;
    QTest::newRow("date with one digit day") << int(Data) << QByteArray("1/05/2014") << Verdict::Imminent;
    QTest::newRow("notice with a blank") << int(Avviso) << QByteArray(" 0") << Verdict::Imminent;
    QTest::newRow("notice with a sign") << int(Avviso) << QByteArray("+0") << Verdict::Imminent;
}

void TestImminent::storedBlanksCountAsTheLoadedText()
{
    QFETCH(int, field);
    QFETCH(QByteArray, stored);
    QFETCH(Verdict, expected);
    Appointment a;
    a.data = QStringLiteral("20/05/2014");
    // Starts from a good record and overwrites one field's raw bytes, since the builder's text
    // members give no direct control over what is stored.
    QByteArray bytes = a.record().bytes();
    const auto &f = AppointmentRecord::layout().field(field);
    // A stored field is a length byte followed by its text, so both are written. The replacement
    // swaps equal numbers of bytes and keeps the record's size. Writing the 9 characters of
    // "1/05/2014" over "20/05/2014" leaves the old last "4" in place, but it lies past the length
    // and is not read.
    bytes[f.offset] = char(stored.size());
    bytes.replace(f.offset + 1, stored.size(), stored);
    const Record record(AppointmentRecord::layout(), bytes);
    QCOMPARE(Imminent::judge(record, today), expected);
}

void TestImminent::noticeDays_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // -1000: no number
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("three digits") << "365" << 365;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("blanks") << "\t12 " << 12;
    QTest::newRow("minus") << "-3" << -3;
    QTest::newRow("plus") << "+3" << 3;
    QTest::newRow("empty") << "" << -1000;
    QTest::newRow("lone sign") << "-" << -1000;
    // Blanks are dropped at the ends only; one between digits makes the text no number, as the
    // decimal comma below does.
    QTest::newRow("inner blank") << "1 2" << -1000;
    QTest::newRow("decimal") << "1,5" << -1000;
    // More than an int can hold, so the result is no value and not a wrapped number.
    QTest::newRow("overflow") << "99999999999" << -1000;
}

void TestImminent::noticeDays()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    const std::optional<int> days = Imminent::noticeDays(text);
    // -1000 stands for "no value" and is used by no numeric row, so presence is checked first and
    // the number only when there is one.
    QCOMPARE(days.has_value(), expected != -1000);
    if (days)
        QCOMPARE(*days, expected);
}

void TestImminent::sortKeyAndLine_data()
{
    QTest::addColumn<QString>("contatto");
    QTest::addColumn<QString>("importo");
    QTest::addColumn<QString>("line");
    // The hour and minute are not set by this test: 09:30 is the builder's default, and it also
    // gives the last four digits of the ID, 201405260930.
    const QString head = QStringLiteral("ID: 201405260930  Data: 26/05/2014  Ora: 09:30  ");
    const QString tail = QStringLiteral("  Cel. 3331234567      Orlo pantaloni                              \u20AC ");
    QTest::newRow("short name") << "Bo"
                                << "25,00" << head + "Bo" + QString(28, u' ') + tail + "25,00";
    // The name takes a fixed 30 columns. "Bo" is padded with 28 blanks, while this one loses its
    // last 5 characters, so what follows starts at the same column in both.
    QTest::newRow("name of 35 characters shows 30")
        << "Abcdefghij Klmnopqrst Uvwxyzabcd Ef"
        << "25,00" << head + "Abcdefghij Klmnopqrst Uvwxyzab" + tail + "25,00";
    // The amount comes last and is not padded, so without one the line keeps the blank after the
    // euro sign.
    QTest::newRow("empty amount ends in a blank") << "Bo"
                                                  << "" << head + "Bo" + QString(28, u' ') + tail;
}

void TestImminent::sortKeyAndLine()
{
    QFETCH(QString, contatto);
    QFETCH(QString, importo);
    QFETCH(QString, line);
    Appointment a;
    a.data = QStringLiteral("26/05/2014");
    a.contatto = contatto;
    a.importo = importo;
    QCOMPARE(Imminent::sortKey(a.record()), QStringLiteral("201405260930"));
    QCOMPARE(Imminent::agendaLine(a.record()), line);
    QVERIFY(Imminent::agendaLine(a.record()).endsWith(importo.isEmpty() ? QStringLiteral("\u20AC ") : importo));
}

void TestImminent::damagedKeyIsTrimmedWhole_data()
{
    // Damaged records: the date's parts themselves hold control characters. The key
    // is built from the parts and then trimmed as one text.
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("ore");
    QTest::addColumn<QString>("minuti");
    QTest::addColumn<QString>("id");
    QTest::newRow("day part ends in NUL") << QStringLiteral("Z\u0000\u0000\u0000\u0000\u0000\u00FF") << QString()
                                          << QString() << QStringLiteral("ID: \u00FF\u0000\u0000Z");
    QTest::newRow("year part starts with a control")
        << QStringLiteral("Z12345\u0001\u00FF") << QString() << QString() << QStringLiteral("ID: \u00FF34Z1");
    QTest::newRow("only controls and blanks")
        << QStringLiteral("\u00FF \u0001\u0002\u0003\u0004\u0005\u00FF") << QString() << QString()
        << QStringLiteral("ID: \u00FF\u0002\u0003\u00FF");
    // The parts are joined as they stand, without zero padding: hour "9" and an empty minute give
    // 201405269.
    QTest::newRow("whole date, the hour kept")
        << QStringLiteral("26/05/2014") << QStringLiteral("9") << QString() << QStringLiteral("ID: 201405269");
}

void TestImminent::damagedKeyIsTrimmedWhole()
{
    QFETCH(QString, data);
    QFETCH(QString, ore);
    QFETCH(QString, minuti);
    QFETCH(QString, id);
    Appointment a;
    a.data = data;
    a.ore = ore;
    a.minuti = minuti;
    const QString line = Imminent::agendaLine(a.record());
    // The ID is whatever stands before the date's label, so the comparison also sees control
    // characters left inside the key.
    QCOMPARE(line.left(line.indexOf(QStringLiteral("  Data: "))), id);
}

void TestImminent::daySelection_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("ofDay");
    QTest::addColumn<bool>("ofMonth");
    // The chosen day is 26/05/2014.
    QTest::newRow("same day") << "26/05/2014" << true << true;
    QTest::newRow("same month") << "01/05/2014" << false << true;
    QTest::newRow("same month, last day") << "31/05/2014" << false << true;
    QTest::newRow("same month, other year") << "26/05/2013" << false << false;
    QTest::newRow("other month") << "26/06/2014" << false << false;
    // The month test does not need a valid day, so this record belongs to May 2014 but to no
    // single day.
    QTest::newRow("damaged date") << "xx/05/2014" << false << true;
    QTest::newRow("empty") << "" << false << false;
}

void TestImminent::daySelection()
{
    QFETCH(QString, data);
    QFETCH(bool, ofDay);
    QFETCH(bool, ofMonth);
    const QDate chosen(2014, 5, 26);
    // Repeated with each flag because the choice by day or month must not depend on whether the
    // appointment is done.
    for (const QString &flag : {AppointmentRecord::done, AppointmentRecord::notDone, QString()}) {
        Appointment a;
        a.data = data;
        a.ottemperata = flag;
        QCOMPARE(Imminent::isOfDay(a.record(), chosen), ofDay);
        QCOMPARE(Imminent::isOfMonth(a.record(), chosen), ofMonth);
    }
}

void TestImminent::walkSkipsDamagedRecordsAndGoesOn()
{
    TempProgramFolder folder;
    Appointment first, damaged, notDue, last;
    first.data = QStringLiteral("20/05/2014");
    first.contatto = QStringLiteral("Primo");
    damaged.data = QStringLiteral("99/99/2014");
    notDue.data = QStringLiteral("30/06/2014");
    last.data = QStringLiteral("19/05/2014");
    last.contatto = QStringLiteral("Ultimo");
    // Differs from the first record only in its notice, which the agenda line does not show. It is
    // therefore skipped as unreadable and yet has the same line.
    Appointment badNotice = first;
    badNotice.avviso = QStringLiteral("?");
    writeAppointments({first, damaged, notDue, badNotice, last});

    const Imminent::Walk walk = Imminent::imminentLines(today);
    QVERIFY(!walk.failed);
    QCOMPARE(walk.skipped, 2);
    // In the agenda's order (date and time), each with its record; the damaged copy of
    // the first has the same line and comes later, so choosing that line loads it.
    QCOMPARE(walk.lines.toList(),
             QStringList({Imminent::agendaLine(last.record()), Imminent::agendaLine(first.record())}));
    // Positions count from 1 in archive order and run parallel to the lines: 19/05 is record 5 and
    // comes before 20/05, record 1.
    QCOMPARE(walk.positions, (QList<qint64>{5, 1}));
    QCOMPARE(AppointmentRules::recordOfLine(walk.lines.at(1), 1, AppointmentRules::LineKind::Agenda)->position, 4);
}

void TestImminent::walkOfMissingArchiveCreatesIt()
{
    TempProgramFolder folder;
    const Imminent::Walk walk = Imminent::imminentLines(today);
    QVERIFY(!walk.failed);
    QVERIFY(walk.lines.isEmpty());
    // The walk over a missing archive leaves an empty file behind and counts as a success, not a
    // failure.
    QCOMPARE(folder.fileSize(AppointmentRecord::fileName()), 0);
}

// No widget is used here, so the test runs on a core application without a display.
QTEST_GUILESS_MAIN(TestImminent)
#include "tst_core_imminent.moc"
