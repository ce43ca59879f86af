/*
 * Keeps archives as fixed-record files behind the RecordStore calls and picks the engine for each
 * opening. openStore reads the shop's settings and hands the name and record size either to
 * PgStore or to FileStore, which passes each call on to the one ArchiveFile it owns. Callers count
 * positions from 1 and the file counts from 0, so the shift between the two is made here.
 */
#include "archive/RecordStore.h"

#include "archive/PgStore.h"
#include "archive/StoreEngines.h"
#include "archive/StoreSettings.h"
#include "archive/WalkParts.h"

#include <algorithm>

namespace {

// The shop folder's fixed-record file: ArchiveFile already keeps every promise.
class FileStore final : public RecordStore
{
public:
    FileStore(const QString &fileName, int recordSize)
        : m_file(std::make_unique<ArchiveFile>(fileName, recordSize))
    {
    }
    explicit FileStore(std::unique_ptr<ArchiveFile> file)
        : m_file(std::move(file))
    {
    }

    int recordSize() const override { return m_file->recordSize(); }
    qint64 count() override { return m_file->count(); }

    QByteArray read(qint64 position) override
    {
        // Position 0 would become index -1, so it is refused before the shift.
        if (position < 1)
            throw ArchiveError(ArchiveError::Read, QStringLiteral("position %1").arg(position));
        return m_file->read(position - 1);
    }

    void saveOver(qint64 position, const QByteArray &record) override
    {
        // An index equal to the count would append: a save over never makes a record.
        if (position < 1 || position > m_file->count())
            throw ArchiveError(ArchiveError::Write, QStringLiteral("position %1").arg(position));
        m_file->write(position - 1, record);
    }

    qint64 append(const QByteArray &record) override { return m_file->append(record); }

    const char *next() override { return m_file->nextRecord(); }
    qint64 walkPosition() const override { return m_file->walkIndex(); }
    // No shift is needed: the 1-based position p is also the 0-based index of record p + 1, where
    // the walk must begin.
    void walkAfter(qint64 position) override { m_file->rewind(position); }
    void close() override { m_file->close(); }

    std::vector<Run> walkRuns(int most, qint64 after) override
    {
        // A negative start counts as 0, and a start past the end leaves 0 records rather than a
        // negative number.
        after = std::max<qint64>(0, after);
        const qint64 records = std::max<qint64>(0, m_file->count() - after);
        const int runs = WalkParts::runsFor(records, m_file->recordSize(), most);
        std::vector<Run> split;
        for (int i = 0; runs > 1 && i < runs; ++i) {
            std::unique_ptr<ArchiveFile> file = m_file->reopened();
            if (!file)
                return {}; // replaced meanwhile: this opening walks it alone
            // Multiplying before dividing makes each run end where the next begins and spreads the
            // remainder: 10 records after 5 in 3 runs give 5-8, 8-11 and 11-15, end excluded.
            const qint64 first = after + records * i / runs, end = after + records * (i + 1) / runs;
            file->walkRange(first, end);
            split.push_back({std::make_unique<FileStore>(std::move(file)), end - first});
        }
        return split;
    }

private:
    std::unique_ptr<ArchiveFile> m_file;
};

} // namespace

std::unique_ptr<RecordStore> openFileStore(const QString &archiveName, int recordSize)
{
    return std::make_unique<FileStore>(archiveName, recordSize);
}

std::unique_ptr<RecordStore> openStore(const QString &archiveName, int recordSize)
{
    const StoreSettings::Choice choice = StoreSettings::read();
    if (choice.engine == StoreSettings::Choice::PostgreSql)
        return PgStore::open(choice.connection, archiveName, recordSize);
    return openFileStore(archiveName, recordSize);
}
