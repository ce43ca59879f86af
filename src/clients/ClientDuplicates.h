#pragma once
#include "archive/Record.h"

#include <QString>

#include <optional>

// A new client whose codice fiscale or mobile number already belongs to another card
// is most often a client entered twice by mistake: the card asks before appending.
namespace ClientDuplicates {

struct Duplicate {
    enum Kind { CodiceFiscale, Mobile };
    Kind kind;
    QString value; // the card's own value, as it will be stored
    QString name; // the other card's name
    qint64 position; // the other card's 1-based position
};

// One walk of Clienti.pro (created empty when missing) for the first other card, in file
// order, with the card's codice fiscale (ASCII letters in either case) or, failing that,
// its mobile number; an empty value matches nothing, and the card's own position
// (0 for a card not yet saved) is never a duplicate of itself. A damaged length byte
// is read as the field's capacity. Throws ArchiveError when the archive cannot be read.
std::optional<Duplicate> find(const Record &card, qint64 ownPosition);

// "Attenzione: il codice fiscale ... è già presente nella scheda di ... (scheda n. k).
// Salvare comunque?", or the same for the mobile number.
QString question(const Duplicate &duplicate);
}
