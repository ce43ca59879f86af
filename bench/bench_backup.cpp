// A copy of a large shop against `zip -r -6` of the same files in the same run, and the
// longest wait of the event loop while a copy runs on its worker thread.
// Build with -DCUCIVO_BUILD_BENCH=ON; run build/bench/bench_backup [--records=N].
#include "BenchArchive.h"
#include "archive/AppointmentRecord.h"
#include "archive/ClientRecord.h"
#include "backup/Backup.h"
#include "archive/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {
// The copies go to a folder of their own, apart from the files being copied.
QTemporaryDir *shop = nullptr;
QTemporaryDir *out = nullptr;
long long records = 100000;
// At 20,000 bytes each, the attachments come to 20 MB.
constexpr int attachments = 1000;

void buildShop()
{
    BenchArchive::write(shop->filePath(ClientRecord::fileName()), records, [](long long i) {
        Record r(ClientRecord::layout());
        r.setText(ClientRecord::Nome, QStringLiteral("Cliente numero %1").arg(i + 1));
        r.setText(ClientRecord::Cel, QStringLiteral("333%1").arg(1000000 + i));
        r.setText(ClientRecord::Note, (i % 7) ? QString() : QStringLiteral("Orlo pantaloni, giacca da stringere"));
        return r.bytes();
    });
    BenchArchive::write(shop->filePath(AppointmentRecord::fileName()), records, [](long long i) {
        Record r(AppointmentRecord::layout());
        // Days run from 01 to 28 and start over: i = 27 gives 28/05/2026 and i = 28 gives
        // 01/05/2026.
        r.setText(AppointmentRecord::Data, QStringLiteral("%1/05/2026").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        r.setText(AppointmentRecord::Contatto, QStringLiteral("Cliente numero %1").arg(i + 1));
        return r.bytes();
    });
    QDir().mkpath(shop->filePath("Documenti_Allegati"));
    // Left uninitialised because the loop below sets every byte for each attachment.
    QByteArray scan(20000, Qt::Uninitialized);
    for (int i = 0; i < attachments; ++i) {
        // Seeded with the attachment's number, so the files differ from one another but are the
        // same in each run.
        QRandomGenerator gen(quint32(i + 1)); // a scan compresses little
        for (qsizetype k = 0; k < scan.size(); ++k)
            scan[k] = char(gen.bounded(256));
        QFile f(shop->filePath(QStringLiteral("Documenti_Allegati/documento_%1.jpg").arg(i)));
        f.open(QIODevice::WriteOnly);
        f.write(scan);
    }
}

Backup::Result backupOnce()
{
    Backup::Options o;
    o.folder = out->path();
    // Retention is switched off so that the time is that of making the copy alone.
    o.applyRetention = false;
    const Backup::Result r = Backup::makeBackup(o);
    // Stops the program, since the time of a failed copy would mean nothing.
    if (!r.ok)
        qFatal("%s", qPrintable(r.message));
    return r;
}

void CucivoBackup(benchmark::State &state)
{
    qint64 size = 0;
    for (auto _ : state) {
        const Backup::Result r = backupOnce();
        // Measuring and deleting the copy stay off the clock, and the next pass starts with an
        // empty output folder.
        state.PauseTiming();
        size = QFileInfo(r.path).size();
        QFile::remove(r.path);
        state.ResumeTiming();
    }
    state.counters["zip_MB"] = double(size) / 1e6;
}

void ZipReference(benchmark::State &state)
{
    qint64 size = 0;
    const QString target = out->filePath("riferimento.zip");
    for (auto _ : state) {
        QProcess zip;
        // Run inside the shop folder so that the archive holds relative names.
        zip.setWorkingDirectory(shop->path());
        zip.start(
            "zip",
            {"-r", "-6", "-q", target, ClientRecord::fileName(), AppointmentRecord::fileName(), "Documenti_Allegati"});
        // -1 means no time limit; the default of 30 seconds could cut short a large shop.
        zip.waitForFinished(-1);
        if (zip.exitCode() != 0)
            qFatal("zip failed");
        state.PauseTiming();
        size = QFileInfo(target).size();
        // zip updates an archive that already exists, so leaving this one would give the next pass
        // different work.
        QFile::remove(target);
        state.ResumeTiming();
    }
    state.counters["zip_MB"] = double(size) / 1e6;
}

// The screens' side: a timer every 10 ms on the event loop while the copy runs on its
// worker; the figure is the longest gap between two ticks beyond the 10 ms.
void EventLoopDuringBackup(benchmark::State &state)
{
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 lastTick = 0;
        qint64 longest = 0;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            // With ticks at 10 and 45 ms the gap is 35, so 25 ms are counted as waiting.
            longest = qMax(longest, now - lastTick - 10);
            lastTick = now;
        });
        QString done;
        // The worker writes `done` through the reference; it is read only after wait(), when the
        // thread has ended.
        QThread *worker = QThread::create([&] { done = backupOnce().path; });
        // The signal comes from the worker while the application object lives in the main thread,
        // so the quit is queued: a copy that ends before exec() starts still stops the loop.
        QObject::connect(worker, &QThread::finished, qApp, &QCoreApplication::quit);
        // Started first, because the tick handler reads the clock.
        clock.start();
        tick.start();
        worker->start();
        QCoreApplication::exec();
        worker->wait();
        delete worker;
        QFile::remove(done);
        worst = qMax(worst, double(longest));
    }
    state.counters["max_stall_ms"] = worst;
}

// Few, fixed passes, because each one copies the whole shop.
BENCHMARK(CucivoBackup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ZipReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(EventLoopDuringBackup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
} // namespace

int main(int argc, char **argv)
{
    // Needed by the event loop, the timer and the zip process.
    QCoreApplication app(argc, argv);
    records = BenchArchive::records(argc, argv, records);
    QTemporaryDir shopDir;
    QTemporaryDir outDir;
    shop = &shopDir;
    out = &outDir;
    // Makes the shop folder the one that makeBackup() works on, as its options name only the
    // destination.
    ProgramFolder::setOverride(shopDir.path());
    buildShop();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
