#pragma once
#include "archive/Record.h"

// A client's services file Servizi_Cliente_<position>.pro: 5 fields, 117 bytes a record.
namespace ServiceRecord {
enum Field { Data, Ora, Servizi, Sarto, Importo, FieldCount };
inline constexpr int Size = 117;
const RecordLayout &layout();
// The file named by the client's position as the card shows it, trimmed.
QString fileName(QStringView clientPosition);
QString fileName(qint64 clientPosition);
}
