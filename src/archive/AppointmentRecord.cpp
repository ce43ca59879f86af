/*
 * Describes the appointment archive's fields and names its file; entries stand in Field order, so
 * the enum and table must change together.
 */
#include "archive/AppointmentRecord.h"

const RecordLayout &AppointmentRecord::layout()
{
    static const RecordLayout l{{"Data", 10},     {"OreApp", 2},     {"MinutiApp", 2}, {"Ora", 5},
                                {"Avviso", 3},    {"Tipologia", 50}, {"Causale", 250}, {"Dettagli", 250},
                                {"Contatto", 50}, {"Tel", 30},       {"Cel", 30},      {"Email", 50},
                                {"Luogo", 250},   {"Importo", 15},   {"Note", 250},    {"Ottemperata", 2}};
    // The widths total 1249; one byte more for each of 16 fields gives 1265.
    Q_ASSERT(l.size() == Size && l.fieldCount() == FieldCount);
    return l;
}

QString AppointmentRecord::fileName()
{
    return QStringLiteral("Archivio_Appuntamenti.pro");
}
