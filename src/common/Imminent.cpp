#include "common/Imminent.h"

#include "archive/AppointmentRecord.h"
#include "archive/ArchiveFile.h"
#include "common/DateRules.h"
#include "common/ListLines.h"
#include "common/Text.h"

#include <charconv>

using namespace AppointmentRecord;

namespace {
bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

int digitsValue(QStringView s)
{
    int v = 0;
    for (QChar c : s)
        v = v * 10 + (c.unicode() - '0');
    return v;
}
} // namespace

std::optional<int> Imminent::noticeDays(QStringView input)
{
    const QString text = Text::trimmed(input);
    if (text.isEmpty() || text.size() > 12)
        return std::nullopt;
    QByteArray ascii;
    ascii.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool sign = i == 0 && (c == u'+' || c == u'-');
        if (!sign && !isDigit(c))
            return std::nullopt;
        if (c != u'+')
            ascii.append(char(c.unicode()));
    }
    int value = 0;
    const char *end = ascii.constData() + ascii.size();
    const auto [ptr, ec] = std::from_chars(ascii.constData(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

QDate Imminent::appointmentDay(QStringView dateText)
{
    // The card always writes dd/mm/yyyy: read that form directly, anything else
    // through the regional rule.
    const QString sep = DateRules::dateSeparator();
    if (dateText.size() == 10 && sep.size() == 1 && dateText[2] == sep[0] && dateText[5] == sep[0]) {
        const QStringView d = dateText.mid(0, 2), m = dateText.mid(3, 2), y = dateText.mid(6, 4);
        const auto digits = [](QStringView s) {
            for (QChar c : s)
                if (!isDigit(c))
                    return false;
            return true;
        };
        if (digits(d) && digits(m) && digits(y))
            return QDate(digitsValue(y), digitsValue(m), digitsValue(d));
    }
    return DateRules::parseDateText(dateText);
}

Imminent::Verdict Imminent::judge(const Record &appointment, const QDate &today)
{
    if (appointment.text(Ottemperata) != AppointmentRecord::notDone)
        return Verdict::NotImminent;
    const QDate day = appointmentDay(appointment.text(Data));
    const std::optional<int> notice = noticeDays(appointment.text(Avviso));
    if (!day.isValid() || !notice)
        return Verdict::Unreadable;
    return DateRules::isImminent(day, *notice, today) ? Verdict::Imminent : Verdict::NotImminent;
}

QString Imminent::sortKey(const Record &appointment)
{
    return DateRules::appointmentSortKey(appointment.text(Data), appointment.text(OreApp), appointment.text(MinutiApp));
}

QString Imminent::agendaLine(const Record &appointment)
{
    return LineBuilder()
        .label(u"ID: ")
        .free(sortKey(appointment))
        .label(u"  Data: ")
        .padded(appointment.text(Data), 10)
        .label(u"  Ora: ")
        .padded(appointment.text(Ora), 5)
        .label(u"  ")
        .padded(appointment.text(Contatto), 30)
        .label(u"  Cel. ")
        .padded(appointment.text(Cel), 14)
        .label(u"  ")
        .padded(appointment.text(Causale), 42)
        .label(u"  \u20AC ")
        .free(appointment.text(Importo))
        .line();
}

bool Imminent::isOfDay(const Record &appointment, const QDate &chosen)
{
    return isOfDay(appointment, DateRules::dateText(chosen));
}

bool Imminent::isOfMonth(const Record &appointment, const QDate &chosen)
{
    return isOfMonth(appointment, DateRules::dateText(chosen));
}

bool Imminent::isOfDay(const Record &appointment, QStringView chosenDayText)
{
    return appointment.text(Data) == chosenDayText;
}

bool Imminent::isOfMonth(const Record &appointment, QStringView chosenDayText)
{
    const QString d = appointment.text(Data);
    if (d.size() < 10 || chosenDayText.size() < 10)
        return false;
    const QStringView day(d);
    return day.mid(3, 2) == chosenDayText.mid(3, 2) && day.mid(6, 4) == chosenDayText.mid(6, 4);
}

Imminent::Walk Imminent::imminentLines(const QDate &today)
{
    Walk walk;
    try {
        ArchiveFile file(AppointmentRecord::fileName(), AppointmentRecord::Size);
        walkArchive(file, AppointmentRecord::layout(), [&](const Record &record, qint64) {
            switch (judge(record, today)) {
            case Verdict::Imminent:
                walk.lines.append(agendaLine(record));
                break;
            case Verdict::Unreadable:
                ++walk.skipped;
                break;
            case Verdict::NotImminent:
                break;
            }
        });
        file.close();
    } catch (const ArchiveError &) {
        walk.failed = true;
    }
    return walk;
}
