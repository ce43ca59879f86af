/*
 * Checks how appointments are sorted into to do, expired and done, how one is laid out as a line
 * of fixed columns, and how search criteria select records. The rules are first tried on single
 * records built in memory, then through walks over an archive file written to a temporary folder.
 * A slot ending in _data supplies the rows for the slot of the same name, which runs once per row.
 * Status checks get a fixed day as "today", so their results do not depend on the clock, and the
 * regional date format is set once before the first test.
 */
#include "TestSupport.h"

#include "archive/ArchiveFile.h"
#include "appointments/AppointmentRules.h"
#include "common/DateRules.h"
#include "common/Text.h"

#include <QRandomGenerator>

#include <QtTest>

using namespace AppointmentRecord;
using AppointmentRules::Status;

namespace {
// The rows below are relative to this day: 06/03/2024 is yesterday and 08/03/2024 is tomorrow.
const QDate today(2024, 3, 7);

// Sets only the two fields that decide the status; tests that need others fill them in themselves.
Record appointment(const QString &date, const QString &flag)
{
    Record r(layout());
    r.setText(Data, date);
    r.setText(Ottemperata, flag);
    return r;
}
}

class TestAppointmentRules : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the date separator and time format for the whole run, so that reading 07/03/2024 does
    // not depend on the settings of the machine.
    void initTestCase() { DateRules::setRegionalOverride(QStringLiteral("/"), QStringLiteral("hh:mm:ss")); }
    void cleanupTestCase() { DateRules::setRegionalOverride(QString(), QString()); }

    void statusOfOneRecord_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("toDo");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<bool>("done");
        // An appointment dated today is not yet expired; its date must lie before today. An
        // expired one also remains to do, as the next row shows, so the two statuses overlap.
        QTest::newRow("today, not done") << "07/03/2024"
                                         << "No" << true << false << false;
        QTest::newRow("yesterday, not done") << "06/03/2024"
                                             << "No" << true << true << false;
        QTest::newRow("last year, not done") << "31/12/2023"
                                             << "No" << true << true << false;
        QTest::newRow("tomorrow, not done") << "08/03/2024"
                                            << "No" << true << false << false;
        // A past date alone does not make an appointment expired: once it is done, it is neither
        // to do nor expired.
        QTest::newRow("yesterday, done") << "06/03/2024" << QStringLiteral("S\u00EC") << false << false << true;
        QTest::newRow("flag with blanks around") << "06/03/2024"
                                                 << "  No " << true << true << false;
        // The flag has more than two outcomes. Anything other than the exact words, blanks around
        // them aside, puts the record in none of the three statuses, so "not done" must not be
        // computed as the negation of "done".
        QTest::newRow("empty flag") << "06/03/2024"
                                    << "" << false << false << false;
        QTest::newRow("flag in other case") << "06/03/2024"
                                            << "NO" << false << false << false;
        QTest::newRow("flag without accent") << "06/03/2024"
                                             << "Si" << false << false << false;
        // To do depends on the flag alone, so an unreadable date does not hide the appointment; it
        // cannot be expired, though, because there is no day to compare with today.
        QTest::newRow("unreadable date, not done") << "32/01/2024"
                                                   << "No" << true << false << false;
        QTest::newRow("empty date, not done") << ""
                                              << "No" << true << false << false;
        QTest::newRow("unreadable date, done") << "ieri" << QStringLiteral("S\u00EC") << false << false << true;
    }
    void statusOfOneRecord()
    {
        QFETCH(QString, date);
        QFETCH(QString, flag);
        QFETCH(bool, toDo);
        QFETCH(bool, expired);
        QFETCH(bool, done);
        const Record r = appointment(date, flag);
        QCOMPARE(AppointmentRules::selects(Status::ToDo, r, today), toDo);
        QCOMPARE(AppointmentRules::selects(Status::Expired, r, today), expired);
        QCOMPARE(AppointmentRules::selects(Status::Done, r, today), done);
    }

    // A record whose date cannot be read is skipped; the records after it are still listed.
    void expiredListGoesOnPastAnUnreadableDate()
    {
        TempProgramFolder folder;
        QByteArray bytes;
        // The unreadable date stands second, so a walk that stopped there would list only
        // 01/03/2024. The last date is two days after today and must be left out by the filter.
        for (const QString &date : {QStringLiteral("01/03/2024"), QStringLiteral("99/99/9999"),
                                    QStringLiteral("05/03/2024"), QStringLiteral("09/03/2024")})
            bytes += appointment(date, QStringLiteral("No")).bytes();
        folder.writeFile(fileName(), bytes);
        // The filter chooses the records and the lambda turns each chosen one into its line; here
        // that is just the date, which makes the order easy to check.
        const FilledLines filled = fillLines(fileName(), layout(), AppointmentRules::filter(Status::Expired, today),
                                             [](const Record &r) { return r.text(Data); });
        // An unreadable date is a matter of content and must not be reported as a failed reading
        // of the file.
        QVERIFY(!filled.failed);
        QCOMPARE(filled.lines, (QStringList{"01/03/2024", "05/03/2024"}));
    }

    void line_data()
    {
        QTest::addColumn<QStringList>("fields"); // date, time, services, client, mobile, amount
        QTest::addColumn<QString>("expected");
        // The blanks fill each column to its width: 14 characters of services plus 28 make 42, 11
        // of client plus 19 make 30, and 10 of mobile plus 4 make 14. The amount comes last and is
        // not padded.
        QTest::newRow("padded") << QStringList{"26/05/2014",  "10:30",      "Orlo pantaloni",
                                               "Rossi Mario", "3331234567", "25,00"}
                                << (QStringLiteral("Data: 26/05/2014  Ora: 10:30  Orlo pantaloni") + QString(28, u' ')
                                    + QStringLiteral("  Cliente: Rossi Mario") + QString(19, u' ')
                                    + QStringLiteral("  Cel. 3331234567") + QString(4, u' ')
                                    + QStringLiteral("  Importo: \u20AC 25,00"));
        // Text longer than its column is cut: 50 characters to 42, 40 to 30 and 18 to 14. Blanks
        // around the date and the amount are dropped, so the date fits its 10 characters exactly.
        QTest::newRow("cut and trimmed") << QStringList{" 26/05/2014 ",       "10:30",
                                                        QString(50, u'x'),    QString(40, u'y'),
                                                        "123456789012345678", " 1500,00 "}
                                         << (QStringLiteral("Data: 26/05/2014  Ora: 10:30  ") + QString(42, u'x')
                                             + QStringLiteral("  Cliente: ") + QString(30, u'y')
                                             + QStringLiteral("  Cel. 12345678901234  Importo: \u20AC 1500,00"));
        // Empty fields keep their labels and full column widths, so lines stay aligned under one
        // another; after the last label nothing follows.
        QTest::newRow("empty") << QStringList{"", "", "", "", "", ""}
                               << (QStringLiteral("Data: ") + QString(10, u' ') + QStringLiteral("  Ora: ")
                                   + QString(5, u' ') + QStringLiteral("  ") + QString(42, u' ')
                                   + QStringLiteral("  Cliente: ") + QString(30, u' ') + QStringLiteral("  Cel. ")
                                   + QString(14, u' ') + QStringLiteral("  Importo: \u20AC "));
    }
    void line()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, expected);
        Record r(layout());
        // Must stay in the order of the "fields" column above, because the two lists are paired by
        // index.
        const Field order[] = {Data, Ora, Causale, Contatto, Cel, Importo};
        for (int k = 0; k < 6; ++k)
            r.setText(order[k], fields[k]);
        r.setText(Note, QStringLiteral("not in the line"));
        QCOMPARE(AppointmentRules::line(r), expected);
    }

    // The line is built from the record's bytes; it must equal the recipe built from the
    // loaded fields, whatever bytes a record holds (control characters, every code).
    void lineEqualsTheRecipeForAnyBytes()
    {
        // The fixed seed produces the same 2000 records on each run, so a failure can be
        // reproduced.
        QRandomGenerator random(1265);
        for (int n = 0; n < 2000; ++n) {
            QByteArray bytes(Size, '\0');
            for (char &b : bytes)
                b = char(random.bounded(256));
            // A random first byte, up to 255, is mostly a long length, so short fields would
            // seldom occur. For n = 0, 3, 6 and so on, each field's length byte is replaced by a
            // value from 0 to 11, which leaves room for padding.
            if (n % 3 == 0) // short fields padded with blanks and controls
                for (int f = 0; f < FieldCount; ++f)
                    bytes[layout().field(f).offset] = char(random.bounded(12));
            const Record r(layout(), bytes);
            // padded() brings a text to exactly the given width, while free() adds it at its own
            // length. Widths and labels here must change together with those of
            // AppointmentRules::line.
            const QString expected = LineBuilder()
                                         .label(u"Data: ")
                                         .padded(r.text(Data), 10)
                                         .label(u"  Ora: ")
                                         .padded(r.text(Ora), 5)
                                         .label(u"  ")
                                         .padded(r.text(Causale), 42)
                                         .label(u"  Cliente: ")
                                         .padded(r.text(Contatto), 30)
                                         .label(u"  Cel. ")
                                         .padded(r.text(Cel), 14)
                                         .label(u"  Importo: \u20AC ")
                                         .free(r.text(Importo))
                                         .line();
            QCOMPARE(AppointmentRules::line(r), expected);
            // Each check is compared with the loaded text on its own, since a random flag is
            // usually neither of the two words and both must then be false.
            const QString flag = r.text(Ottemperata);
            QCOMPARE(AppointmentRules::isDone(r), flag == QStringLiteral("S\u00EC"));
            QCOMPARE(AppointmentRules::isNotDone(r), flag == QStringLiteral("No"));
            // The criterion is cut from the record's own client, characters 1 to 3, so "Rossi
            // Mario" would be searched for "oss". If the piece is blank it counts as not given and
            // the record matches; otherwise the expected result is a plain substring test after
            // lowering ASCII letters on both sides.
            const AppointmentRules::Search search({{Contatto, r.text(Contatto).mid(1, 3)}});
            QCOMPARE(search.matches(r),
                     Text::isBlank(r.text(Contatto).mid(1, 3))
                         || Text::asciiLower(r.text(Contatto)).contains(Text::asciiLower(r.text(Contatto).mid(1, 3))));
        }
    }

    void summaryAndSearchWalks()
    {
        TempProgramFolder folder;
        QByteArray bytes;
        for (const QString &flag : {QStringLiteral("No"), QStringLiteral("S\u00EC"), QStringLiteral("No")})
            bytes += appointment(QStringLiteral("01/03/2024"), flag).bytes();
        // The ten extra bytes are too few for a record; the walk must ignore them without setting
        // failed.
        folder.writeFile(fileName(), bytes + QByteArray(10, 'x'));
        const AppointmentRules::Lines toDo = AppointmentRules::fillSummary(Status::ToDo, today);
        QVERIFY(!toDo.failed);
        QCOMPARE(toDo.lines.size(), 2);
        // The summary must show the same text as line() gives for an equal record, so the two
        // cannot drift apart.
        QCOMPARE(toDo.lines.at(0),
                 AppointmentRules::line(appointment(QStringLiteral("01/03/2024"), QStringLiteral("No"))));
        // With no criteria the search selects all three records whatever their flag. The dates
        // precede today, so the two open records are also the two expired ones.
        QCOMPARE(AppointmentRules::searchLines(AppointmentRules::Search({})).lines.size(), 3);
        QCOMPARE(AppointmentRules::fillSummary(Status::Done, today).lines.size(), 1);
        QCOMPARE(AppointmentRules::fillSummary(Status::Expired, today).lines.size(), 2);
    }

    void search_data()
    {
        QTest::addColumn<QList<AppointmentRules::Criterion>>("criteria");
        QTest::addColumn<int>("given");
        QTest::addColumn<bool>("matches");
        using C = AppointmentRules::Criterion;
        // The record: Rossi Mario, CITTÀ in the notes, 15/03/2024 10:45.
        QTest::newRow("none") << QList<C>{} << 0 << true;
        QTest::newRow("lower case name") << QList<C>{{Contatto, "rossi"}} << 1 << true;
        QTest::newRow("upper case name") << QList<C>{{Contatto, "MARIO"}} << 1 << true;
        // Only ASCII letters are compared without regard to case: "citt" finds "CITT", but the
        // small accented letter does not match the capital one in the record.
        QTest::newRow("accented letter keeps its case") << QList<C>{{Note, QStringLiteral("citt\u00E0")}} << 1 << false;
        QTest::newRow("accented letter as stored") << QList<C>{{Note, QStringLiteral("citt\u00C0")}} << 1 << true;
        // Blanks at the ends of a criterion are kept. The name ends in "Mario" with nothing after
        // it, so "mario " is not found.
        QTest::newRow("trailing blank is searched") << QList<C>{{Contatto, "mario "}} << 1 << false;
        QTest::newRow("inner blank is searched") << QList<C>{{Contatto, "rossi m"}} << 1 << true;
        // Criteria made only of blanks or tabs are left out of the count and do not restrict the
        // search, hence 0 given and a match.
        QTest::newRow("blank criterion is not given") << QList<C>{{Contatto, "   "}, {Tel, "\t"}} << 0 << true;
        // A criterion may match anywhere in the field, so part of a date is enough: "03/2024" lies
        // inside "15/03/2024".
        QTest::newRow("month of a year") << QList<C>{{Data, "03/2024"}} << 1 << true;
        QTest::newRow("hour") << QList<C>{{Ora, "10:"}} << 1 << true;
        QTest::newRow("other hour") << QList<C>{{Ora, "11:"}} << 1 << false;
        QTest::newRow("two, both match") << QList<C>{{Data, "2024"}, {Contatto, "rossi"}} << 2 << true;
        // Criteria are joined by "and": the year is found but "bianchi" is not, so the record is
        // refused.
        QTest::newRow("two, one fails") << QList<C>{{Data, "2024"}, {Contatto, "bianchi"}} << 2 << false;
    }
    void search()
    {
        QFETCH(QList<AppointmentRules::Criterion>, criteria);
        QFETCH(int, given);
        QFETCH(bool, matches);
        Record r(layout());
        r.setText(Contatto, QStringLiteral("Rossi Mario"));
        r.setText(Note, QStringLiteral("Consegna a CITT\u00C0 alta"));
        r.setText(Data, QStringLiteral("15/03/2024"));
        r.setText(Ora, QStringLiteral("10:45"));
        const AppointmentRules::Search search(criteria);
        QCOMPARE(search.givenCount(), given);
        QCOMPARE(search.matches(r), matches);
    }
};

QTEST_GUILESS_MAIN(TestAppointmentRules)
#include "tst_core_appointmentrules.moc"
