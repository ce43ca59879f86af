#pragma once
#include "appointments/AppointmentArchive.h"

#include <QString>

#include <functional>

// What the appointment card gives each companion it opens, in the companion's
// constructor. A companion made without one (the start-up list) delivers nothing.

// The summaries and the search: brings the chosen appointment into the card, bound to
// its position (every field from the record, the hidden time from Ora, the checkbox
// ticked for "Sì", unticked for "No", left as it was for anything else).
using LoadAppointment = std::function<void(const Record &appointment, qint64 position)>;

// The date picker: writes the chosen date into the card's date field.
using SetAppointmentDate = std::function<void(const QString &date)>;

// The print and preview windows: the card's fields as they stand, saved or not.
struct ShownAppointment {
    // A field's text on screen (Ora: the hidden time label; Ottemperata: "Sì" or "No").
    std::function<QString(AppointmentRecord::Field field)> fieldText;
    std::function<bool()> doneTicked;
};

// Loads the record behind a chosen summary or search line, which the list placed at
// `position` (AppointmentRules::recordOfLine), into the card through `load`; nothing
// when there is no card, no line, no record with that line, or the archive cannot be
// read (the card keeps what it showed).
void loadChosenAppointment(const LoadAppointment &load, const QString &line, qint64 position);
