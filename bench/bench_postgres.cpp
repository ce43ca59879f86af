// The two engines side by side on 100,000 clients and 100,000 appointments, the server
// local on a Unix socket, every figure beside the file engine's in the same run:
// - the walk of the client archive, nothing decoded;
// - the client search (two filters tested on the stored bytes, the line of each match);
// - the agenda (every appointment judged imminent or not, the line of each imminent one);
// - an append of one service, as the services screen does it (open, append, close).
// The ratios PostgreSQL / files close the run.
// Run, with a server that syncs its commits as the file engine syncs its writes:
//   CUCIVO_PG_DURABLE=1 scripts/pg-test-server.sh start /tmp/pg
//   CUCIVO_TEST_PG="$(cat /tmp/pg)" build/bench/bench_postgres [--records=N]
//   scripts/pg-test-server.sh stop /tmp/pg
#include "BenchArchive.h"
#include "archive/AppointmentRecord.h"
#include "archive/ClientRecord.h"
#include "archive/PgStore.h"
#include "archive/ProgramFolder.h"
#include "archive/RecordStore.h"
#include "archive/ServiceRecord.h"
#include "clients/ClientLists.h"
#include "appointments/AppointmentRules.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {
// The size of both archives, clients and appointments alike; main replaces the default from the
// command line before anything is built, and the ratio heading prints it.
long long records = 100000;
// Points at a local of main, so it is valid only between that assignment and the end of main;
// useEngine needs it set.
QTemporaryDir *folder;
QString server;
QString database;

QString towns[] = {QStringLiteral("Roma"), QStringLiteral("Milano"), QStringLiteral("Napoli"), QStringLiteral("Torino"),
                   QStringLiteral("Firenze")};
QString surnames[] = {QStringLiteral("Rossi"),  QStringLiteral("Bianchi"), QStringLiteral("Esposito"),
                      QStringLiteral("Romano"), QStringLiteral("Colombo"), QStringLiteral("Ricci")};

// Depends on i alone, so the file archive and the PostgreSQL load, which each call it for 0 to
// records - 1, hold the same bytes. Surnames repeat every 6 records and towns every 5: Rossi falls
// on multiples of 6 and Roma on multiples of 5, so both meet at 0, 30, 60 and so on, 3,334 clients
// of 100,000.
QByteArray client(long long i)
{
    Record r(ClientRecord::layout());
    r.setText(ClientRecord::Nome, QStringLiteral("%1 Maria %2").arg(surnames[i % 6]).arg(i));
    r.setText(ClientRecord::Citta, towns[i % 5]);
    // Padded to three digits so the number keeps its length: i = 7 gives 3331234007. The numbers
    // repeat after 1,000 clients.
    r.setText(ClientRecord::Cel, QStringLiteral("3331234%1").arg(i % 1000, 3, 10, QLatin1Char('0')));
    r.setText(ClientRecord::Email, QStringLiteral("cliente%1@example.it").arg(i));
    r.setText(ClientRecord::Note, QStringLiteral("Preferisce tessuti leggeri, prova il sabato mattina."));
    if (i % 7 == 0)
        r.setText(ClientRecord::Questioni, QStringLiteral("Saldo da ricevere"));
    return r.bytes();
}

// Like client, a pure function of i, so both engines get equal records. The 730 days cover 2026
// and 2027 exactly, and i = 151 falls on 1 June 2026, the day Agenda takes as today.
QByteArray appointment(long long i)
{
    Record r(AppointmentRecord::layout());
    const QDate day = QDate(2026, 1, 1).addDays(i % 730);
    r.setText(AppointmentRecord::layout().indexOf(u"Data"), day.toString(QStringLiteral("dd/MM/yyyy")));
    r.setText(AppointmentRecord::layout().indexOf(u"OreApp"), QStringLiteral("10"));
    r.setText(AppointmentRecord::layout().indexOf(u"MinutiApp"), QStringLiteral("30"));
    r.setText(AppointmentRecord::layout().indexOf(u"Contatto"),
              QStringLiteral("%1 Maria %2").arg(surnames[i % 6]).arg(i));
    r.setText(AppointmentRecord::layout().indexOf(u"Avviso"), QStringLiteral("3"));
    // Every third appointment (0, 3, 6) is marked Si, the others No.
    r.setText(AppointmentRecord::layout().indexOf(u"Ottemperata"), i % 3 ? QStringLiteral("No") : QStringLiteral("Si"));
    return r.bytes();
}

