/*
 * Loads, saves and lists the services of one client through a RecordStore. The list and the search
 * for a chosen line share one walk, forEachService, and one text, serviceLine, so a shown line is
 * traced back to its record by comparing text.
 */
#include "clients/ClientServices.h"

#include "common/Amount.h"
#include "common/Text.h"

namespace {
// A Record carries its own layout, so one of another kind could be passed in; the size is checked
// before the store gets any bytes.
const QByteArray &serviceBytes(const Record &service)
{
    if (service.bytes().size() != ServiceRecord::Size)
        throw ArchiveError(ArchiveError::Write, QStringLiteral("not a service record"));
    return service.bytes();
}

// Every service of the client, loaded, with its position. Throws ArchiveError.
template<typename F> void forEachService(qint64 clientPosition, F &&f)
{
    ServiceArchive archive(clientPosition);
    // The bytes are copied into a Record of their own, so the callback may keep the service after
    // the walk has moved on.
    while (const char *bytes = archive.next())
        f(Record(ServiceRecord::layout(), QByteArray(bytes, ServiceRecord::Size)), archive.walkPosition());
    archive.close();
}
} // namespace

ServiceArchive::ServiceArchive(qint64 clientPosition)
    : m_store(openStore(fileName(clientPosition), ServiceRecord::Size))
{
}

Record ServiceArchive::read(qint64 position)
{
    return Record(ServiceRecord::layout(), m_store->read(position));
}

void ServiceArchive::saveOver(qint64 position, const Record &service)
{
    m_store->saveOver(position, serviceBytes(service));
}

qint64 ServiceArchive::append(const Record &service)
{
    return m_store->append(serviceBytes(service));
}

QString ClientServices::serviceLine(const Record &service)
{
    using namespace ServiceRecord;
    return LineBuilder()
        .label(u"Data: ")
        .padded(service.text(Data), 10)
        .label(u"   Ora: ")
        .padded(service.text(Ora), 5)
        .label(u"   Servizi: ")
        .padded(service.text(Servizi), 54)
        .label(u"  Sarto: ")
        .padded(service.text(Sarto), 28)
        .label(u"  Costo: € ")
        .free(service.text(Importo))
        .line();
}

ClientServices::ServicesList ClientServices::servicesList(qint64 clientPosition)
{
    ServicesList list;
    try {
        forEachService(clientPosition, [&](const Record &service, qint64) {
            const QString amount = service.text(ServiceRecord::Importo);
            // This return leaves the callback only: one service is skipped and the walk goes on.
            if (Text::isBlank(amount))
                return;
            list.lines << serviceLine(service);
            double value;
            if (Amount::parse(amount, &value)) {
                list.total += value;
                list.counted = true;
            }
        });
    } catch (const ArchiveError &) {
        list.failed = true;
    }
    return list;
}

std::optional<MatchedRecord> ClientServices::findServiceOfLine(qint64 clientPosition, QStringView line)
{
    const QString wanted = Text::trimmed(line);
    std::optional<MatchedRecord> match;
    // The walk runs to the end and each match replaces the one before, so of two services with the
    // same line the later is returned. Services without an amount are compared too.
    forEachService(clientPosition, [&](const Record &service, qint64 position) {
        if (Text::trimmed(serviceLine(service)) == wanted)
            match.emplace(MatchedRecord{service, position});
    });
    return match;
}
