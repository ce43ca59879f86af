#pragma once
#include "archive/Record.h"

// The appointment archive Archivio_Appuntamenti.pro: 16 fields, 1265 bytes a record.
namespace AppointmentRecord {
enum Field {
    Data,
    OreApp,
    MinutiApp,
    Ora,
    Avviso,
    Tipologia,
    Causale,
    Dettagli,
    Contatto,
    Tel,
    Cel,
    Email,
    Luogo,
    Importo,
    Note,
    Ottemperata,
    FieldCount
};
inline constexpr int Size = 1265;
const RecordLayout &layout();
QString fileName(); // "Archivio_Appuntamenti.pro"
// The done flag's two stored values; anything else means neither.
inline const QString done = QStringLiteral("S\u00EC");
inline const QString notDone = QStringLiteral("No");
}
