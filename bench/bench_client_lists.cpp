// The client export on an archive of 100,000 realistic clients (every field filled,
// about 500 characters each), each figure beside its reference in the same run:
// - the export grid's fill (FormShow to a filled grid) beside the plain walk;
// - writing Clienti.xls from the grid beside a plain write of the same number of
//   bytes into the same kind of file (a save file, written in the same block size);
// - the memory the export takes at its peak, and the memory the filled grid holds,
//   beside the size of the file written (counted by the allocator hook below).
// The search with two filters and the pending issues fill are here too, beside the
// plain walk (and the search beside SQLite's LIKE on the same rows). Build with -DCUCIVO_BUILD_BENCH=ON; run build/bench/bench_client_lists
// [--records=N] --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.
#include "BenchArchive.h"
#include "BenchClients.h"
#include "HeapCount.h"
#include "archive/ArchiveFile.h"
#include "archive/ClientRecord.h"
#include "clients/ExpClienti.h"
#include "clients/ClientExport.h"
#include "clients/ClientLists.h"
#include "common/SpreadsheetExport.h"
#include "archive/ProgramFolder.h"
#include "widgets/ExportGridView.h"

#include <QApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {
QDir *folder = nullptr;
long long records = 100000;
TfrmExpClienti *screen = nullptr;
qint64 fileSize = 0;
long long gridHeld = 0; // what the filled grid keeps

void buildArchive()
{
    BenchArchive::write(folder->filePath(ClientRecord::fileName()), records,
                        [&](long long i) { return BenchClients::realisticClient(i).bytes(); });
}

// The reference of the fills: the walk of the same file, record by record, nothing decoded.
void PlainWalk(benchmark::State &state)
{
    BenchArchive::plainWalk(state, ClientRecord::fileName(), ClientRecord::Size);
}

// Showing the export screen (on screen, offscreen platform): the walk, the grid's
// rows, its model and the first paint of the grid.
void ExportGridFill(benchmark::State &state)
{
    long long held = 0, peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        screen->grid()->setRows(ExportGrid());
        const long long before = startPeak();
        state.ResumeTiming();
        QMetaObject::invokeMethod(screen, "FormShow", Qt::DirectConnection);
        QApplication::processEvents(); // the view lays out and paints its first rows
        held = liveBytes.load() - before;
        peak = peakBytes.load() - before;
    }
    state.counters["rows"] = double(screen->grid()->rowCountShown());
    state.counters["held_MB"] = double(held) / 1e6;
    state.counters["fill_peak_MB"] = double(peak) / 1e6;
}

// The reference of the search: SQLite's LIKE on the same rows in one table (every
// field a column), the same two filters, the columns of the search line.
sqlite3 *database = nullptr;

void buildDatabase()
{
    sqlite3_open(folder->filePath(QStringLiteral("clienti.db")).toUtf8().constData(), &database);
    QString create = u"CREATE TABLE clienti("_qs;
    QString insert = u"INSERT INTO clienti VALUES("_qs;
    for (int f = 0; f < ClientRecord::FieldCount; ++f) {
        create += (f ? u", f"_qs : u"f"_qs) + QString::number(f) + u" TEXT"_qs;
        insert += f ? u", ?"_qs : u"?"_qs;
    }
    sqlite3_exec(database, (create + u")"_qs).toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(database, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(database, (insert + u")"_qs).toUtf8().constData(), -1, &statement, nullptr);
    ArchiveFile file(ClientRecord::fileName(), ClientRecord::Size);
    QByteArray bytes;
    while (file.readNext(bytes)) {
        const Record r(ClientRecord::layout(), bytes);
        for (int f = 0; f < ClientRecord::FieldCount; ++f) {
            const QByteArray text = r.text(f).toUtf8();
            sqlite3_bind_text(statement, f + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }
    file.close();
    sqlite3_finalize(statement);
    sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr);
}

void SqliteLikeTwoFilters(benchmark::State &state)
{
    const QByteArray query =
        QStringLiteral("SELECT f%1, f%2, f%3, f%4, f%5 FROM clienti WHERE f%1 LIKE '%ross%' AND f%6 LIKE '%LINO%'")
            .arg(int(ClientRecord::Nome))
            .arg(int(ClientRecord::Cel))
            .arg(int(ClientRecord::Taglia))
            .arg(int(ClientRecord::Sarto))
            .arg(int(ClientRecord::Note))
            .arg(int(ClientRecord::Abiti))
            .toUtf8();
    long long found = 0;
    for (auto _ : state) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(database, query.constData(), -1, &statement, nullptr);
        found = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QString line;
            for (int c = 0; c < 5; ++c)
                line += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, c)));
            ++found;
            benchmark::DoNotOptimize(line);
        }
        sqlite3_finalize(statement);
    }
    state.counters["found"] = double(found);
}

