// Printing a long list to a PDF file, beside writing the same pages with QPdfWriter
// alone, in the same run: the list report ("Riepilogo dati") of every client's search
// line, from the filled report to the closed file, as the printing seam draws it (page
// by page, the event loop run after each page). Its longest stall is the longest time
// the event loop waited: from the start to the first page, between two pages, or from
// the last page to the closed file. Build with -DCUCIVO_BUILD_BENCH=ON; run
// build/bench/bench_printing [--records=N] (lines; 100,000 by default).
#include "BenchArchive.h"
#include "BenchClients.h"
#include "clients/ClientLists.h"
#include "common/ListLines.h"
#include "widgets/ListReport.h"
#include "widgets/Report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
QTemporaryDir *folder = nullptr;
long long records = 100000;
QStringList lines;
int reportPages = 0;

const QString title = QStringLiteral("Riepilogo clienti in archivio");

QString pdfPath(const char *name)
{
    return folder->filePath(QLatin1String(name));
}

// The list report to a PDF writer as the printing seam runs it: the page count the
// print dialog is given, then the pages with the events processed after each.
void ListReportToPdf(benchmark::State &state)
{
    double longestMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        ReportTemplate report = ListReport::createTemplate();
        ListReport::fill(report, title, lines);
        report.setPrintDate(QStringLiteral("07/03/2024"));
        reportPages = report.pageCount();
        qint64 last = clock.nsecsElapsed();
        double longest = double(last);
        {
            QPdfWriter writer(pdfPath("lista.pdf"));
            writer.setResolution(1200);
            writer.setTitle(report.name());
            const bool drawn = report.render(&writer, {}, [&](int, int) {
                QCoreApplication::processEvents();
                const qint64 now = clock.nsecsElapsed();
                longest = std::max(longest, double(now - last));
                last = now;
                return true;
            });
            if (!drawn)
                state.SkipWithError("the report was not drawn");
        }
        longest = std::max(longest, double(clock.nsecsElapsed() - last));
        longestMs = longest / 1e6;
    }
    state.counters["pages"] = reportPages;
    state.counters["longest_stall_ms"] = longestMs;
    state.counters["file_MB"] = double(QFile(pdfPath("lista.pdf")).size()) / 1e6;
}

// The reference: the same pages drawn straight onto a QPdfWriter: the title strip, the
// lines in the same font at the same pitch, the footer strip.
void PdfWriterReference(benchmark::State &state)
{
    if (reportPages == 0) {
        ReportTemplate report = ListReport::createTemplate();
        ListReport::fill(report, title, lines);
        reportPages = report.pageCount();
    }
    const qsizetype perPage = (lines.size() + reportPages - 1) / reportPages;
    for (auto _ : state) {
        QPdfWriter writer(pdfPath("riferimento.pdf"));
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                         QPageLayout::Millimeter));
        QPainter painter(&writer);
        const double dotsPerMm = writer.logicalDpiY() / 25.4;
        QFont mono(QStringLiteral("Courier New"));
        mono.setPointSizeF(8);
        QFont band(QStringLiteral("Verdana"));
        band.setPointSizeF(9);
        band.setBold(true);
        const double pitch = ListReport::linePx / Report::pxPerMm * dotsPerMm;
        qsizetype next = 0;
        for (int page = 0; page < reportPages; ++page) {
            if (page > 0)
                writer.newPage();
            painter.fillRect(QRectF(2 * dotsPerMm, 1 * dotsPerMm, 273 * dotsPerMm, 5 * dotsPerMm),
                             QColor(0x70, 0x80, 0x90));
            painter.setFont(band);
            painter.setPen(Qt::white);
            painter.drawText(QRectF(2 * dotsPerMm, 1 * dotsPerMm, 273 * dotsPerMm, 5 * dotsPerMm), Qt::AlignCenter,
                             title);
            painter.setFont(mono);
            painter.setPen(Qt::black);
            double y = 8 * dotsPerMm;
            for (qsizetype i = 0; i < perPage && next < lines.size(); ++i, ++next, y += pitch)
                painter.drawText(QRectF(3 * dotsPerMm, y, 273 * dotsPerMm, pitch), Qt::AlignLeft | Qt::AlignTop,
                                 lines.at(next));
            painter.fillRect(QRectF(3 * dotsPerMm, 180 * dotsPerMm, 272 * dotsPerMm, 5 * dotsPerMm),
                             QColor(0x70, 0x80, 0x90));
        }
        painter.end();
    }
    state.counters["pages"] = reportPages;
    state.counters["file_MB"] = double(QFile(pdfPath("riferimento.pdf")).size()) / 1e6;
}

BENCHMARK(ListReportToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PdfWriterReference)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    records = BenchArchive::records(argc, argv, records);
    QTemporaryDir dir;
    folder = &dir;
    lines.reserve(records);
    for (long long i = 0; i < records; ++i)
        lines.append(ClientLists::searchLine(BenchClients::realisticClient(i)));
    sortLines(lines);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
