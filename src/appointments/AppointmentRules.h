#pragma once
#include "archive/AppointmentRecord.h"
#include "archive/Record.h"
#include "common/ListLines.h"

#include <QDate>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <atomic>
#include <optional>

// Which appointments the status summaries list, the line they and the search show,
// and how the search matches its criteria.
namespace AppointmentRules {
enum class Status {
    ToDo, // done flag "No", whatever the date
    Expired, // done flag "No" and the day strictly before today
    Done, // done flag "Sì"
};

// The done flag compared exactly, blanks at both ends ignored; any other value is neither.
bool isDone(const Record &appointment);
bool isNotDone(const Record &appointment);

// Whether the summary of `status` lists the appointment. An expired summary leaves
// out a record whose date cannot be read (it is not known to be expired) and goes on.
bool selects(Status status, const Record &appointment, const QDate &today);
RecordFilter filter(Status status, const QDate &today);

// A summary's or the search's lines in archive order, each with the position of the
// record it was made from; recordOfLine finds from there the record a double click
// brings into the card.
struct Lines {
    PackedLines lines;
    QList<qint64> positions; // one per line
    bool failed = false;
};

// Fills a summary: walks the archive (a missing file is created empty) and returns
// the lines of the records the summary lists, in archive order. A failure never
// throws: the walk stops there with `failed` set and the lines built before it kept.
Lines fillSummary(Status status, const QDate &today);

// "Data: " date(10) "  Ora: " time(5) "  " services(42) "  Cliente: " client(30)
// "  Cel. " mobile(14) "  Importo: € " amount.
QString line(const Record &appointment);

// The record behind a chosen line of a list of `kind`, made from the record at
// `position`: the last record whose line equals the chosen one (both trimmed), listed
// or not. While the record at `position` still has the line, only the records after
// it are walked; else (the archive changed since the list was filled) the whole
// archive. Nothing when no record has that line. Throws ArchiveError.
enum class LineKind {
    Summary, // the summaries and the search (line above)
    Agenda, // Imminent::agendaLine
};
std::optional<MatchedRecord> recordOfLine(QStringView chosenLine, qint64 position, LineKind kind);

// The WhatsApp confirmation sent from the card: its text and the send page it goes to
// with the keys "phone" and "text".
QString confirmationText(const QString &hour, const QString &minute, const QString &date);
inline const QString whatsAppSendPage = QStringLiteral("https://web.whatsapp.com/send");

// What the card takes from a client chosen in the client search: name, telephone,
// mobile, e-mail and payment method, as the client record holds them.
struct ClientContact {
    QString name, telephone, mobile, email, payment;
};
ClientContact contactOf(const Record &client);

// One search criterion: a record field and the text typed for it.
struct Criterion {
    AppointmentRecord::Field field;
    QString typed;
};

// The search over the given criteria (those whose text is not blank). A criterion
// matches when its text as typed, blanks included, occurs in the field's text, only
// the letters A-Z compared without regard to case. With no criteria every record matches.
class Search
{
public:
    explicit Search(const QList<Criterion> &criteria);
    int givenCount() const { return int(m_keys.size()); }
    bool matches(const Record &appointment) const;
    bool matches(const char *recordBytes) const;

private:
    struct Key {
        int field;
        QString lowered;
    };
    QList<Key> m_keys;
};

// The search's result lines, walked like fillSummary. Once `cancelled` turns true the
// walk stops and what it gives is of no use.
Lines searchLines(const Search &search, const std::atomic<bool> *cancelled = nullptr);
}

// The appointment rules of the agenda: which appointments are imminent, the sort key
// that puts them in date and time order, the agenda's list line, and the day and
// month selections of its exports.
namespace Imminent {
// Notice days: a whole number (optional sign, decimal digits, blanks at both ends
// ignored); nothing when the text is no such number.
std::optional<int> noticeDays(QStringView text);

// The day of a stored date text; invalid when the text is not a date.
QDate appointmentDay(QStringView dateText);

// Imminent: done flag exactly "No" and date minus notice days on or before today,
// with no lower bound; the time of day plays no part. A record that is not done but
// whose date or notice days cannot be read is Unreadable: every caller skips it and
// goes on, so one damaged record never hides the appointments after it.
enum class Verdict { Imminent, NotImminent, Unreadable };
Verdict judge(const Record &appointment, const QDate &today);
inline bool isImminent(const Record &appointment, const QDate &today)
{
    return judge(appointment, today) == Verdict::Imminent;
}

// yyyymmddhhmm: year, month and day from the trimmed date text, then the trimmed
// hour and minute texts.
QString sortKey(const Record &appointment);

// "ID: " key "  Data: " date "  Ora: " time "  " client "  Cel. " mobile "  "
// services "  € " amount, the middle columns padded to 10, 5, 30, 14 and 42.
QString agendaLine(const Record &appointment);

// The exports' selections, whatever the done flag: the date text equal to the chosen
// day's, or its month and year (characters 4-5 and 7-10) equal to the chosen day's.
bool isOfDay(const Record &appointment, const QDate &chosen);
bool isOfMonth(const Record &appointment, const QDate &chosen);
// The same with the chosen day's date text, built once for a whole walk; the record
// forms read the stored bytes as the walks do.
bool isOfDay(const Record &appointment, QStringView chosenDayText);
bool isOfMonth(const Record &appointment, QStringView chosenDayText);
bool isOfDay(const char *record, QStringView chosenDayText);
bool isOfMonth(const char *record, QStringView chosenDayText);

// The agenda's one walk of the appointment archive (a missing file is created empty):
// the lines of the imminent appointments in the agenda's order (sorted as its list
// sorts them), each with the position of the record it was made from (recordOfLine
// finds from there the record that choosing it brings). Unreadable
// records are skipped and counted; an archive failure stops the walk, keeping what
// was read.
struct Walk {
    PackedLines lines;
    QList<qint64> positions; // one per line
    qint64 skipped = 0;
    bool failed = false;
};
Walk imminentLines(const QDate &today);
}

// Criteria travel through test data tables and queued signals.
Q_DECLARE_METATYPE(QList<AppointmentRules::Criterion>)
