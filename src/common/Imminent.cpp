#include "common/Imminent.h"

#include "archive/AppointmentRecord.h"
#include "archive/ArchiveFile.h"
#include "archive/Windows1252.h"
#include "common/DateRules.h"
#include "common/ListLines.h"
#include "common/Text.h"

#include <algorithm>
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

QByteArrayView storedText(const Record &record, int field)
{
    return storedText(record.bytes(), field);
}

bool isPlainAscii(QByteArrayView s)
{
    for (char c : s)
        if (uchar(c) <= 32 || uchar(c) >= 127)
            return false;
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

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
    const auto loaded = [&appointment](int field) { return Record(AppointmentRecord::layout(), appointment).text(field); };
    // Half an archive is done: its flag's stored bytes answer without decoding it.
    static const QByteArray doneBytes = Windows1252::encode(AppointmentRecord::done);
    const QByteArrayView flag = storedText(appointment, Ottemperata);
    if (flag == doneBytes)
        return Verdict::NotImminent;
    if (flag != "No" && (isPlainAscii(flag) || loaded(Ottemperata) != AppointmentRecord::notDone))
        return Verdict::NotImminent;

    const std::optional<QDate> stored = separator.isNull() ? std::nullopt
                                                           : storedDay(storedText(appointment, Data), separator.unicode());
    const QDate day = stored ? *stored : Imminent::appointmentDay(loaded(Data));

    std::optional<int> notice;
    const QByteArrayView avviso = storedText(appointment, Avviso);
    if (!avviso.isEmpty() && avviso.size() <= 3 && std::all_of(avviso.begin(), avviso.end(), [](char c) { return isDigit(c); }))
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
// A padded column of a loaded (so already trimmed) value.
void appendPadded(QString &line, const QString &value, int width)
{
    const qsizetype kept = qMin<qsizetype>(value.size(), width);
    line.append(QStringView(value).first(kept));
    line.append(QString(width - kept, u' '));
}
} // namespace

QString Imminent::agendaLine(const Record &appointment)
{
    // Built in one buffer: the agenda builds a line for every imminent appointment each
    // time it is shown, and again for every record when a line is chosen.
    const QString data = appointment.text(Data);
    QString line;
    line.reserve(4 + 12 + 8 + 10 + 7 + 5 + 2 + 30 + 7 + 14 + 2 + 42 + 4 + 15);
    line.append(u"ID: ");
    // The key is trimmed whole: on a damaged record a part may end in a control
    // character that only the whole key's trimming removes.
    const QString hour = appointment.text(OreApp), minute = appointment.text(MinutiApp);
    const qsizetype keyStart = line.size();
    line.append(QStringView(data).mid(6, 4));
    line.append(QStringView(data).mid(3, 2));
    line.append(QStringView(data).mid(0, 2));
    line.append(hour);
    line.append(minute);
    qsizetype keyEnd = line.size();
    while (keyEnd > keyStart && line.at(keyEnd - 1).unicode() <= 32)
        --keyEnd;
    qsizetype keyFirst = keyStart;
    while (keyFirst < keyEnd && line.at(keyFirst).unicode() <= 32)
        ++keyFirst;
    line.remove(keyEnd, line.size() - keyEnd);
    line.remove(keyStart, keyFirst - keyStart);
    line.append(u"  Data: ");
    appendPadded(line, data, 10);
    line.append(u"  Ora: ");
    appendPadded(line, appointment.text(Ora), 5);
    line.append(u"  ");
    appendPadded(line, appointment.text(Contatto), 30);
    line.append(u"  Cel. ");
    appendPadded(line, appointment.text(Cel), 14);
    line.append(u"  ");
    appendPadded(line, appointment.text(Causale), 42);
    line.append(u"  \u20AC ");
    line.append(appointment.text(Importo));
    return line;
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
    const QByteArrayView stored = storedText(appointment, Data);
    if (isPlainAscii(stored))
        return QLatin1StringView(stored) == chosenDayText;
    return appointment.text(Data) == chosenDayText;
}

bool Imminent::isOfMonth(const Record &appointment, QStringView chosenDayText)
{
    const QByteArrayView stored = storedText(appointment, Data);
    if (isPlainAscii(stored)) {
        if (stored.size() < 10 || chosenDayText.size() < 10)
            return false;
        for (int i : {3, 4, 6, 7, 8, 9})
            if (char16_t(uchar(stored[i])) != chosenDayText[i].unicode())
                return false;
        return true;
    }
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
        const QChar separator = singleSeparator();
        while (const char *stored = file.nextRecord()) {
            // A view of the walk's buffer: nothing is copied for the records not listed.
            const QByteArray bytes = QByteArray::fromRawData(stored, AppointmentRecord::Size);
            switch (judgeWith(bytes, today, separator)) {
            case Verdict::Imminent:
                walk.lines.append(agendaLine(Record(AppointmentRecord::layout(), bytes)));
                break;
            case Verdict::Unreadable:
                ++walk.skipped;
                break;
            case Verdict::NotImminent:
                break;
            }
        }
        file.close();
    } catch (const ArchiveError &) {
        walk.failed = true;
    }
    return walk;
}
