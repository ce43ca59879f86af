#pragma once
#include "archive/Record.h"

// A client's services file Servizi_Cliente_<position>.pro: 5 fields, 117 bytes a record.
namespace ServiceRecord {
enum Field { Data, Ora, Servizi, Sarto, Importo, FieldCount };
inline constexpr int Size = 117;
const RecordLayout &layout();
// The file of the client at this 1-based position, in decimal without leading zeros.
// Throws ArchiveError (Open) for a position below 1.
QString fileName(qint64 clientPosition);
}
