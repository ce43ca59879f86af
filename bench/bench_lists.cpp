// Every list fill at scale, each beside the plain walk of the same file in the same
// run: the client search (every client listed), the pending issues, the to-do
// summary, the agenda, and the export grids (clients, appointments, month); choosing
// the first line of the search and of the to-do (the walk of the rest); sorting
// every client's search line (as strings and packed) beside the walk; and the memory a filled list holds
// beside the bytes of the text it shows (counted by the allocator hook).
// Build with -DCUCIVO_BUILD_BENCH=ON; run build/bench/bench_lists --records=100000
// (and 1000000) --benchmark_repetitions=3 --benchmark_report_aggregates_only=true.
// Filter with --benchmark_filter=Client or =Appointment to build only that archive;
// --archives=DIR keeps the archives for the next run (one folder per size), --runs=1
// walks and sorts on one thread (the plain walk always does).
#include "BenchArchive.h"
#include "BenchClients.h"
#include "HeapCount.h"
#include "agenda/ExpMensili.h"
#include "archive/AppointmentRecord.h"
#include "archive/ClientRecord.h"
#include "appointments/ExpScadenzario.h"
#include "appointments/AppointmentRules.h"
#include "clients/ClientExport.h"
#include "clients/ClientLists.h"
#include "common/DateRules.h"
#include "common/ListLines.h"
#include "common/Clock.h"
#include "archive/ProgramFolder.h"
#include "platform/Sound.h"
#include "widgets/ExportGridView.h"
#include "widgets/LinesList.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
QDir *folder = nullptr;
long long records = 100000;
const QDate today(2024, 3, 7);
bool clientsBuilt = false;
bool appointmentsBuilt = false;

void needClients()
{
    if (clientsBuilt)
        return;
    clientsBuilt = true;
    BenchArchive::write(folder->filePath(ClientRecord::fileName()), records, [](long long i) {
        Record r = BenchClients::realisticClient(i);
        // Half the clients have no pending issues, so the list is a true selection.
        if (i % 2)
            r.setText(ClientRecord::Questioni, QString());
        return r.bytes();
    });
}

// One in twenty is imminent (not done, on or before today, no notice); the others are
// half past appointments already done and half future ones with a short notice.
void needAppointments()
{
    if (appointmentsBuilt)
        return;
    appointmentsBuilt = true;
    BenchArchive::write(folder->filePath(AppointmentRecord::fileName()), records, [](long long i) {
        using namespace AppointmentRecord;
        // Services and clients recur across the archive, as in a shop.
        Record r = BenchArchive::imminentMix(i, today);
        r.setText(Causale, QStringLiteral("Orlo e stretta giacca numero %1").arg(i % 977));
        r.setText(Contatto, QStringLiteral("Cliente numero %1").arg(i % 50000));
        r.setText(Cel, QStringLiteral("333%1").arg(1000000 + i % 50000));
        r.setText(Note, QStringLiteral("Nessuna nota"));
        return r.bytes();
    });
}

qint64 textBytes(const QStringList &lines)
{
    qint64 n = 0;
    for (const QString &line : lines)
        n += line.size();
    return n;
}

// A list as its screen makes it, shown, so a fill ends with the first paint.
std::unique_ptr<LinesList> shownList(bool sorted)
{
    auto list = std::make_unique<LinesList>();
    list->setSorted(sorted);
    list->resize(830, 400);
    list->show();
    QApplication::processEvents();
    return list;
}

// A fill into a list: the walk that makes the lines, the list's setLines (sorting a
// sorted list) and the first paint; with the memory the filled list holds beside the
// bytes of the text it shows.
template<typename Produce> void listFill(benchmark::State &state, bool sorted, Produce &&produce)
{
    auto list = shownList(sorted);
    long long held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        list->clearLines();
        const long long before = liveBytes.load();
        state.ResumeTiming();
        list->setLines(produce());
        QApplication::processEvents();
        state.PauseTiming();
        held = liveBytes.load() - before;
        state.ResumeTiming();
    }
    // Of the last fill, which the list still shows.
    const qint64 text = textBytes(list->lines());
    state.counters["lines"] = double(list->count());
    state.counters["held_MB"] = double(held) / 1e6;
    state.counters["text_MB"] = double(text) / 1e6;
    state.counters["held_per_text_byte"] = text ? double(held) / double(text) : 0;
}

void ClientPlainWalk(benchmark::State &state)
{
    needClients();
    BenchArchive::plainWalk(state, ClientRecord::fileName(), ClientRecord::Size);
}

void ClientSearchListFill(benchmark::State &state)
{
    needClients();
    listFill(state, true, [] { return ClientLists::searchLines(ClientLists::SearchFilter()).lines; });
}

