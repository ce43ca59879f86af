// Showing the agenda and filling the month export grid on an archive of 100,000
// appointments of which 5,000 are imminent, each beside the plain walk of the same
// file. Build with -DCUCIVO_BUILD_BENCH=ON; run build/bench/bench_agenda [--records=N].
#include "BenchArchive.h"
#include "agenda/Agenda.h"
#include "agenda/ExpMensili.h"
#include "archive/AppointmentRecord.h"
#include "archive/ArchiveFile.h"
#include "appointments/AppointmentRules.h"
#include "common/Clock.h"
#include "archive/ProgramFolder.h"
#include "platform/Sound.h"
#include "widgets/LinesList.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
QDir *folder = nullptr;
long long records = 100000;
const QDate today(2024, 3, 7);
TfrmAgenda *agenda = nullptr;
TfrmExpMensili *monthScreen = nullptr;

void buildArchive()
{
    BenchArchive::write(folder->filePath(AppointmentRecord::fileName()), records,
                        [&](long long i) { return BenchArchive::imminentMix(i, today).bytes(); });
}

// The reference: walking the same file record by record, nothing decoded.
void PlainWalk(benchmark::State &state)
{
    BenchArchive::plainWalk(state, AppointmentRecord::fileName(), AppointmentRecord::Size);
}

// What the agenda does each time it is shown: the walk with the imminent rule, the
// lines, the sorted list, the notice pictures and the sound request.
void ShowAgenda(benchmark::State &state)
{
    for (auto _ : state) {
        QMetaObject::invokeMethod(agenda, "FormShow", Qt::DirectConnection);
        benchmark::DoNotOptimize(agenda);
    }
    state.counters["listed"] = double(agenda->findChild<LinesList *>(QStringLiteral("lstRecords"))->count());
}

// The month screen's fill: the walk with the month rule, the rows, the key-column sort
// and the grid's model.
void MonthExportFill(benchmark::State &state)
{
    for (auto _ : state) {
        QMetaObject::invokeMethod(monthScreen, "FormShow", Qt::DirectConnection);
        benchmark::DoNotOptimize(monthScreen);
    }
    state.counters["rows"] = double(monthScreen->grid()->rowCountShown());
}

BENCHMARK(PlainWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ShowAgenda)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MonthExportFill)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char **argv)
{
    BenchArchive::ScreenProgram program(argc, argv, records);
    records = program.records;
    folder = &program.folder;
    Clock::setFixed(QDateTime(today, QTime(9, 0)));
    Sound::setTestMode(true);
    buildArchive();
    TfrmAgenda agendaScreen;
    agenda = &agendaScreen;
    TfrmExpMensili month;
    month.setChosenDay(today.addDays(60));
    monthScreen = &month;
    return program.run(argc, argv);
}
