/*
 * Checks that a card is matched against the other open appointments stored for the same date, hour
 * and minute, and that the warning about a match is worded correctly. Rows of text become records
 * in appointment(), records become archive bytes in archive(), and find() writes those bytes to a
 * temporary folder before it runs the search. The card itself is not written unless the row lists
 * it as well, and "own" says which stored position it holds. Positions count from 1, which leaves
 * 0 for a card not yet stored and for "no clash".
 */
#include "TestSupport.h"

#include "appointments/AppointmentClashes.h"
#include "archive/AppointmentRecord.h"

#include <QTest>

using namespace AppointmentRecord;

// Each appointment is "date|hour|minute|done flag|client|services"; one whose text
// starts with "!" has its date's length byte set past the capacity.
class AppointmentClashesTest : public QObject
{
    Q_OBJECT

    static Record appointment(const QString &spec)
    {
        // value() gives an empty string for a missing part, so a spec with fewer than six parts
        // leaves the remaining fields empty.
        const QStringList p = spec.split(QLatin1Char('|'));
        Record r(layout());
        r.setText(Data, p.value(0));
        r.setText(OreApp, p.value(1));
        r.setText(MinutiApp, p.value(2));
        // The time text is built from the same parts as the hour and minute: "10" and "30" give
        // "10:30", and an empty minute gives "10:".
        r.setText(Ora, p.value(1) + QLatin1Char(':') + p.value(2));
        r.setText(Avviso, u"0");
        r.setText(Ottemperata, p.value(3));
        r.setText(Contatto, p.value(4));
        r.setText(Causale, p.value(5));
        r.setText(Cel, u"3330000000");
        return r;
    }

