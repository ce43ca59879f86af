#pragma once
#include "archive/Record.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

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
// sorts them), each with the position of its record: the last record of the archive
// whose line equals it, imminent or not, as the line matching finds it. Unreadable
// records are skipped and counted; an archive failure stops the walk, keeping what
// was read.
struct Walk {
    QStringList lines;
    QList<qint64> positions; // one per line
    qint64 skipped = 0;
    bool failed = false;
};
Walk imminentLines(const QDate &today);
}
