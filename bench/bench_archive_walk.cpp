// Walking a large client archive against reading the same file with plain large reads.
// Build with -DCUCIVO_BUILD_BENCH=ON; run build/bench/bench_archive_walk [--records=N].
#include "BenchArchive.h"
#include "archive/ArchiveFile.h"
#include "archive/ClientRecord.h"
#include "archive/ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {
QTemporaryDir *folder = nullptr;
long long records = 100000;

// One client in ten has a pending issue (i = 0, 10, 20 and so on), so WalkLoadingFields loads the
// name for only a tenth of the records.
void buildArchive()
{
    BenchArchive::write(folder->filePath(ClientRecord::fileName()), records, [&](long long i) {
        Record r(ClientRecord::layout());
        r.setText(ClientRecord::Nome, QStringLiteral("Cliente numero %1").arg(i + 1));
        r.setText(ClientRecord::Cel, QStringLiteral("3331234567"));
        r.setText(ClientRecord::Questioni, (i % 10) ? QString() : QStringLiteral("Da richiamare"));
        return r.bytes();
    });
}

void PlainRead(benchmark::State &state)
{
    // The path is worked out before the loop to keep it off the clock.
    const QByteArray path = folder->filePath(ClientRecord::fileName()).toLocal8Bit();
    // One mebibyte for each read, straight from the system calls with no library buffer between.
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_RDONLY);
        long long total = 0;
        ssize_t n;
        // Ends at 0, the end of the file, and also at -1, an error.
        while ((n = ::read(fd, buffer.data(), buffer.size())) > 0)
            total += n;
        ::close(fd);
        benchmark::DoNotOptimize(total);
        // SetBytesProcessed replaces the earlier value, so each pass adds its bytes to the running
        // total.
        state.SetBytesProcessed(state.bytes_processed() + total);
    }
}

void Walk(benchmark::State &state)
{
    for (auto _ : state) {
        ArchiveFile f(ClientRecord::fileName(), ClientRecord::Size);
        QByteArray record;
        long long n = 0;
        while (f.readNext(record))
            ++n;
        f.close();
        benchmark::DoNotOptimize(n);
        // Whole records times their size, which makes the throughput comparable with that of
        // PlainRead.
        state.SetBytesProcessed(state.bytes_processed() + n * ClientRecord::Size);
    }
}

// What a pending-issues list does: walk and load the fields its line needs.
void WalkLoadingFields(benchmark::State &state)
{
    for (auto _ : state) {
        ArchiveFile f(ClientRecord::fileName(), ClientRecord::Size);
        long long kept = 0;
        walkArchive(f, ClientRecord::layout(), [&](const Record &r, qint64) {
            // The name is read only when the issue field is filled; summing the lengths gives the
            // loaded text a use, so the work cannot be dropped.
            if (!r.text(ClientRecord::Questioni).isEmpty())
                kept += r.text(ClientRecord::Nome).size();
        });
        f.close();
        benchmark::DoNotOptimize(kept);
    }
}

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Walk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WalkLoadingFields)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    records = BenchArchive::records(argc, argv, records);
    QTemporaryDir dir;
    folder = &dir;
    // The benchmarks open the archive by its bare file name, so the program folder must be the one
    // buildArchive() writes to.
    ProgramFolder::setOverride(dir.path());
    buildArchive();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
