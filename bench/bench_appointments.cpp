// The appointment archive at 100,000 records: the to-do summary and a two-criteria
// search against the plain walk of the same file, and browsing to the last record.
// Build with -DCUCIVO_BUILD_BENCH=ON; run build/bench/bench_appointments [--records=N].
#include "BenchArchive.h"
#include "archive/AppointmentRecord.h"
#include "archive/ArchiveFile.h"
#include "appointments/AppointmentRules.h"
#include "common/CardRules.h"
#include "common/DateRules.h"
#include "archive/ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace AppointmentRecord;

namespace {
// Points at the temporary folder owned by main(), which outlives the benchmark runs.
QTemporaryDir *folder = nullptr;
long long records = 100000;
// A fixed day, so that the split between past and future appointments is the same whenever the
// benchmark runs.
const QDate today(2024, 3, 7);

void buildArchive()
{
    const QStringList tailors = {QStringLiteral("Luigi"), QStringLiteral("Anna"), QStringLiteral("Marco")};
    BenchArchive::write(folder->filePath(fileName()), records, [&](long long i) {
        Record r(layout());
        // Spreads the records from 365 days before today to 364 after it: i = 0 is the earliest
        // day, i = 365 is today, and i = 730 starts over.
        const QDate day = today.addDays(i % 730 - 365);
        r.setText(Data, DateRules::dateText(day));
        r.setText(OreApp, QStringLiteral("%1").arg(9 + i % 9, 2, 10, QLatin1Char('0')));
        r.setText(MinutiApp, QStringLiteral("%1").arg(i % 4 * 15, 2, 10, QLatin1Char('0')));
        // Read back from the two fields above, which must be set first. For i = 5 they are 14 and
        // 15, giving 14:15.
        r.setText(Ora, r.text(OreApp) + QLatin1Char(':') + r.text(MinutiApp));
        r.setText(Avviso, QStringLiteral("2"));
        r.setText(Tipologia, tailors[i % 3]);
        r.setText(Causale, QStringLiteral("Orlo pantaloni e riparazione giacca numero %1").arg(i));
        r.setText(Dettagli, QStringLiteral("Tessuto fornito dal cliente"));
        // The name and the mobile number use the same remainder, so each of the 5,000 clients
        // keeps one number through all its appointments.
        r.setText(Contatto, QStringLiteral("Cliente numero %1").arg(i % 5000));
        r.setText(Cel, QStringLiteral("333%1").arg(1000000 + i % 5000));
        r.setText(Importo, QStringLiteral("25,00"));
        r.setText(Note, QStringLiteral("Nessuna nota"));
        // Odd records are done and even ones are not, on past and future days alike.
        r.setText(Ottemperata, i % 2 ? AppointmentRecord::done : AppointmentRecord::notDone);
        return r.bytes();
    });
}

// The reference: every record of the file read, nothing looked at.
void PlainWalk(benchmark::State &state)
{
    BenchArchive::plainWalk(state, fileName(), Size);
}

void ToDoSummaryFill(benchmark::State &state)
{
    for (auto _ : state) {
        // The day is passed in, so the result does not hang on the machine's clock.
        const auto filled = AppointmentRules::fillSummary(AppointmentRules::Status::ToDo, today);
        benchmark::DoNotOptimize(filled.lines.size());
    }
}

void ExpiredSummaryFill(benchmark::State &state)
{
    for (auto _ : state) {
        const auto filled = AppointmentRules::fillSummary(AppointmentRules::Status::Expired, today);
        benchmark::DoNotOptimize(filled.lines.size());
    }
}

// Two criteria: a month and part of a client's name.
void SearchTwoCriteria(benchmark::State &state)
{
    // Built once outside the loop: the figure covers the search, not the preparation of its
    // criteria.
    const AppointmentRules::Search search({{Data, QStringLiteral("03/2024")}, {Contatto, QStringLiteral("numero 1")}});
    for (auto _ : state) {
        const auto found = AppointmentRules::searchLines(search);
        benchmark::DoNotOptimize(found.lines.size());
    }
}

void BrowseToLast(benchmark::State &state)
{
    for (auto _ : state) {
        const BrowseResult result = browseArchive(fileName(), layout(), BrowseMove::Last, 0);
        // Reading a field of the record needs an archive with at least one appointment.
        benchmark::DoNotOptimize(result.record->text(Contatto));
    }
}

// Wall-clock time is used so that waiting for the file counts too; of the five repetitions only
// the summary figures are printed.
BENCHMARK(PlainWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ToDoSummaryFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ExpiredSummaryFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SearchTwoCriteria)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BrowseToLast)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Read before the benchmark library takes its own options out of argc and argv.
    records = BenchArchive::records(argc, argv, records);
    // Set before the archive is written, so that its dates do not follow the machine's regional
    // settings and keep the "/" that the search criterion uses.
    DateRules::setRegionalOverride(QStringLiteral("/"), QStringLiteral("hh:mm:ss"));
    QTemporaryDir dir;
    folder = &dir;
    ProgramFolder::setOverride(dir.path());
    buildArchive();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
