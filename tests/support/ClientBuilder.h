#pragma once
// The one way tests make client records and client archives.
#include "archive/ClientRecord.h"
#include "archive/RecordStore.h"

#include <QList>
#include <QString>

#include <utility>

namespace ClientBuilder {
using Fields = QList<std::pair<ClientRecord::Field, QString>>;

// A client with the given fields; the sex is "M" unless given.
inline Record client(const Fields &fields)
{
    Record r(ClientRecord::layout());
    r.setText(ClientRecord::Sesso, u"M");
    for (const auto &[f, text] : fields)
        r.setText(f, text);
    return r;
}

// A client as the card saves one: also a mobile number ("3331234567") unless given.
inline Record cardClient(const Fields &fields)
{
    Fields all{{ClientRecord::Cel, QStringLiteral("3331234567")}};
    all.append(fields);
    return client(all);
}

// Appends the clients to the shop's client archive, creating it when missing.
inline void writeClients(const QList<Record> &clients)
{
    const auto store = openStore(ClientRecord::fileName(), ClientRecord::Size);
    for (const Record &c : clients)
        store->append(c.bytes());
    store->close();
}
}
