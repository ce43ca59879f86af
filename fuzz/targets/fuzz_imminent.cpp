// The agenda's and the summaries' rules, judged from the stored bytes, against the
// plain rules over the decoded record: an appointment record and a day from the
// input. Imminent, to do, expired, done, the day and month selections and the
// agenda line's key must all agree with the plain reading.
#include "FuzzSupport.h"
#include "RecordInput.h"

#include "archive/AppointmentRecord.h"
#include "archive/Trim.h"
#include "appointments/AppointmentRules.h"
#include "common/DateRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace AppointmentRecord;
    Fuzz::Input in{data, size};
    const int offset = in.byte() << 8;
    const QDate today = QDate(2000, 1, 1).addDays(offset | in.byte());

    static const RecordLayout *const layouts[1] = {&AppointmentRecord::layout()};
    QByteArray records[1];
    Fuzz::fillRecords(in, records, layouts);
    const Record r(AppointmentRecord::layout(), records[0]);

    const QString flag = r.text(Ottemperata);
    const QDate day = DateRules::parseDateText(r.text(Data));
    const std::optional<int> notice = Imminent::noticeDays(r.text(Avviso));

    Imminent::Verdict plain = Imminent::Verdict::NotImminent;
    if (flag == notDone) {
        if (!day.isValid() || !notice)
            plain = Imminent::Verdict::Unreadable;
        else if (day.addDays(-qint64(*notice)) <= today)
            plain = Imminent::Verdict::Imminent;
    }
    FUZZ_CHECK(Imminent::judge(r, today) == plain);

    using AppointmentRules::Status;
    FUZZ_CHECK(AppointmentRules::selects(Status::ToDo, r, today) == (flag == notDone));
    FUZZ_CHECK(AppointmentRules::selects(Status::Done, r, today) == (flag == done));
    FUZZ_CHECK(AppointmentRules::selects(Status::Expired, r, today)
               == (flag == notDone && day.isValid() && day < today));

    const QString dayText = DateRules::dateText(today);
    const QString date = r.text(Data);
    FUZZ_CHECK(Imminent::isOfDay(r, today) == (date == dayText));
    FUZZ_CHECK(Imminent::isOfMonth(r, today)
               == (date.size() >= 10 && date.mid(3, 2) == dayText.mid(3, 2) && date.mid(6, 4) == dayText.mid(6, 4)));

    // The line starts with the sort key trimmed as a whole.
    const QString key = Text::trimmed(DateRules::appointmentSortKey(date, r.text(OreApp), r.text(MinutiApp)));
    FUZZ_CHECK(Imminent::agendaLine(r).startsWith(QStringLiteral("ID: ") + key + QStringLiteral("  Data: ")));
    return 0;
}
