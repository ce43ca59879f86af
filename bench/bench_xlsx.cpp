// The client export of an archive of 100,000 realistic clients written as .xlsx
// (libxlsxwriter, constant-memory mode) beside the same grid written as .xls, in the
// same run, each with its file size and the heap it took at its peak. Build with
// -DCUCIVO_BUILD_BENCH=ON; run build/bench/bench_xlsx [--records=N]. With
// CUCIVO_BENCH_KEEP=FOLDER both files are left there afterwards, for a spreadsheet
// program to open them.
#include "BenchArchive.h"
#include "BenchClients.h"
#include "HeapCount.h"
#include "archive/ClientRecord.h"
#include "archive/Record.h"
#include "clients/ExpClienti.h"
#include "clients/ClientExport.h"
#include "common/SpreadsheetExport.h"
#include "archive/ProgramFolder.h"
#include "widgets/ExportGridView.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
QTemporaryDir *folder = nullptr;
long long records = 100000;
TfrmExpClienti *screen = nullptr;

void write(benchmark::State &state, ExportFormat format)
{
    long long peak = 0;
    for (auto _ : state) {
        const long long before = startPeak();
        SpreadsheetExport::writeExportFile(ClientExport::description(), screen->grid()->shownRows(), format);
        peak = peakBytes.load() - before;
    }
    const qint64 size = QFile(SpreadsheetExport::filePath(ClientExport::description(), format)).size();
    state.counters["rows"] = double(screen->grid()->shownRows().count());
    state.counters["file_MB"] = double(size) / 1e6;
    state.counters["peak_MB"] = double(peak) / 1e6;
}

// The described export, the reference.
void XlsWrite(benchmark::State &state)
{
    write(state, ExportFormat::Xls);
}

void XlsxWrite(benchmark::State &state)
{
    write(state, ExportFormat::Xlsx);
}

BENCHMARK(XlsWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(XlsxWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    records = BenchArchive::records(argc, argv, records);
    QTemporaryDir dir;
    folder = &dir;
    ProgramFolder::setOverride(dir.path());
    BenchArchive::write(dir.filePath(ClientRecord::fileName()), records,
                        [&](long long i) { return BenchClients::realisticClient(i).bytes(); });
    TfrmExpClienti exportScreen;
    screen = &exportScreen;
    screen->show(); // fills the grid
    QApplication::processEvents();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const QString keep = qEnvironmentVariable("CUCIVO_BENCH_KEEP");
    if (!keep.isEmpty())
        for (ExportFormat format : {ExportFormat::Xls, ExportFormat::Xlsx}) {
            const QString name = SpreadsheetExport::fileName(ClientExport::description(), format);
            QFile::remove(keep + u'/' + name);
            QFile::copy(dir.filePath(name), keep + u'/' + name);
        }
    return 0;
}
