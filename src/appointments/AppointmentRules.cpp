#include "appointments/AppointmentRules.h"

#include "appointments/AppointmentArchive.h"
#include "appointments/StoredFields.h"
#include "archive/ClientRecord.h"
#include "archive/WalkParts.h"
#include "archive/Windows1252.h"
#include "common/DateRules.h"
#include "common/ListLines.h"
#include "common/Text.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <type_traits>
#include <vector>

using namespace AppointmentRecord;

// The summaries and the search read whole archives of up to 100,000 records, so they
// work on the record bytes: each field is trimmed and decoded straight into the line
// (one character per byte of the code page), without a QString per field.
namespace {
using StoredFields::Span;

const char16_t *codePageChars()
{
    return StoredFields::codePage();
}

Span trimmedField(const char *record, Field field)
{
    return StoredFields::trimmed(record, field);
}

bool fieldIs(const char *record, Field field, QLatin1StringView text)
{
    const Span s = trimmedField(record, field);
    return s.size == text.size() && std::equal(s.begin, s.begin + s.size, reinterpret_cast<const uchar *>(text.data()));
}

bool isDoneBytes(const char *record)
{
    return fieldIs(record, Ottemperata, QLatin1StringView("S\xEC"));
}
bool isNotDoneBytes(const char *record)
{
    return fieldIs(record, Ottemperata, QLatin1StringView("No"));
}

QString spanText(Span s)
{
    QString text(s.size, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (int k = 0; k < s.size; ++k)
        out[k] = codePageChars()[s.begin[k]];
    return text;
}

bool isExpiredDate(Span date, const QDate &today)
{
    const QDate day = DateRules::parseDateText(spanText(date));
    return day.isValid() && DateRules::isExpired(day, today);
}

// Dates repeat across an archive: each distinct date text is parsed once per walk.
class ExpiredDates
{
public:
    explicit ExpiredDates(const QDate &today)
        : m_today(today)
    {
    }
    bool expired(Span date)
    {
        const QByteArray key = QByteArray::fromRawData(reinterpret_cast<const char *>(date.begin), date.size);
        const auto it = m_known.constFind(key);
        if (it != m_known.cend())
            return it.value();
        const bool result = isExpiredDate(date, m_today);
        m_known.insert(QByteArray(key.constData(), key.size()), result);
        return result;
    }

private:
    QDate m_today;
    QHash<QByteArray, bool> m_known;
};

bool selectsBytes(AppointmentRules::Status status, const char *record, ExpiredDates &dates)
{
    switch (status) {
    case AppointmentRules::Status::ToDo:
        return isNotDoneBytes(record);
    case AppointmentRules::Status::Done:
        return isDoneBytes(record);
    case AppointmentRules::Status::Expired:
        return isNotDoneBytes(record) && dates.expired(trimmedField(record, Data));
    }
    return false;
}

using StoredFields::Label;
constexpr Label dateLabel{u"Data: ", "Data: "};
constexpr Label timeLabel{u"  Ora: ", "  Ora: "};
constexpr Label servicesLabel{u"  ", "  "};
constexpr Label clientLabel{u"  Cliente: ", "  Cliente: "};
constexpr Label mobileLabel{u"  Cel. ", "  Cel. "};
constexpr Label amountLabel{u"  Importo: \u20AC ", "  Importo: \x80 "};

// The summaries' and the search's line, into either output (StoredFields.h).
template<typename Out> void writeLine(const char *record, Out &out)
{
    out.label(dateLabel);
    out.column(trimmedField(record, Data), 10);
    out.label(timeLabel);
    out.column(trimmedField(record, Ora), 5);
    out.label(servicesLabel);
    out.column(trimmedField(record, Causale), 42);
    out.label(clientLabel);
    out.column(trimmedField(record, Contatto), 30);
    out.label(mobileLabel);
    out.column(trimmedField(record, Cel), 14);
    out.label(amountLabel);
    out.free(trimmedField(record, Importo));
}

QString lineOf(const char *record)
{
    StoredFields::LineText text;
    writeLine(record, text);
    return text.text();
}

// The line added to a walk's lines from its code page bytes, with no text made.
void appendLineOf(PackedLines &lines, const char *record)
{
    StoredFields::LineImage image;
    writeLine(record, image);
    lines.appendEncoded(image.bytes(), StoredFields::codePage());
}

// The line's labels and padded columns stand at fixed places, its one free column
// last: equal lines have equal columns. The date, the time and the client tell nearly
// every line from the others and are a third of the line's bytes; lines equal in them
// are told apart by their text.
quint64 lineKey(const char *record)
{
    StoredFields::ColumnsKey key;
    key.column(trimmedField(record, Data), 10);
    key.column(trimmedField(record, Ora), 5);
    key.column(trimmedField(record, Contatto), 30);
    return key.hash();
}

// Walks the archive and keeps the lines of the records a `take` accepts, each with the
// position of its record; the walk is split over the cores, and each run asks a take
// of its own, makeTake(), so a take may keep what it learns.
template<typename MakeTake>
AppointmentRules::Lines walkLines(MakeTake &&makeTake, const std::atomic<bool> *cancelled = nullptr)
{
    using AppointmentRules::Lines;
    Lines result;
    try {
        AppointmentArchive archive;
        WalkParts::walkJoined<Lines>(
            archive.store(),
            [&](RecordStore &run, qint64 records, Lines &part) {
                auto take = makeTake();
                // Room for every line a run may list, taken without being touched: no
                // list grows by copying.
                part.lines.reserve(records);
                while (const char *record = run.next()) {
                    if (cancelled && cancelled->load(std::memory_order_relaxed))
                        break;
                    if (take(record)) {
                        appendLineOf(part.lines, record);
                        part.positions.append(run.walkPosition());
                    }
                }
            },
            [&](Lines &&part) {
                result.lines.append(std::move(part.lines));
                WalkParts::appendPart(result.positions, std::move(part.positions));
            });
        archive.close();
    } catch (const std::exception &) {
        // The archive is already released by its destructor.
        result.failed = true;
    }
    result.positions.squeeze();
    return result;
}
} // namespace

// The agenda's line and its key, from the stored bytes (below, with the agenda's rules).
namespace Imminent {
namespace {
QString agendaLineOf(const char *record);
quint64 agendaHeadKey(const char *record);
} // namespace
} // namespace Imminent

namespace AppointmentRules {

bool isDone(const Record &appointment)
{
    return isDoneBytes(appointment.bytes().constData());
}

bool isNotDone(const Record &appointment)
{
    return isNotDoneBytes(appointment.bytes().constData());
}

bool selects(Status status, const Record &appointment, const QDate &today)
{
    ExpiredDates dates(today);
    return selectsBytes(status, appointment.bytes().constData(), dates);
}

RecordFilter filter(Status status, const QDate &today)
{
    return [status, today](const Record &appointment) { return selects(status, appointment, today); };
}

Lines fillSummary(Status status, const QDate &today)
{
    return walkLines([&] {
        return [status, dates = ExpiredDates(today)](const char *record) mutable {
            return selectsBytes(status, record, dates);
        };
    });
}

QString line(const Record &appointment)
{
    return lineOf(appointment.bytes().constData());
}

QString confirmationText(const QString &hour, const QString &minute, const QString &date)
{
    return QStringLiteral("Gentile Cliente, le confermiamo l'appuntamento presso la nostra sartoria alle ore ") + hour
        + QLatin1Char(':') + minute + QStringLiteral(" del giorno ") + date;
}

ClientContact contactOf(const Record &client)
{
    return {client.text(ClientRecord::Nome), client.text(ClientRecord::Tel), client.text(ClientRecord::Cel),
            client.text(ClientRecord::Email), client.text(ClientRecord::Modalita)};
}

Search::Search(const QList<Criterion> &criteria)
{
    for (const Criterion &c : criteria)
        if (!Text::isBlank(c.typed))
            m_keys.append({c.field, Text::asciiLower(c.typed)});
}

bool Search::matches(const Record &appointment) const
{
    return matches(appointment.bytes().constData());
}

bool Search::matches(const char *recordBytes) const
{
    QVarLengthArray<char16_t, 256> lowered;
    for (const Key &key : m_keys) {
        const Span s = trimmedField(recordBytes, Field(key.field));
        lowered.resize(s.size);
        for (int k = 0; k < s.size; ++k) {
            const char16_t c = codePageChars()[s.begin[k]];
            lowered[k] = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
        }
        if (!QStringView(lowered.constData(), lowered.size()).contains(key.lowered))
            return false;
    }
    return true;
}

Lines searchLines(const Search &search, const std::atomic<bool> *cancelled)
{
    return walkLines([&] { return [&search](const char *record) { return search.matches(record); }; }, cancelled);
}

std::optional<MatchedRecord> recordOfLine(QStringView chosenLine, qint64 position, LineKind kind)
{
    const bool agenda = kind == LineKind::Agenda;
    const QString wanted = Text::trimmed(chosenLine);
    const auto hasLine = [&](const char *record) {
        return Text::trimmed(agenda ? Imminent::agendaLineOf(record) : lineOf(record)) == wanted;
    };
    AppointmentArchive archive;
    if (position >= 1 && position <= archive.count()) {
        Record appointment = archive.read(position);
        if (hasLine(appointment.bytes().constData())) {
            const qint64 last = lastWithLineAfter(
                archive.store(), position, appointment.bytes().constData(),
                [agenda](const char *record) { return agenda ? Imminent::agendaHeadKey(record) : lineKey(record); },
                hasLine);
            if (last != position)
                appointment = archive.read(last);
            archive.close();
            return MatchedRecord{std::move(appointment), last};
        }
    }
    std::optional<MatchedRecord> match;
    archive.rewind();
    while (const char *stored = archive.next())
        if (hasLine(stored))
            match.emplace(MatchedRecord{Record(layout(), QByteArray(stored, Size)), archive.walkPosition()});
    archive.close();
    return match;
}
}

// The agenda's rules (namespace Imminent); their helpers stay in that namespace.
namespace Imminent {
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
    const StoredFields::Place &f = StoredFields::place(field);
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
} // namespace Imminent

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

namespace Imminent {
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
} // namespace Imminent

Imminent::Verdict Imminent::judge(const Record &appointment, const QDate &today)
{
    return judgeWith(appointment.bytes(), today, singleSeparator());
}

QString Imminent::sortKey(const Record &appointment)
{
    return DateRules::appointmentSortKey(appointment.text(Data), appointment.text(OreApp), appointment.text(MinutiApp));
}

namespace Imminent {
namespace {
using StoredFields::Label;
constexpr Label keyLabel{u"ID: ", "ID: "};
constexpr Label dateLabel{u"  Data: ", "  Data: "};
constexpr Label timeLabel{u"  Ora: ", "  Ora: "};
constexpr Label gapLabel{u"  ", "  "};
constexpr Label mobileLabel{u"  Cel. ", "  Cel. "};
constexpr Label amountLabel{u"  \u20AC ", "  \x80 "};

// The first bytes of the agenda's line, up to its date column: no line is shorter.
class AgendaHead : public StoredFields::LineImage
{
public:
    // "ID: " and "  Data: " with an empty key between them, then the ten-wide date column.
    static constexpr int size = 22;
    // Of the first `size` bytes of a line, or of a head: equal lines have equal heads.
    static quint64 key(std::string_view line)
    {
        Q_ASSERT(line.size() >= size_t(size));
        quint64 a, b, c = 0;
        std::memcpy(&a, line.data(), 8);
        std::memcpy(&b, line.data() + 8, 8);
        std::memcpy(&c, line.data() + 16, size - 16);
        quint64 z = a * 0x9E3779B97F4A7C15ULL ^ b;
        z = (z ^ (z >> 31)) * 0xBF58476D1CE4E5B9ULL ^ c;
        z = (z ^ (z >> 29)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 32);
    }
};

// The agenda's line, into any output (StoredFields.h); only the head into AgendaHead.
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
    if constexpr (std::is_same_v<Out, AgendaHead>)
        return;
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

// Equal agenda lines have equal keys: their heads' (the key, the date).
quint64 agendaHeadKey(const char *record)
{
    AgendaHead head;
    writeAgendaLine(record, head);
    return AgendaHead::key(head.bytes());
}
} // namespace
} // namespace Imminent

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

namespace Imminent {
namespace {
// The stored date as loading gives it; a stored date longer than the field is cut, as
// loading cuts it.
StoredFields::Chars<10> storedDate(const char *record)
{
    return StoredFields::decoded<10>(StoredFields::trimmed(record, Data));
}
} // namespace
} // namespace Imminent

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
    struct Part {
        PackedLines lines;
        std::vector<qint64> positions;
        qint64 skipped = 0;
    };
    Part found;
    try {
        AppointmentArchive archive;
        const QChar separator = singleSeparator();
        WalkParts::walkJoined<Part>(
            archive.store(),
            [&](RecordStore &run, qint64, Part &part) {
                while (const char *stored = run.next()) {
                    // A view of the walk's buffer: nothing is copied for the records not listed.
                    const QByteArray bytes = QByteArray::fromRawData(stored, AppointmentRecord::Size);
                    const Verdict verdict = judgeWith(bytes, today, separator);
                    if (verdict == Verdict::Imminent) {
                        StoredFields::LineImage image;
                        writeAgendaLine(stored, image);
                        part.lines.appendEncoded(image.bytes(), StoredFields::codePage());
                        part.positions.push_back(run.walkPosition());
                    } else if (verdict == Verdict::Unreadable) {
                        ++part.skipped;
                    }
                }
            },
            [&](Part &&part) {
                found.lines.append(std::move(part.lines));
                WalkParts::appendPart(found.positions, std::move(part.positions));
                found.skipped += part.skipped;
            });
        archive.close();
    } catch (const ArchiveError &) {
        walk.failed = true;
    }
    walk.skipped = found.skipped;
    // In the order the sorted list shows, each line with its record's position.
    const std::vector<qsizetype> order = found.lines.sortOrder();
    walk.lines = found.lines.reordered(order);
    walk.positions.reserve(qsizetype(order.size()));
    for (const qsizetype i : order)
        walk.positions.append(found.positions[size_t(i)]);
    return walk;
}
