// Showing the agenda and filling the month export grid on an archive of 100,000
// appointments of which 5,000 are imminent, each beside the plain walk of the same
// file. Build with -DCUCIVO_BUILD_BENCH=ON; run build/bench/bench_agenda [--records=N].
#include "BenchArchive.h"
#include "agenda/Agenda.h"
#include "agenda/ExpMensili.h"
#include "archive/AppointmentRecord.h"
#include "archive/ArchiveFile.h"
#include "appointments/Imminent.h"
#include "common/Clock.h"
#include "archive/ProgramFolder.h"
#include "platform/Sound.h"
#include "widgets/LinesList.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
QTemporaryDir *folder = nullptr;
long long records = 100000;
const QDate today(2024, 3, 7);
TfrmAgenda *agenda = nullptr;
TfrmExpMensili *monthScreen = nullptr;

QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// One in twenty is imminent (not done, on or before today, no notice); the others are
// half past appointments already done and half future ones with a short notice.
void buildArchive()
{
    BenchArchive::write(folder->filePath(AppointmentRecord::fileName()), records, [&](long long i) {
        using namespace AppointmentRecord;
        Record r(layout());
        QDate day;
        QString flag = notDone;
        QString notice = QStringLiteral("3");
        if (i % 20 == 0) {
            day = today.addDays(-(i % 300));
            notice = QStringLiteral("0");
        } else if (i % 2 == 0) {
            day = today.addDays(-1 - (i % 1000));
            flag = done;
        } else {
            day = today.addDays(30 + (i % 700));
        }
        const QString hour = two(8 + int(i % 10)), minute = two(int(i % 4) * 15);
        r.setText(Data, day.toString(QStringLiteral("dd/MM/yyyy")));
        r.setText(OreApp, hour);
        r.setText(MinutiApp, minute);
        r.setText(Ora, hour + QStringLiteral(":") + minute);
        r.setText(Avviso, notice);
        r.setText(Tipologia, QStringLiteral("Sarto %1").arg(i % 7));
        r.setText(Causale, QStringLiteral("Orlo e stretta giacca"));
        r.setText(Dettagli, QStringLiteral("Tessuto blu, consegna entro la settimana"));
        r.setText(Contatto, QStringLiteral("Cliente numero %1").arg(i + 1));
        r.setText(Tel, QStringLiteral("06123456"));
        r.setText(Cel, QStringLiteral("3331234567"));
        r.setText(Email, QStringLiteral("cliente%1@example.it").arg(i + 1));
        r.setText(Luogo, QStringLiteral("Contanti"));
        r.setText(Importo, QStringLiteral("45,00"));
        r.setText(Note, QString());
        r.setText(Ottemperata, flag);
        return r.bytes();
    });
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    records = BenchArchive::records(argc, argv, records);
    QTemporaryDir dir;
    folder = &dir;
    ProgramFolder::setOverride(dir.path());
    Clock::setFixed(QDateTime(today, QTime(9, 0)));
    Sound::setTestMode(true);
    buildArchive();
    TfrmAgenda agendaScreen;
    agenda = &agendaScreen;
    TfrmExpMensili month;
    month.setChosenDay(today.addDays(60));
    monthScreen = &month;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
