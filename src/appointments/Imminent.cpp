#include "appointments/Imminent.h"

#include "appointments/AppointmentArchive.h"
#include "appointments/LineOwners.h"
#include "appointments/StoredFields.h"
#include "archive/Windows1252.h"
#include "common/DateRules.h"
#include "common/ListLines.h"
#include "common/Text.h"

#include <algorithm>
#include <charconv>

using namespace AppointmentRecord;

namespace {
bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

int digitsValue(QStringView s)
{
    int v = 0;
    for (QChar c : s)
        v = v * 10 + (c.unicode() - '0');
    return v;
}

// The agenda walks every record of the archive each time it is shown, so the fields
// its rules read are first looked at as stored. A stored text of printable ASCII with
// no blank at either end is exactly what loading it gives; anything else goes through
// the load conversion.
QByteArrayView storedText(const QByteArray &record, int field)
{
    const RecordLayout::Field &f = AppointmentRecord::layout().field(field);
    const char *p = record.constData() + f.offset;
    return QByteArrayView(p + 1, qMin(int(uchar(p[0])), f.capacity));
}

bool isPlainAscii(QByteArrayView s)
{
    for (char c : s)
        if (uchar(c) <= 32 || uchar(c) >= 127)
            return false;
    return true;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int digitsValue(QByteArrayView s)
{
    int v = 0;
    for (char c : s)
        v = v * 10 + (c - '0');
    return v;
}

// dd/mm/yyyy as stored, with the regional separator; an invalid date when the text has
// that form but names no day, nothing when it has another form.
std::optional<QDate> storedDay(QByteArrayView s, char16_t separator)
{
    if (s.size() != 10 || s[2] != separator || s[5] != separator)
        return std::nullopt;
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (!isDigit(s[i]))
            return std::nullopt;
    return QDate(digitsValue(s.sliced(6, 4)), digitsValue(s.sliced(3, 2)), digitsValue(s.sliced(0, 2)));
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

namespace {
// The rule with the regional separator looked up once for a whole walk.
// Judged from the stored bytes: a Record is made only where a field must be loaded.
Imminent::Verdict judgeWith(const QByteArray &appointment, const QDate &today, QChar separator)
{
    using Imminent::Verdict;
    const auto loaded = [&appointment](int field) {
        return Record(AppointmentRecord::layout(), appointment).text(field);
    };
    // Half an archive is done: its flag's stored bytes answer without decoding it.
    static const QByteArray doneBytes = Windows1252::encode(AppointmentRecord::done);
    const QByteArrayView flag = storedText(appointment, Ottemperata);
    if (flag == doneBytes)
        return Verdict::NotImminent;
    if (flag != "No" && (isPlainAscii(flag) || loaded(Ottemperata) != AppointmentRecord::notDone))
        return Verdict::NotImminent;

    const std::optional<QDate> stored = separator.isNull()
        ? std::nullopt
        : storedDay(storedText(appointment, Data), separator.unicode());
    const QDate day = stored ? *stored : Imminent::appointmentDay(loaded(Data));

    std::optional<int> notice;
    const QByteArrayView avviso = storedText(appointment, Avviso);
    if (!avviso.isEmpty() && avviso.size() <= 3
        && std::all_of(avviso.begin(), avviso.end(), [](char c) { return isDigit(c); }))
        notice = digitsValue(avviso);
    else
        notice = Imminent::noticeDays(loaded(Avviso));
    if (!day.isValid() || !notice)
        return Verdict::Unreadable;
    return DateRules::isImminent(day, *notice, today) ? Verdict::Imminent : Verdict::NotImminent;
}

QChar singleSeparator()
{
    const QString sep = DateRules::dateSeparator();
    return sep.size() == 1 ? sep.at(0) : QChar();
}
} // namespace

Imminent::Verdict Imminent::judge(const Record &appointment, const QDate &today)
{
    return judgeWith(appointment.bytes(), today, singleSeparator());
}

QString Imminent::sortKey(const Record &appointment)
{
    return DateRules::appointmentSortKey(appointment.text(Data), appointment.text(OreApp), appointment.text(MinutiApp));
}

namespace {
using StoredFields::Label;
constexpr Label keyLabel{u"ID: ", "ID: "};
constexpr Label dateLabel{u"  Data: ", "  Data: "};
constexpr Label timeLabel{u"  Ora: ", "  Ora: "};
constexpr Label gapLabel{u"  ", "  "};
constexpr Label mobileLabel{u"  Cel. ", "  Cel. "};
constexpr Label amountLabel{u"  \u20AC ", "  \x80 "};

// The agenda's line, into either output (StoredFields.h).
template<typename Out> void writeAgendaLine(const char *record, Out &out)
{
    const StoredFields::Span date = StoredFields::trimmed(record, Data);
    out.label(keyLabel);
    // The key is trimmed whole: on a damaged record a part may end in a control
    // character that only the whole key's trimming removes.
    out.beginPart();
    out.free(date.mid(6, 4));
    out.free(date.mid(3, 2));
    out.free(date.mid(0, 2));
    out.free(StoredFields::trimmed(record, OreApp));
    out.free(StoredFields::trimmed(record, MinutiApp));
    out.endPart();
    out.label(dateLabel);
    out.column(date, 10);
    out.label(timeLabel);
    out.column(StoredFields::trimmed(record, Ora), 5);
    out.label(gapLabel);
    out.column(StoredFields::trimmed(record, Contatto), 30);
    out.label(mobileLabel);
    out.column(StoredFields::trimmed(record, Cel), 14);
    out.label(gapLabel);
    out.column(StoredFields::trimmed(record, Causale), 42);
    out.label(amountLabel);
    out.free(StoredFields::trimmed(record, Importo));
}

QString agendaLineOf(const char *record)
{
    StoredFields::LineText text;
    writeAgendaLine(record, text);
    return text.text();
}

quint64 agendaKey(const char *record)
{
    StoredFields::LineImage image;
    writeAgendaLine(record, image);
    return image.hash();
}
} // namespace

QString Imminent::agendaLine(const Record &appointment)
{
    return agendaLineOf(appointment.bytes().constData());
}

bool Imminent::isOfDay(const Record &appointment, const QDate &chosen)
{
    return isOfDay(appointment, DateRules::dateText(chosen));
}

bool Imminent::isOfMonth(const Record &appointment, const QDate &chosen)
{
    return isOfMonth(appointment, DateRules::dateText(chosen));
}

namespace {
// The stored date as loading gives it; a stored date longer than the field is cut, as
// loading cuts it.
StoredFields::Chars<10> storedDate(const char *record)
{
    return StoredFields::decoded<10>(StoredFields::trimmed(record, Data));
}
} // namespace

bool Imminent::isOfDay(const char *record, QStringView chosenDayText)
{
    return storedDate(record).view() == chosenDayText;
}

bool Imminent::isOfMonth(const char *record, QStringView chosenDayText)
{
    const auto date = storedDate(record);
    if (date.size < 10 || chosenDayText.size() < 10)
        return false;
    // Characters 4-5 and 7-10: the month and the year.
    const QStringView day = date.view();
    return day.mid(3, 2) == chosenDayText.mid(3, 2) && day.mid(6, 4) == chosenDayText.mid(6, 4);
}

bool Imminent::isOfDay(const Record &appointment, QStringView chosenDayText)
{
    return isOfDay(appointment.bytes().constData(), chosenDayText);
}

bool Imminent::isOfMonth(const Record &appointment, QStringView chosenDayText)
{
    return isOfMonth(appointment.bytes().constData(), chosenDayText);
}

Imminent::Walk Imminent::imminentLines(const QDate &today)
{
    Walk walk;
    LineOwners owners;
    try {
        AppointmentArchive archive;
        const QChar separator = singleSeparator();
        while (const char *stored = archive.next()) {
            // A view of the walk's buffer: nothing is copied for the records not listed.
            const QByteArray bytes = QByteArray::fromRawData(stored, AppointmentRecord::Size);
            const Verdict verdict = judgeWith(bytes, today, separator);
            if (verdict == Verdict::Imminent) {
                owners.listed(agendaLineOf(stored), agendaKey(stored), archive.walkPosition());
                continue;
            }
            if (verdict == Verdict::Unreadable)
                ++walk.skipped;
            if (owners.isEmpty())
                continue;
            // A later record left out whose line equals a listed one is the record that line chooses.
            const quint64 key = agendaKey(stored);
            if (owners.mayEqual(key))
                owners.leftOut(agendaLineOf(stored), key, archive.walkPosition());
        }
        archive.close();
    } catch (const ArchiveError &) {
        walk.failed = true;
    }
    walk.positions = owners.positions();
    walk.lines = owners.takeLines();
    sortWithPositions(walk.lines, walk.positions);
    return walk;
}