// The search with two filters in use, from the filters to the lines.
void SearchTwoFilters(benchmark::State &state)
{
    ClientLists::SearchFilter filter;
    filter.add(ClientRecord::Nome, u"ross"_qs);
    filter.add(ClientRecord::Abiti, u"LINO"_qs);
    qsizetype found = 0;
    for (auto _ : state) {
        found = ClientLists::searchLines(filter).lines.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}

void PendingIssuesFill(benchmark::State &state)
{
    qsizetype lines = 0;
    for (auto _ : state) {
        lines = ClientLists::pendingIssuesLines().lines.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = double(lines);
}

// Writing Clienti.xls from the filled grid as the export button does (temporary
// file, renamed over the old one).
void XlsWrite(benchmark::State &state)
{
    long long peak = 0;
    for (auto _ : state) {
        const long long before = startPeak();
        SpreadsheetExport::writeExportFile(ClientExport::description(), screen->grid()->shownRows());
        peak = peakBytes.load() - before;
    }
    fileSize = QFile(SpreadsheetExport::filePath(ClientExport::description())).size();
    state.SetBytesProcessed(state.iterations() * fileSize);
    state.counters["file_MB"] = double(fileSize) / 1e6;
    state.counters["export_peak_MB"] = double(peak) / 1e6;
    state.counters["peak_per_file_byte"] = double(peak) / double(fileSize);
    state.counters["grid_MB"] = double(gridHeld) / 1e6;
    state.counters["grid_and_peak_per_file_byte"] = double(gridHeld + peak) / double(fileSize);
}

// The reference: the same number of bytes into the same kind of file in the writer's
// block size, nothing encoded.
void PlainWrite(benchmark::State &state)
{
    if (fileSize == 0)
        fileSize = SpreadsheetExport::fileBytes(ClientExport::description(), screen->grid()->shownRows()).size();
    const QByteArray block(256 * 1024, 'x');
    const QString path = folder->filePath(QStringLiteral("Piano.xls"));
    for (auto _ : state) {
        QSaveFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        for (qint64 left = fileSize; left > 0; left -= block.size())
            file.write(block.constData(), std::min<qint64>(left, block.size()));
        if (!file.commit())
            state.SkipWithError("plain write failed");
    }
    state.SetBytesProcessed(state.iterations() * fileSize);
    state.counters["file_MB"] = double(fileSize) / 1e6;
}

BENCHMARK(PlainWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ExportGridFill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SearchTwoFilters)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SqliteLikeTwoFilters)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PendingIssuesFill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(XlsWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char **argv)
{
    BenchArchive::ScreenProgram program(argc, argv, records);
    records = program.records;
    folder = &program.folder;
    buildArchive();
    buildDatabase();
    TfrmExpClienti exportScreen;
    screen = &exportScreen;
    const long long before = liveBytes.load();
    screen->show(); // fills the grid
    QApplication::processEvents();
    gridHeld = liveBytes.load() - before;
    const int result = program.run(argc, argv);
    sqlite3_close(database);
    return result;
}
