#pragma once
// Appointment records and archives for the appointment screens' tests.
#include "archive/AppointmentRecord.h"

#include <QMap>

namespace AppointmentTest {
using Fields = QMap<AppointmentRecord::Field, QString>;

// A record as the card saves it: the required fields filled, the rest from `fields`.
inline Record record(const Fields &fields = {})
{
    using namespace AppointmentRecord;
    Record r(layout());
    const Fields defaults = {{Data, "15/03/2024"}, {OreApp, "10"},   {MinutiApp, "30"},  {Ora, "10:30"},
                             {Avviso, "2"},        {Causale, "Orlo"}, {Contatto, "Rossi Mario"},
                             {Cel, "3331234567"},  {Importo, "25,00"}, {Ottemperata, "No"}};
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        r.setText(it.key(), it.value());
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        r.setText(it.key(), it.value());
    return r;
}

inline QByteArray archive(const QList<Fields> &records)
{
    QByteArray bytes;
    for (const Fields &f : records)
        bytes += record(f).bytes();
    return bytes;
}

inline Record recordAt(const QByteArray &archive, int position)
{
    return Record(AppointmentRecord::layout(),
                  archive.mid((position - 1) * AppointmentRecord::Size, AppointmentRecord::Size));
}
}
