#include "appointments/AppointmentRules.h"

#include "appointments/AppointmentArchive.h"
#include "appointments/Imminent.h"
#include "appointments/LineOwners.h"
#include "appointments/StoredFields.h"
#include "archive/ClientRecord.h"
#include "common/DateRules.h"
#include "common/Text.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>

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

// Walks the archive and keeps the lines of the records `take` accepts, each with the
// record it brings into the card.
template<typename Take> AppointmentRules::Lines walkLines(Take &&take, const std::atomic<bool> *cancelled = nullptr)
{
    AppointmentRules::Lines result;
    LineOwners owners;
    try {
        AppointmentArchive archive;
        while (const char *record = archive.next()) {
            if (cancelled && cancelled->load(std::memory_order_relaxed))
                break;
            if (take(record)) {
                owners.listed(lineOf(record), lineKey(record), archive.walkPosition());
            } else if (!owners.isEmpty()) {
                const quint64 key = lineKey(record);
                if (owners.mayEqual(key))
                    owners.leftOut(lineOf(record), key, archive.walkPosition());
            }
        }
        archive.close();
    } catch (const std::exception &) {
        // The archive is already released by its destructor.
        result.failed = true;
    }
    result.positions = owners.positions();
    result.lines = owners.takeLines();
    return result;
}
} // namespace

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
    ExpiredDates dates(today);
    return walkLines([&](const char *record) { return selectsBytes(status, record, dates); });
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
    return walkLines([&](const char *record) { return search.matches(record); }, cancelled);
}

std::optional<MatchedRecord> recordOfLine(QStringView chosenLine, qint64 position, LineKind kind)
{
    const auto lineOfRecord = [kind](const Record &appointment) {
        return kind == LineKind::Agenda ? Imminent::agendaLine(appointment) : line(appointment);
    };
    const QString wanted = Text::trimmed(chosenLine);
    AppointmentArchive archive;
    if (position >= 1 && position <= archive.count()) {
        Record appointment = archive.read(position);
        if (Text::trimmed(lineOfRecord(appointment)) == wanted) {
            archive.close();
            return MatchedRecord{std::move(appointment), position};
        }
    }
    std::optional<MatchedRecord> match;
    archive.rewind();
    while (const char *stored = archive.next()) {
        const Record appointment(layout(), QByteArray::fromRawData(stored, Size));
        if (Text::trimmed(lineOfRecord(appointment)) == wanted)
            match.emplace(MatchedRecord{Record(layout(), QByteArray(stored, Size)), archive.walkPosition()});
    }
    archive.close();
    return match;
}
}