    static QByteArray archive(const QStringList &appointments)
    {
        QByteArray bytes;
        for (QString spec : appointments) {
            const bool damaged = spec.startsWith(QLatin1Char('!'));
            if (damaged)
                spec.remove(0, 1);
            QByteArray b = appointment(spec).bytes();
            // The length byte stands at the field's offset, ahead of the text, and is overwritten
            // in the finished bytes, so the date's characters stay intact.
            if (damaged)
                b[layout().field(Data).offset] = char(200);
            bytes += b;
        }
        return bytes;
    }

private slots:
    void find_data()
    {
        QTest::addColumn<QStringList>("archive");
        QTest::addColumn<QString>("card");
        QTest::addColumn<qint64>("own");
        QTest::addColumn<qint64>("clashWith"); // 0: no clash

        const QStringList day = {"15/03/2024|10|30|No|Rossi Mario|Orlo", "15/03/2024|11|00|No|Bianchi Anna|Prova abito",
                                 "16/03/2024|10|30|No|Verdi Luca|Giacca"};
        QTest::newRow("same slot") << day << "15/03/2024|11|00|No|Nuovo|Orlo" << qint64(0) << qint64(2);
        QTest::newRow("same day, other hour") << day << "15/03/2024|12|00|No|Nuovo|Orlo" << qint64(0) << qint64(0);
        QTest::newRow("same hour, other minute") << day << "15/03/2024|10|45|No|Nuovo|Orlo" << qint64(0) << qint64(0);
        QTest::newRow("same hour, other day") << day << "17/03/2024|10|30|No|Nuovo|Orlo" << qint64(0) << qint64(0);
        QTest::newRow("the other appointment is done") << QStringList{"15/03/2024|10|30|S\u00EC|Rossi Mario|Orlo"}
                                                       << "15/03/2024|10|30|No|Nuovo|Orlo" << qint64(0) << qint64(0);
        // An empty flag does not count as open: a stored appointment clashes only when its flag
        // says No.
        QTest::newRow("the other appointment's flag is neither")
            << QStringList{"15/03/2024|10|30||Rossi Mario|Orlo"} << "15/03/2024|10|30|No|Nuovo|Orlo" << qint64(0)
            << qint64(0);
        QTest::newRow("the card is done") << day << "15/03/2024|10|30|S\u00EC|Nuovo|Orlo" << qint64(0) << qint64(0);
        QTest::newRow("the card over itself")
            << day << "15/03/2024|10|30|No|Rossi Mario|Orlo" << qint64(1) << qint64(0);
        // Both records hold the slot; position 2 is passed over as the card's own, and the search
        // still reports position 1.
        QTest::newRow("the card over itself, another in its slot")
            << QStringList{"15/03/2024|10|30|No|Rossi Mario|Orlo", "15/03/2024|10|30|No|Bianchi Anna|Orlo"}
            << "15/03/2024|10|30|No|Bianchi Anna|Orlo" << qint64(2) << qint64(1);
        QTest::newRow("a duplicated card saved anew")
            << day << "15/03/2024|10|30|No|Rossi Mario|Orlo" << qint64(0) << qint64(1);
        // Hour and empty minute are equal on both sides, yet an incomplete time is no slot and
        // cannot clash.
        QTest::newRow("a card without its minute") << QStringList{"15/03/2024|10||No|Rossi Mario|Orlo"}
                                                   << "15/03/2024|10||No|Nuovo|Orlo" << qint64(0) << qint64(0);
        // The date fills its ten characters, so reading up to the capacity still gives 15/03/2024
        // and the damaged record is the first match.
        QTest::newRow("damaged length byte read up to the capacity")
            << QStringList{"!15/03/2024|10|30|No|Guasto|Orlo", "15/03/2024|10|30|No|Rossi Mario|Orlo"}
            << "15/03/2024|10|30|No|Nuovo|Orlo" << qint64(0) << qint64(1);
        // The damaged record does not match, but it keeps its place in the count, so the intact
        // one is reported as 2.
        QTest::newRow("damaged length byte, shorter date")
            << QStringList{"!1/03/2024|10|30|No|Guasto|Orlo", "15/03/2024|10|30|No|Rossi Mario|Orlo"}
            << "15/03/2024|10|30|No|Nuovo|Orlo" << qint64(0) << qint64(2);
        // The month is written with a letter O instead of a zero.
        QTest::newRow("unreadable date matches no valid one")
            << QStringList{"15/O3/2024|10|30|No|Guasto|Orlo"} << "15/03/2024|10|30|No|Nuovo|Orlo" << qint64(0)
            << qint64(0);
        QTest::newRow("empty archive") << QStringList{} << "15/03/2024|10|30|No|Nuovo|Orlo" << qint64(0) << qint64(0);
    }
    void find()
    {
        QFETCH(QStringList, archive);
        QFETCH(QString, card);
        QFETCH(qint64, own);
        QFETCH(qint64, clashWith);
        TempProgramFolder folder;
        // QFETCH declares a local variable named archive that hides the function, hence this->.
        folder.writeFile(fileName(), this->archive(archive) + QByteArray(40, 'x')); // a torn record is no record

        // The search is given no path, so the file must be written first and the folder must stay
        // in scope during the call.
        const auto clash = AppointmentClashes::find(appointment(card), own);
        QCOMPARE(clash ? clash->position : 0, clashWith);
    }

    void questionNamesTheOtherAppointment()
    {
        TempProgramFolder folder;
        folder.writeFile(fileName(), archive({"15/03/2024|09|05|No|Bianchi Anna|Prova abito da sposa"}));
        const auto clash = AppointmentClashes::find(appointment("15/03/2024|09|05|No|Rossi Mario|Orlo"), 0);
        // QVERIFY leaves the test on failure, so an empty result is not dereferenced below.
        QVERIFY(clash);
        QCOMPARE(AppointmentClashes::question(*clash),
                 QStringLiteral("Attenzione: il 15/03/2024 alle 09:05 è già fissato un appuntamento con Bianchi Anna "
                                "(Prova abito da sposa). Salvare comunque?"));
    }
};

QTEST_GUILESS_MAIN(AppointmentClashesTest)
#include "tst_core_appointmentclashes.moc"
