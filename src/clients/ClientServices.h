#pragma once
#include "archive/ProgramFolder.h"
#include "archive/RecordStore.h"
#include "archive/ServiceRecord.h"
#include "common/ListLines.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The services provided to one client (Servizi_Cliente_<position>.pro), open for one
// user action, with the same promises and error policy as ClientArchive: every
// failure throws ArchiveError, a failed write leaves the file as it was.
class ServiceArchive
{
public:
    // The services of the client at this 1-based position; a position below 1 has
    // none and throws ArchiveError (Open) before anything is created.
    explicit ServiceArchive(qint64 clientPosition);
    ServiceArchive(const ServiceArchive &) = delete;
    ServiceArchive &operator=(const ServiceArchive &) = delete;

    static QString fileName(qint64 clientPosition) { return ServiceRecord::fileName(clientPosition); }
    static QString filePath(qint64 clientPosition) { return ProgramFolder::filePath(fileName(clientPosition)); }

    qint64 count() { return m_store->count(); }
    Record read(qint64 position);
    void saveOver(qint64 position, const Record &service);
    qint64 append(const Record &service);
    const char *next() { return m_store->next(); }
    qint64 walkPosition() const { return m_store->walkPosition(); }
    void rewind() { m_store->rewind(); }
    void close() { m_store->close(); }

private:
    std::unique_ptr<RecordStore> m_store;
};

namespace ClientServices {
// The list line of one service: "Data: ", "   Ora: ", "   Servizi: ", "  Sarto: ",
// "  Costo: € " before the padded date, time, service, tailor and the amount.
QString serviceLine(const Record &service);

// The services list of a client: every service with an amount, in file order, and
// the total of the amounts that read as numbers (a damaged amount is listed, so the
// user sees and corrects it, but not counted). A failure stops the walk: what was
// read before it stays, `failed` is set.
struct ServicesList {
    QStringList lines;
    double total = 0;
    bool counted = false; // at least one amount counted
    bool failed = false;
};
ServicesList servicesList(qint64 clientPosition);

// The last service whose line equals the chosen one (both trimmed). Throws ArchiveError.
std::optional<MatchedRecord> findServiceOfLine(qint64 clientPosition, QStringView line);
}