// The engine every openStore of a benchmark uses.
void useEngine(bool postgresql)
{
    // The settings file is replaced whole on each call, and closed when f goes out of scope, so
    // the text is on disk before the caller opens a store. Each benchmark calls this ahead of its
    // timed loop, since the previous one may have left the other engine chosen.
    QFile f(folder->filePath(QStringLiteral("Archivi.ini")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the settings");
    if (postgresql)
        f.write("motore = postgresql\nconnessione = " + server.toUtf8() + " dbname=" + database.toUtf8() + "\n");
    else
        f.write("motore = file\n");
}

void Walk(benchmark::State &state)
{
    useEngine(state.range(0));
    for (auto _ : state) {
        // Opening and closing are inside the timed loop, so each figure includes them as well as
        // the walk.
        auto store = openStore(ClientRecord::fileName(), ClientRecord::Size);
        long long n = 0;
        forEachRecord(*store, [&](const char *, qint64) { ++n; });
        store->close();
        benchmark::DoNotOptimize(n);
    }
}

void ClientSearch(benchmark::State &state)
{
    useEngine(state.range(0));
    // Built once, outside the timing. Each record is tested as raw bytes, and only a match pays
    // for building its line.
    ClientLists::SearchFilter filter;
    filter.add(ClientRecord::Nome, u"ross");
    filter.add(ClientRecord::Citta, u"roma");
    for (auto _ : state) {
        auto store = openStore(ClientRecord::fileName(), ClientRecord::Size);
        QStringList lines;
        forEachRecord(*store, [&](const char *record, qint64) {
            if (filter.accepts(record))
                lines << ClientLists::searchLine(record);
        });
        store->close();
        benchmark::DoNotOptimize(lines);
    }
}

void Agenda(benchmark::State &state)
{
    useEngine(state.range(0));
    // A fixed day, so the selection does not change with the date of the run.
    const QDate today(2026, 6, 1);
    for (auto _ : state) {
        auto store = openStore(AppointmentRecord::fileName(), AppointmentRecord::Size);
        QStringList lines;
        forEachRecord(*store, [&](const char *record, qint64) {
            // Unlike the client search, this copies the bytes of every appointment into a Record
            // before judging it, for both engines.
            const Record r(AppointmentRecord::layout(), QByteArray(record, AppointmentRecord::Size));
            if (Imminent::isImminent(r, today))
                lines << Imminent::agendaLine(r);
        });
        store->close();
        benchmark::DoNotOptimize(lines);
    }
}

void AppendService(benchmark::State &state)
{
    useEngine(state.range(0));
    Record r(ServiceRecord::layout());
    r.setText(ServiceRecord::Servizi, QStringLiteral("Orlo pantaloni"));
    for (auto _ : state) {
        auto store = openStore(ServiceRecord::fileName(1), ServiceRecord::Size);
        // Nothing removes the appended record, so the service archive grows by one with every
        // iteration.
        store->append(r.bytes());
        store->close();
    }
}

// Argument 0 is the file engine and 1 PostgreSQL. Real time is needed because the server works in
// another process, whose CPU time would not be counted here. The function name, ArgName and
// UseRealTime together make names such as Walk/postgresql:0/real_time, which printRatios looks up;
// change them together.
BENCHMARK(Walk)->ArgName("postgresql")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClientSearch)->ArgName("postgresql")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Agenda)->ArgName("postgresql")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AppendService)->ArgName("postgresql")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Keeps each figure so the run ends with PostgreSQL's time over the files' time.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Aggregates such as mean and median are skipped. Repetitions share one name, so the last
        // one's time is kept.
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[QString::fromStdString(run.benchmark_name())] = run.GetAdjustedRealTime();
    }
    void printRatios() const
    {
        std::printf("\nPostgreSQL / files (same run, %lld records):\n", records);
        for (const char *name : {"Walk", "ClientSearch", "Agenda", "AppendService"}) {
            const QString files = QStringLiteral("%1/postgresql:0/real_time").arg(QLatin1String(name));
            const QString pg = QStringLiteral("%1/postgresql:1/real_time").arg(QLatin1String(name));
            // A benchmark left out by a filter has no entry and gets no line. Both times are in
            // the same unit, so it cancels: 60 ms over 40 ms prints 1.50x.
            if (times.contains(files) && times.contains(pg) && times[files] > 0)
                std::printf("  %-14s %8.2fx\n", name, times[pg] / times[files]);
        }
    }
    QMap<QString, double> times;
};
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    records = BenchArchive::records(argc, argv, records);
    server = qEnvironmentVariable("CUCIVO_TEST_PG");
    if (server.isEmpty()) {
        std::fprintf(stderr,
                     "Set CUCIVO_TEST_PG to a server's connection string (scripts/pg-test-server.sh start FILE).\n");
        return 1;
    }
    QTemporaryDir dir;
    folder = &dir;
    ProgramFolder::setOverride(dir.path());
    BenchArchive::write(dir.filePath(ClientRecord::fileName()), records, client);
    BenchArchive::write(dir.filePath(AppointmentRecord::fileName()), records, appointment);
    // A database of the run's own, loaded with the same records.
    database = QStringLiteral("cucivo_bench_%1").arg(QCoreApplication::applicationPid());
    {
        PGconn *c = PQconnectdb(server.toUtf8().constData());
        PQclear(PQexec(c, ("CREATE DATABASE " + database.toLatin1()).constData()));
        PQfinish(c);
    }
    // The server string must be in libpq's keyword=value form, because dbname is appended as one
    // more pair.
    const QString conn = server + QStringLiteral(" dbname=") + database;
    for (const auto &[name, maker] :
         {std::pair{ClientRecord::fileName(), &client}, std::pair{AppointmentRecord::fileName(), &appointment}}) {
        // A plain variable the lambda below can capture; C++17 does not let a lambda capture a
        // structured binding.
        QByteArray (*make)(long long) = maker;
        long long i = 0;
        const int size = name == ClientRecord::fileName() ? ClientRecord::Size : AppointmentRecord::Size;
        // Hands over one record per call and returns false after the last, so the whole archive is
        // never gathered in memory here.
        PgStore::load(conn, name, size, [&](QByteArray &r) {
            if (i == records)
                return false;
            r = make(i++);
            return true;
        });
    }
    {
        PGconn *c = PQconnectdb(conn.toUtf8().constData());
        // Done after the load and before the timing, so the planner has statistics and this upkeep
        // is less likely to fall within a measured run.
        PQclear(PQexec(c, "VACUUM ANALYZE"));
        PQfinish(c);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    // PostgreSQL refuses to drop a database that has open sessions, so the store's idle
    // connections go first; FORCE ends those that remain. The drop goes through the server's own
    // connection string, as a session cannot drop the database it is connected to.
    PgStore::closeIdleConnections();
    PGconn *c = PQconnectdb(server.toUtf8().constData());
    PQclear(PQexec(c, ("DROP DATABASE " + database.toLatin1() + " WITH (FORCE)").constData()));
    PQfinish(c);
    return 0;
}
