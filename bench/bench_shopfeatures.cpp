// The shop features on archives of 100,000 records, each figure beside its reference in
// the same run:
// - the duplicate check of a new client card and the clash check of an appointment,
//   each a whole walk (nothing found), beside the plain walk of the same archive;
// - search as you type on the client search: the time from the last keystroke to the
//   painted list (the deliberate pause included, and without it) beside the plain walk
//   and beside the search "Cerca" runs; and the longest stall of the event loop while
//   typing (the gap between ticks of a 1 ms timer), beside the stall of "Cerca".
// Build with -DCUCIVO_BUILD_BENCH=ON; run build/bench/bench_shopfeatures [--records=N]
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.
#include "BenchArchive.h"
#include "appointments/AppointmentClashes.h"
#include "archive/AppointmentRecord.h"
#include "archive/ClientRecord.h"
#include "archive/RecordStore.h"
#include "clients/ClientDuplicates.h"
#include "clients/TrovaClienti.h"
#include "clients/ClientLists.h"
#include "archive/ProgramFolder.h"
#include "widgets/LinesList.h"
#include "widgets/LiveSearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {
long long records = 100000;

const QStringList firstNames{u"Niccolò"_qs,   u"Anna"_qs,   u"Giuseppe"_qs, u"Maria Grazia"_qs, u"Luca"_qs,
                             u"Francesca"_qs, u"Andrea"_qs, u"Chiara"_qs,   u"Paolo"_qs,        u"Elena"_qs};
const QStringList surnames{u"Rossi"_qs,  u"Ferrà"_qs,   u"Bianchi"_qs, u"D'Angelo"_qs, u"Esposito"_qs,
                           u"Romano"_qs, u"Colombo"_qs, u"Ricci"_qs,   u"Marino"_qs,   u"Greco"_qs};

QString pick(const QStringList &list, long long i, long long salt)
{
    return list.at(int((i * 7 + salt) % list.size()));
}

// A client as shops fill them: every one with a codice fiscale and a mobile of its own.
QByteArray client(long long i)
{
    using namespace ClientRecord;
    Record r(layout());
    r.setText(Nome, pick(surnames, i, 0) + u' ' + pick(firstNames, i, 3) + u' ' + QString::number(i + 1));
    r.setText(Sesso, i % 2 ? u"F"_qs : u"M"_qs);
    r.setText(Indirizzo, u"Via Garibaldi "_qs + QString::number(1 + i % 200));
    r.setText(Citta, u"Torino"_qs);
    r.setText(Email, u"cliente"_qs + QString::number(i + 1) + u"@example.it"_qs);
    r.setText(Cel, u"3"_qs + QString::number(300000000 + i));
    r.setText(CodFisc, u"RSSMRA80A01"_qs + QString::number(10000 + i).right(5));
    r.setText(Sarto, u"Luigi"_qs);
    r.setText(Note, u"Preferisce gli appuntamenti del mattino"_qs);
    return r.bytes();
}

// Appointments over about three years, eight a day at half-hour slots, a third done.
QByteArray appointment(long long i)
{
    using namespace AppointmentRecord;
    Record r(layout());
    const QDate day = QDate(2022, 1, 1).addDays(i / 8);
    const int slot = int(i % 8);
    const QString hour = QString::number(9 + slot / 2).rightJustified(2, u'0');
    const QString minute = slot % 2 ? u"30"_qs : u"00"_qs;
    r.setText(Data, day.toString(u"dd/MM/yyyy"_qs));
    r.setText(OreApp, hour);
    r.setText(MinutiApp, minute);
    r.setText(Ora, hour + u':' + minute);
    r.setText(Avviso, u"2"_qs);
    r.setText(Causale, u"Prova abito, orlo dei pantaloni"_qs);
    r.setText(Contatto, pick(surnames, i, 0) + u' ' + pick(firstNames, i, 3));
    r.setText(Cel, u"3"_qs + QString::number(300000000 + i));
    r.setText(Importo, u"120,50"_qs);
    r.setText(Ottemperata, i % 3 ? u"No"_qs : u"S\u00EC"_qs);
    return r.bytes();
}

// The copy-free walk the checks make, with nothing compared.
void storeWalk(benchmark::State &state, const QString &name, int size)
{
    for (auto _ : state) {
        auto store = openStore(name, size);
        store->rewind();
        long long n = 0;
        while (store->next())
            ++n;
        store->close();
        benchmark::DoNotOptimize(n);
    }
}

void ClientPlainWalk(benchmark::State &state)
{
    storeWalk(state, ClientRecord::fileName(), ClientRecord::Size);
}

void DuplicateCheck(benchmark::State &state)
{
    Record card(ClientRecord::layout());
    card.setText(ClientRecord::Nome, u"Nuovo Cliente"_qs);
    card.setText(ClientRecord::CodFisc, u"NVOCLN90A01L219X"_qs);
    card.setText(ClientRecord::Cel, u"3470000000"_qs);
    for (auto _ : state) {
        const auto found = ClientDuplicates::find(card, 0);
        if (found)
            state.SkipWithError("a duplicate where none is");
    }
}

void AppointmentPlainWalk(benchmark::State &state)
{
    storeWalk(state, AppointmentRecord::fileName(), AppointmentRecord::Size);
}

void ClashCheck(benchmark::State &state)
{
    using namespace AppointmentRecord;
    Record card(layout());
    card.setText(Data, u"01/01/2040"_qs);
    card.setText(OreApp, u"18"_qs); // no slot of the archive
    card.setText(MinutiApp, u"45"_qs);
    card.setText(Ottemperata, u"No"_qs);
    for (auto _ : state) {
        const auto found = AppointmentClashes::find(card, 0);
        if (found)
            state.SkipWithError("a clash where none is");
    }
}

