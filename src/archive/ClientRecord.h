#pragma once
#include "archive/Record.h"

// The client archive Clienti.pro: 36 fields, 4285 bytes a record. Fields 1 to 30
// are the card's txt controls, 31 to 36 its hidden lbl controls, in record order.
namespace ClientRecord {
enum Field {
    Nome,
    Sesso,
    Eta,
    Taglia,
    Indirizzo,
    Citta,
    Prov,
    Cap,
    Altezza,
    Peso,
    Corporatura,
    Torace,
    Vita,
    Fianchi,
    Collo,
    Email,
    Tel,
    Cel,
    Questioni,
    Iban,
    CodFisc,
    PartitaIva,
    Braccia,
    Misure,
    Sarto,
    Orari,
    Modalita,
    Stato,
    Abiti,
    Note,
    File01,
    File02,
    File03,
    Desc01,
    Desc02,
    Desc03,
    FieldCount
};
inline constexpr int Size = 4285;
inline constexpr int VisibleFieldCount = 30; // fields shown in text fields on the card
const RecordLayout &layout();
QString fileName(); // "Clienti.pro"
}
