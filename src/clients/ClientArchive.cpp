#include "clients/ClientArchive.h"

namespace {
// A record of another layout would be written as a client: refused before any byte moves.
const QByteArray &clientBytes(const Record &client)
{
    if (client.bytes().size() != ClientRecord::Size)
        throw ArchiveError(ArchiveError::Write, QStringLiteral("not a client record"));
    return client.bytes();
}
} // namespace

ClientArchive::ClientArchive()
    : m_store(open())
{
}

std::unique_ptr<RecordStore> ClientArchive::open()
{
    return openStore(ClientRecord::fileName(), ClientRecord::Size);
}

Record ClientArchive::read(qint64 position)
{
    return Record(ClientRecord::layout(), m_store->read(position));
}

void ClientArchive::saveOver(qint64 position, const Record &client)
{
    m_store->saveOver(position, clientBytes(client));
}

qint64 ClientArchive::append(const Record &client)
{
    return m_store->append(clientBytes(client));
}