// The walk "Cerca" runs for the same filter the typing ends with.
const QString typed = u"rossi m"_qs;

void CercaSearchWalk(benchmark::State &state)
{
    ClientLists::SearchFilter filter;
    filter.add(ClientRecord::Nome, typed);
    for (auto _ : state)
        benchmark::DoNotOptimize(ClientLists::searchLines(filter).lines.size());
}

void key(QWidget *field, QChar c)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &press);
    QApplication::sendEvent(field, &release);
}

// Notes the first paint of a widget once `armed` is set.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget *widget, QElapsedTimer &clock)
        : m_clock(clock)
    {
        widget->installEventFilter(this);
    }
    bool armed = false;
    qint64 paintedAt = -1;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && armed && paintedAt < 0)
            paintedAt = m_clock.nsecsElapsed();
        return false;
    }

private:
    QElapsedTimer &m_clock;
};

long long finalCount = 0; // the clients the typed filter finds

// Types the filter key by key (a key every 60 ms, a quick typist) into a fresh client
// search; the iteration's time is from the last keystroke to the list painted with the
// final result. The longest gap between ticks of a 1 ms timer is the longest stall.
void TypeToPaintedList(benchmark::State &state)
{
    const bool withoutPause = state.range(0) == 1;
    double longestStallMs = 0;
    for (auto _ : state) {
        TfrmTrovaClienti screen;
        screen.show();
        QApplication::processEvents();
        auto *field = screen.findChild<QLineEdit *>(u"txtNome"_qs);
        auto *preview = screen.findChild<LinesList *>(u"lstAnteprima"_qs);
        field->setFocus();

        QElapsedTimer clock;
        clock.start();
        PaintWatch watch(preview->viewport(), clock);
        QObject::connect(preview->model(), &QAbstractItemModel::modelReset, [&] {
            if (preview->count() == finalCount)
                watch.armed = true;
        });
        qint64 lastTick = clock.nsecsElapsed();
        qint64 stall = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            stall = std::max(stall, now - lastTick);
            lastTick = now;
        });
        ticker.start();

        qint64 lastKey = 0;
        for (qsizetype k = 0; k < typed.size(); ++k) {
            key(field, typed.at(k));
            lastKey = clock.nsecsElapsed();
            if (k + 1 < typed.size()) {
                QElapsedTimer gap;
                gap.start();
                while (gap.elapsed() < 60)
                    QApplication::processEvents(QEventLoop::AllEvents, 5);
            }
        }
        while (watch.paintedAt < 0)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        ticker.stop();
        const qint64 toPainted = watch.paintedAt - lastKey - (withoutPause ? qint64(LiveSearch::pauseMs) * 1000000 : 0);
        state.SetIterationTime(double(toPainted) / 1e9);
        longestStallMs = std::max(longestStallMs, double(stall) / 1e6);
    }
    state.counters["longest_stall_ms"] = longestStallMs;
    state.counters["listed"] = double(finalCount);
}

// "Cerca" on the same filter: the walk runs in the click, so the loop stalls for all of it.
void CercaStall(benchmark::State &state)
{
    for (auto _ : state) {
        TfrmTrovaClienti screen;
        screen.show();
        QApplication::processEvents();
        screen.findChild<QLineEdit *>(u"txtNome"_qs)->setText(typed);
        QElapsedTimer clock;
        clock.start();
        screen.findChild<QPushButton *>(u"btnCerca"_qs)->click();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (screen.list()->count() != finalCount)
            state.SkipWithError("Cerca listed another number of clients");
    }
}

// The noise floor of the stall figure on this machine: the same typing and the same
// 1 ms timer into a field that searches nothing, for as long as a search takes.
void IdleLoopStall(benchmark::State &state)
{
    double longestStallMs = 0;
    for (auto _ : state) {
        QLineEdit field;
        field.show();
        QApplication::processEvents();
        field.setFocus();
        QElapsedTimer clock;
        clock.start();
        qint64 lastTick = clock.nsecsElapsed();
        qint64 stall = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            stall = std::max(stall, now - lastTick);
            lastTick = now;
        });
        ticker.start();
        for (qsizetype k = 0; k < typed.size(); ++k) {
            key(&field, typed.at(k));
            QElapsedTimer gap;
            gap.start();
            while (gap.elapsed() < 60)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        QElapsedTimer rest;
        rest.start();
        while (rest.elapsed() < 400)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        ticker.stop();
        state.SetIterationTime(double(stall) / 1e9);
        longestStallMs = std::max(longestStallMs, double(stall) / 1e6);
    }
    state.counters["longest_stall_ms"] = longestStallMs;
}
} // namespace

BENCHMARK(ClientPlainWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DuplicateCheck)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AppointmentPlainWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClashCheck)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CercaSearchWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TypeToPaintedList)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("pause_left_out")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(CercaStall)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(IdleLoopStall)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    records = BenchArchive::records(argc, argv, records);
    QTemporaryDir dir;
    ProgramFolder::setOverride(dir.path());
    BenchArchive::write(dir.filePath(ClientRecord::fileName()), records, client);
    BenchArchive::write(dir.filePath(AppointmentRecord::fileName()), records, appointment);
    ClientLists::SearchFilter filter;
    filter.add(ClientRecord::Nome, typed);
    finalCount = ClientLists::searchLines(filter).lines.size();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
