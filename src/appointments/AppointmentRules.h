#pragma once
#include "archive/AppointmentRecord.h"
#include "common/ListLines.h"

#include <QMetaType>
#include <QDate>
#include <QList>
#include <QString>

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
// record a double click brings into the card: the last record of the archive whose
// line equals it, listed or not (the line matching's result), found in the same walk.
struct Lines {
    QStringList lines;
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

// The record behind a chosen line of a list of `kind`, where the list says it is at
// `position`: read there, without a walk, while that record's line is still the
// chosen one; else (the archive changed since the list was filled) the last record
// whose line equals the chosen one (both trimmed), over the whole archive. Nothing
// when no record has that line. Throws ArchiveError.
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

// Criteria travel through test data tables and queued signals.
Q_DECLARE_METATYPE(QList<AppointmentRules::Criterion>)
