/*
 * Decides which appointments belong to a status or match typed criteria, and composes the list
 * line and the confirmation text. The status is judged in selects alone; filter wraps it as a
 * predicate with the day fixed. Search prepares its keys once, so matches only compares.
 */
#include "common/AppointmentRules.h"

#include "common/DateRules.h"
#include "common/Text.h"

using namespace AppointmentRecord;

namespace AppointmentRules {

bool isDone(const Record &appointment)
{
    return appointment.text(Ottemperata) == AppointmentRecord::done;
}

// Not the negation of isDone: a record holding neither text belongs to no status.
bool isNotDone(const Record &appointment)
{
    return appointment.text(Ottemperata) == AppointmentRecord::notDone;
}

bool selects(Status status, const Record &appointment, const QDate &today)
{
    switch (status) {
    case Status::ToDo:
        return isNotDone(appointment);
    case Status::Done:
        return isDone(appointment);
    case Status::Expired: {
        if (!isNotDone(appointment))
            return false;
        // An appointment whose date cannot be read never counts as expired.
        const QDate day = DateRules::parseDateText(appointment.text(Data));
        return day.isValid() && DateRules::isExpired(day, today);
    }
    }
    return false;
}

RecordFilter filter(Status status, const QDate &today)
{
    // Captured by value, so the predicate can outlive this call's arguments.
    return [status, today](const Record &appointment) { return selects(status, appointment, today); };
}

QString line(const Record &appointment)
{
    // The amount comes last because it is the one value without a fixed width.
    return LineBuilder()
        .label(u"Data: ")
        .padded(appointment.text(Data), 10)
        .label(u"  Ora: ")
        .padded(appointment.text(Ora), 5)
        .label(u"  ")
        .padded(appointment.text(Causale), 42)
        .label(u"  Cliente: ")
        .padded(appointment.text(Contatto), 30)
        .label(u"  Cel. ")
        .padded(appointment.text(Cel), 14)
        .label(u"  Importo: \u20AC ")
        .free(appointment.text(Importo))
        .line();
}

QString confirmationText(const QString &hour, const QString &minute, const QString &date)
{
    return QStringLiteral("Gentile Cliente, le confermiamo l'appuntamento presso la nostra sartoria alle ore ") + hour
        + QLatin1Char(':') + minute + QStringLiteral(" del giorno ") + date;
}

Search::Search(const QList<Criterion> &criteria)
{
    for (const Criterion &c : criteria)
        if (!Text::isBlank(c.typed))
            m_keys.append({c.field, Text::asciiLower(c.typed)});
}

bool Search::matches(const Record &appointment) const
{
    // Every key must be found: "ros" matches "Rossi". With no keys, each appointment matches.
    for (const Key &key : m_keys)
        if (!Text::asciiLower(appointment.text(key.field)).contains(key.lowered))
            return false;
    return true;
}
}
