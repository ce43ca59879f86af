/*
 * Builds a client record from nothing but its number, so the same number gives the same record in
 * each run. Names and town are picked from three short lists, sizes and ages come from remainders
 * of the number, and the other fields hold mostly fixed text. The export and search benchmarks
 * fill their archive with these records, and their filters depend on the contents: "ross" fits one
 * name in ten, while the linen suit is in every record.
 */
#pragma once
// The benchmarks' realistic client: every field filled, about 500 characters.
#include "archive/ClientRecord.h"
#include "archive/Record.h"

#include <QString>
#include <QStringList>

namespace BenchClients {
// The lists must not be empty, as their size is the divisor in pick().
inline const QStringList firstNames{u"Niccolò"_qs,   u"Anna"_qs,   u"Giuseppe"_qs, u"Maria Grazia"_qs, u"Luca"_qs,
                                    u"Francesca"_qs, u"Andrea"_qs, u"Chiara"_qs,   u"Paolo"_qs,        u"Elena"_qs};
inline const QStringList surnames{u"Rossi"_qs,  u"Ferrà"_qs,   u"Bianchi"_qs, u"D'Angelo"_qs, u"Esposito"_qs,
                                  u"Romano"_qs, u"Colombo"_qs, u"Ricci"_qs,   u"Marino"_qs,   u"Greco"_qs};
inline const QStringList towns{u"Torino"_qs, u"Milano"_qs, u"Forlì"_qs, u"Napoli"_qs, u"Cantù"_qs, u"Roma"_qs};

// A client with every field filled, about 500 characters; a few texts hold "<", "&"
// or accented letters as the shops type them.
inline Record realisticClient(long long i)
{
    using namespace ClientRecord;
    Record r(layout());
    // Steps through a list by 7, which shares no factor with the sizes 10 and 6, so each entry
    // gets its turn. For i = 1 the surname is entry 7, "Ricci", the first name is entry (7 + 3) %
    // 10 = 0, "Niccolò", and the town is entry 8 % 6 = 2, "Forlì".
    const auto pick = [&](const QStringList &list, long long salt) {
        return list.at(int((i * 7 + salt) % list.size()));
    };
    // The pairs of names repeat every ten records; the number at the end keeps each client
    // distinct.
    r.setText(Nome, pick(surnames, 0) + u' ' + pick(firstNames, 3) + u' ' + QString::number(i + 1));
    r.setText(Sesso, i % 2 ? u"F"_qs : u"M"_qs);
    r.setText(Eta, QString::number(20 + i % 60));
    r.setText(Taglia, QString::number(40 + 2 * (i % 10)));
    r.setText(Indirizzo, u"Via Garibaldi "_qs + QString::number(1 + i % 200) + u", scala B"_qs);
    r.setText(Citta, pick(towns, 1));
    r.setText(Prov, u"TO"_qs);
    r.setText(Cap, u"10100"_qs);
    r.setText(Altezza, QString::number(150 + i % 50));
    r.setText(Peso, QString::number(50 + i % 50));
    r.setText(Corporatura, u"media, spalle larghe"_qs);
    r.setText(Torace, u"97,5"_qs);
    r.setText(Vita, u"84"_qs);
    r.setText(Fianchi, u"100"_qs);
    r.setText(Collo, u"41"_qs);
    r.setText(Email, u"cliente"_qs + QString::number(i + 1) + u"@example.it"_qs);
    r.setText(Tel, u"011 5551234"_qs);
    r.setText(Cel, u"333 1234567"_qs);
    r.setText(Questioni, u"consegna < venerdì, richiamare per la prova dell'orlo & dei bottoni"_qs);
    r.setText(Iban, u"IT60X0542811101000000123456"_qs);
    r.setText(CodFisc, u"RSSMRA80A01L219X"_qs);
    r.setText(PartitaIva, u"01234567890"_qs);
    r.setText(Braccia, u"braccia 62, gambe 104"_qs);
    r.setText(Misure, u"spalle 46, polso 17"_qs);
    r.setText(Sarto, u"Luigi Ferrà"_qs);
    r.setText(Orari, u"mattina, dopo le 10; mai il lunedì"_qs);
    r.setText(Modalita, u"bonifico bancario a 30 giorni"_qs);
    r.setText(Stato, u"saldato fino a marzo, acconto versato per l'abito da cerimonia"_qs);
    r.setText(Abiti, u"abito in lino, giacca di tweed, camicie su misura"_qs);
    r.setText(Note, u"cliente storico, preferisce tessuti naturali; porta i figli"_qs);
    r.setText(File01, u"foto.jpg"_qs);
    r.setText(File02, u"misure.pdf"_qs);
    r.setText(File03, u"ricevuta.pdf"_qs);
    r.setText(Desc01, u"foto di profilo"_qs);
    r.setText(Desc02, u"scheda misure"_qs);
    r.setText(Desc03, u"ricevuta acconto"_qs);
    return r;
}

}