// The same lines packed, sorted as the sorted list now sorts them: their order, made
// once; the list keeps it beside the lines.
void ClientSearchPackedLinesSort(benchmark::State &state)
{
    needClients();
    const PackedLines lines = ClientLists::searchLines(ClientLists::SearchFilter()).lines;
    long long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const long long before = startPeak();
        state.ResumeTiming();
        std::vector<qsizetype> order = lines.sortOrder();
        state.PauseTiming();
        peak = peakBytes.load() - before;
        benchmark::DoNotOptimize(order);
        order = {};
        state.ResumeTiming();
    }
    state.counters["lines"] = double(lines.size());
    state.counters["sort_peak_MB"] = double(peak) / 1e6;
}

void ClientPendingIssuesListFill(benchmark::State &state)
{
    needClients();
    listFill(state, true, [] { return ClientLists::pendingIssuesLines().lines; });
}

// Sorting every client's search line as the sorted list does, the lines made before.
void ClientSearchLinesSort(benchmark::State &state)
{
    needClients();
    const QStringList lines = ClientLists::searchLines(ClientLists::SearchFilter()).lines.toList();
    long long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QStringList copy = lines;
        copy.detach();
        const long long before = startPeak();
        state.ResumeTiming();
        sortLines(copy);
        state.PauseTiming();
        peak = peakBytes.load() - before;
        benchmark::DoNotOptimize(copy);
        copy = QStringList();
        state.ResumeTiming();
    }
    state.counters["lines"] = double(lines.size());
    state.counters["sort_peak_MB"] = double(peak) / 1e6;
}

void ClientExportGridFill(benchmark::State &state)
{
    needClients();
    ExportGridView grid;
    grid.resize(830, 400);
    grid.show();
    QApplication::processEvents();
    for (auto _ : state) {
        ClientExport::FilledGrid filled = ClientExport::fill();
        grid.setRows(std::move(filled.rows));
        QApplication::processEvents();
    }
    state.counters["rows"] = double(grid.rowCountShown());
}

// A double-click on the first line of a list: its record read, then every record after
// it walked for a later one with the same line (the first line's record comes early in
// the file, so this is nearly the whole walk).
void ClientSearchLineChosen(benchmark::State &state)
{
    needClients();
    const ClientLists::ClientLines filled = ClientLists::searchLines(ClientLists::SearchFilter());
    const QString line = filled.lines.at(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ClientLists::clientOfLine(line, filled.positions.at(0), ClientLists::LineKind::Search));
}

void AppointmentPlainWalk(benchmark::State &state)
{
    needAppointments();
    BenchArchive::plainWalk(state, AppointmentRecord::fileName(), AppointmentRecord::Size);
}

void AppointmentToDoSummaryListFill(benchmark::State &state)
{
    needAppointments();
    listFill(state, false, [] { return AppointmentRules::fillSummary(AppointmentRules::Status::ToDo, today).lines; });
}

void AppointmentAgendaListFill(benchmark::State &state)
{
    needAppointments();
    listFill(state, true, [] { return Imminent::imminentLines(today).lines; });
}

void AppointmentToDoLineChosen(benchmark::State &state)
{
    needAppointments();
    const AppointmentRules::Lines filled = AppointmentRules::fillSummary(AppointmentRules::Status::ToDo, today);
    const QString line = filled.lines.at(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            AppointmentRules::recordOfLine(line, filled.positions.at(0), AppointmentRules::LineKind::Summary));
}

// The month screen's fill: the walk with the month rule, the rows, the key-column sort
// and the grid's model.
void AppointmentMonthExportFill(benchmark::State &state)
{
    needAppointments();
    TfrmExpMensili month;
    month.setChosenDay(today.addDays(60));
    for (auto _ : state) {
        QMetaObject::invokeMethod(&month, "FormShow", Qt::DirectConnection);
        benchmark::DoNotOptimize(&month);
    }
    state.counters["rows"] = double(month.grid()->rowCountShown());
}

// The whole appointment archive in its export grid, as showing the screen fills it.
void AppointmentExportGridFill(benchmark::State &state)
{
    needAppointments();
    TfrmExpScadenzario screen;
    for (auto _ : state) {
        screen.show();
        QApplication::processEvents();
        state.PauseTiming();
        screen.hide();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(screen.grdRecords->rowCountShown());
}

BENCHMARK(ClientPlainWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClientSearchListFill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClientPendingIssuesListFill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClientExportGridFill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClientSearchLineChosen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClientSearchLinesSort)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClientSearchPackedLinesSort)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AppointmentPlainWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AppointmentToDoSummaryListFill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AppointmentToDoLineChosen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AppointmentAgendaListFill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AppointmentMonthExportFill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AppointmentExportGridFill)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char **argv)
{
    BenchArchive::ScreenProgram program(argc, argv, records);
    records = program.records;
    folder = &program.folder;
    DateRules::setRegionalOverride(QStringLiteral("/"), QStringLiteral("hh:mm:ss"));
    Clock::setFixed(QDateTime(today, QTime(9, 0)));
    Sound::setTestMode(true);
    return program.run(argc, argv);
}
