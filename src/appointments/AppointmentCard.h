#pragma once
#include "archive/AppointmentRecord.h"

#include <QString>

// What the appointment card's companions may do with the card: the date picker
// writes its date, the lists and the search load a record, the print windows read
// the fields as they stand. A companion holds one of these only when the card made it.
class AppointmentCard
{
public:
    virtual ~AppointmentCard() = default;

    // Every field from the record (blanks at both ends removed), the hidden time
    // from Ora, the checkbox ticked for "Sì", unticked for "No", left as it was for
    // anything else; the card is bound to `position`.
    virtual void loadRecord(const Record &appointment, qint64 position) = 0;
    virtual void setDateText(const QString &date) = 0;

    // A field's text as it stands on screen, saved or not (Ora: the hidden time label;
    // Ottemperata: "Sì" or "No" from the checkbox).
    virtual QString fieldText(AppointmentRecord::Field field) const = 0;
    virtual bool doneTicked() const = 0;
};

// The keywords a companion finds in its lblMemory: where its result goes.
namespace CompanionMemory {
inline const QString appointmentCard = QStringLiteral("scadenze");
inline const QString dateField = QStringLiteral("data");
}

// A companion the card opens: it is given the card and the keyword of where its
// result goes before it is shown. Made any other way (the start-up list) it has no
// card and delivers nothing.
class CardCompanion
{
public:
    virtual ~CardCompanion() = default;
    virtual void setCard(AppointmentCard *card, const QString &memory)
    {
        m_card = card;
        m_memory = memory;
    }

protected:
    AppointmentCard *card() const { return m_card; }
    QString memory() const { return m_memory; }

private:
    AppointmentCard *m_card = nullptr;
    QString m_memory;
};
