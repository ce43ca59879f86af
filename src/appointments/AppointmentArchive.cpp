/*
 * Gives the appointment screens typed access to the records: each Record is turned to and from the
 * plain bytes that RecordStore keeps. The static calls open an archive of their own and close it
 * before returning; if one throws midway, the destructor releases the store.
 */
#include "appointments/AppointmentArchive.h"

using namespace AppointmentRecord;

AppointmentArchive::AppointmentArchive()
    : m_store(openStore(fileName(), Size))
{
}

AppointmentArchive::~AppointmentArchive() = default;

qint64 AppointmentArchive::count()
{
    return m_store->count();
}

Record AppointmentArchive::read(qint64 position)
{
    return Record(layout(), m_store->read(position));
}

void AppointmentArchive::saveOver(qint64 position, const Record &appointment)
{
    m_store->saveOver(position, appointment.bytes());
}

qint64 AppointmentArchive::append(const Record &appointment)
{
    return m_store->append(appointment.bytes());
}

void AppointmentArchive::close()
{
    m_store->close();
}

AppointmentArchive::Browsed AppointmentArchive::browse(BrowseMove move, qint64 shown)
{
    Browsed result;
    // Such a move is answered with the default decision and no record, without opening the
    // archive.
    if (!browseNeedsArchive(move, shown))
        return result;
    AppointmentArchive archive;
    result.decision = browseDecision(move, shown, archive.count());
    if (result.decision.action == BrowseDecision::Action::Load)
        result.record.emplace(archive.read(result.decision.target));
    archive.close();
    return result;
}

void AppointmentArchive::check()
{
    AppointmentArchive archive;
    archive.close();
}

Record AppointmentArchive::recordAt(qint64 position)
{
    AppointmentArchive archive;
    // Positions start at 1: with 5 records, 0 and 6 both throw before any read.
    if (position < 1 || position > archive.count())
        throw Error(ArchiveError::Read, QStringLiteral("position %1").arg(position));
    Record record = archive.read(position);
    archive.close();
    return record;
}
