/*
 * Describes the client archive's fields, in a table built once at the first call, and names its
 * file.
 */
#include "archive/ClientRecord.h"

const RecordLayout &ClientRecord::layout()
{
    // Entries stand in the order of the Field enum: a width or position changed here no longer
    // fits records already stored.
    static const RecordLayout l{{"Nome", 50},       {"Sesso", 1},       {"Eta", 30},         {"Taglia", 50},
                                {"Indirizzo", 120}, {"Citta", 50},      {"Prov", 2},         {"Cap", 12},
                                {"Altezza", 50},    {"Peso", 50},       {"Corporatura", 50}, {"Torace", 50},
                                {"Vita", 50},       {"Fianchi", 50},    {"Collo", 50},       {"Email", 50},
                                {"Tel", 30},        {"Cel", 30},        {"Questioni", 250},  {"Iban", 27},
                                {"CodFisc", 16},    {"PartitaIva", 11}, {"Braccia", 120},    {"Misure", 250},
                                {"Sarto", 50},      {"Orari", 250},     {"Modalita", 250},   {"Stato", 250},
                                {"Abiti", 250},     {"Note", 250},      {"File01", 250},     {"File02", 250},
                                {"File03", 250},    {"Desc01", 250},    {"Desc02", 250},     {"Desc03", 250}};
    // The widths total 4249, and one byte more for each of 36 fields gives 4285. Two swapped
    // entries would still pass.
    Q_ASSERT(l.size() == Size && l.fieldCount() == FieldCount);
    return l;
}

QString ClientRecord::fileName()
{
    return QStringLiteral("Clienti.pro");
}
