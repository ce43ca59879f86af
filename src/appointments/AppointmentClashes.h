#pragma once
#include "archive/Record.h"

#include <QString>

#include <optional>

// Two fittings at the same hour are a slot booked twice: the card asks before saving.
namespace AppointmentClashes {

struct Clash {
    qint64 position; // the other appointment's 1-based position
    QString date;
    QString time;
    QString contact;
    QString services;
};

// One walk of Archivio_Appuntamenti.pro (created empty when missing) for the first
// other appointment, in file order, that is not done (flag exactly "No") and has the
// card's date and hour:minute. Only a card that is not done, with a date and both hour
// and minute, can clash; the card's own position (0 for a card not yet saved) never
// clashes with itself. Fields are compared as stored, so a damaged date matches no
// valid one, and a damaged length byte is read as the field's capacity.
// Throws ArchiveError when the archive cannot be read.
std::optional<Clash> find(const Record &card, qint64 ownPosition);

// "Attenzione: il <data> alle <ora> è già fissato un appuntamento con <contatto>
// (<causale>). Salvare comunque?"
QString question(const Clash &clash);
}
