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

#include <atomic>
#include <cerrno>
#include <malloc.h>

// Every allocation of the process passes through here: the live heap bytes and their
// peak, so a figure can say how much more memory a step took at its worst.
extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);
void __libc_free(void *);
}

namespace {
std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

void counted(void *p)
{
    if (!p)
        return;
    const auto size = static_cast<long long>(malloc_usable_size(p));
    const long long now = liveBytes.fetch_add(size, std::memory_order_relaxed) + size;
    long long peak = peakBytes.load(std::memory_order_relaxed);
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void released(void *p)
{
    if (p)
        liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}

// The peak from now on starts at what is live now.
long long startPeak()
{
    const long long now = liveBytes.load();
    peakBytes.store(now);
    return now;
}
} // namespace

extern "C" {
void *malloc(size_t size)
{
    void *p = __libc_malloc(size);
    counted(p);
    return p;
}
void *calloc(size_t n, size_t size)
{
    void *p = __libc_calloc(n, size);
    counted(p);
    return p;
}
void *realloc(void *old, size_t size)
{
    released(old);
    void *p = __libc_realloc(old, size);
    counted(p ? p : (size ? old : nullptr));
    return p;
}
void free(void *p)
{
    released(p);
    __libc_free(p);
}
void *memalign(size_t alignment, size_t size)
{
    void *p = __libc_memalign(alignment, size);
    counted(p);
    return p;
}
void *aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}
int posix_memalign(void **out, size_t alignment, size_t size)
{
    void *p = memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
}

namespace {
QTemporaryDir *folder = nullptr;
long long records = 100000;
TfrmExpClienti *screen = nullptr;
qint64 fileSize = 0;
long long gridHeld = 0; // what the filled grid keeps

const QStringList firstNames{u"Niccolò"_qs, u"Anna"_qs, u"Giuseppe"_qs, u"Maria Grazia"_qs, u"Luca"_qs,
                             u"Francesca"_qs, u"Andrea"_qs, u"Chiara"_qs, u"Paolo"_qs, u"Elena"_qs};
const QStringList surnames{u"Rossi"_qs, u"Ferrà"_qs, u"Bianchi"_qs, u"D'Angelo"_qs, u"Esposito"_qs,
                           u"Romano"_qs, u"Colombo"_qs, u"Ricci"_qs, u"Marino"_qs, u"Greco"_qs};
const QStringList towns{u"Torino"_qs, u"Milano"_qs, u"Forlì"_qs, u"Napoli"_qs, u"Cantù"_qs, u"Roma"_qs};

// A client with every field filled, about 500 characters; a few texts hold "<", "&"
// or accented letters as the shops type them.
Record realisticClient(long long i)
{
    using namespace ClientRecord;
    Record r(layout());
    const auto pick = [&](const QStringList &list, long long salt) { return list.at(int((i * 7 + salt) % list.size())); };
    r.setText(Nome, pick(surnames, 0) + u' ' + pick(firstNames, 3) + u' ' + QString::number(i + 1));
    r.setText(Sesso, i % 2 ? u"F"_qs : u"M"_qs);
    r.setText(Eta, QString::number(20 + i % 60));
    r.setText(Taglia, QString::number(40 + 2 * (i % 10)));
    r.setText(Indirizzo, u"Via Garibaldi "_qs + QString::number(1 + i % 200) + u", scala B"_qs);
    r.setText(Citta, pick(towns, 1));
    r.setText(Prov, u"TO"_qs);
    r.setText(Cap, u"10100"_qs);
    r.setText(Altezza, QString::number(150 + i % 50));
    r.setText(Peso, QString::number(50 + i % 50));
    r.setText(Corporatura, u"media, spalle larghe"_qs);
    r.setText(Torace, u"97,5"_qs);
    r.setText(Vita, u"84"_qs);
    r.setText(Fianchi, u"100"_qs);
    r.setText(Collo, u"41"_qs);
    r.setText(Email, u"cliente"_qs + QString::number(i + 1) + u"@example.it"_qs);
    r.setText(Tel, u"011 5551234"_qs);
    r.setText(Cel, u"333 1234567"_qs);
    r.setText(Questioni, u"consegna < venerdì, richiamare per la prova dell'orlo & dei bottoni"_qs);
    r.setText(Iban, u"IT60X0542811101000000123456"_qs);
    r.setText(CodFisc, u"RSSMRA80A01L219X"_qs);
    r.setText(PartitaIva, u"01234567890"_qs);
    r.setText(Braccia, u"braccia 62, gambe 104"_qs);
    r.setText(Misure, u"spalle 46, polso 17"_qs);
    r.setText(Sarto, u"Luigi Ferrà"_qs);
    r.setText(Orari, u"mattina, dopo le 10; mai il lunedì"_qs);
    r.setText(Modalita, u"bonifico bancario a 30 giorni"_qs);
    r.setText(Stato, u"saldato fino a marzo, acconto versato per l'abito da cerimonia"_qs);
    r.setText(Abiti, u"abito in lino, giacca di tweed, camicie su misura"_qs);
    r.setText(Note, u"cliente storico, preferisce tessuti naturali; porta i figli"_qs);
    r.setText(File01, u"foto.jpg"_qs);
    r.setText(File02, u"misure.pdf"_qs);
    r.setText(File03, u"ricevuta.pdf"_qs);
    r.setText(Desc01, u"foto di profilo"_qs);
    r.setText(Desc02, u"scheda misure"_qs);
    r.setText(Desc03, u"ricevuta acconto"_qs);
    return r;
}

void buildArchive()
{
    BenchArchive::write(folder->filePath(ClientRecord::fileName()), records, [&](long long i) {
        return realisticClient(i).bytes();
    });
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
    const QByteArray query = QStringLiteral("SELECT f%1, f%2, f%3, f%4, f%5 FROM clienti WHERE f%1 LIKE '%ross%' AND f%6 LIKE '%LINO%'")
                                 .arg(int(ClientRecord::Nome)).arg(int(ClientRecord::Cel)).arg(int(ClientRecord::Taglia))
                                 .arg(int(ClientRecord::Sarto)).arg(int(ClientRecord::Note)).arg(int(ClientRecord::Abiti))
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    records = BenchArchive::records(argc, argv, records);
    QTemporaryDir dir;
    folder = &dir;
    ProgramFolder::setOverride(dir.path());
    buildArchive();
    buildDatabase();
    TfrmExpClienti exportScreen;
    screen = &exportScreen;
    const long long before = liveBytes.load();
    screen->show(); // fills the grid
    QApplication::processEvents();
    gridHeld = liveBytes.load() - before;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sqlite3_close(database);
    return 0;
}
