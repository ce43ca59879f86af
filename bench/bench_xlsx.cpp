// The client export of an archive of 100,000 realistic clients written as .xlsx
// (libxlsxwriter, constant-memory mode) beside the same grid written as .xls, in the
// same run, each with its file size and the heap it took at its peak. Build with
// -DCUCIVO_BUILD_BENCH=ON; run build/bench/bench_xlsx [--records=N]. With
// CUCIVO_BENCH_KEEP=FOLDER both files are left there afterwards, for a spreadsheet
// program to open them.
#include "BenchArchive.h"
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

#include <atomic>
#include <cerrno>
#include <malloc.h>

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
    counted(p);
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
                        [&](long long i) { return realisticClient(i).bytes(); });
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
