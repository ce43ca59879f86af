// Amount normalisation (exact rounding, <charconv>) against the plain C-library
// round trip of the same numbers (strtod + "%.2f" in the C locale) as reference.
// Build with -DCUCIVO_BUILD_BENCH=ON; run build/bench/bench_amount.
#include "common/Amount.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
// Decimal commas, leading zeros, a missing whole or decimal part, and third decimals of 5, which a
// double often cannot hold exactly.
const std::vector<std::string> examples = {"12",     "12,5",  "007",   "0",     ",5",     "5,",
                                           "12,345", "2,675", "1,005", "0,005", "99,995", "1500,00",
                                           "45",     "0,20",  "10,10", "3,456", "7",      "123456789012345"};

void Normalise(benchmark::State &state)
{
    // Converted before the timed loop, so only the normalisation is measured.
    std::vector<QString> texts;
    for (const std::string &e : examples)
        texts.push_back(QString::fromStdString(e));
    for (auto _ : state)
        for (const QString &t : texts)
            benchmark::DoNotOptimize(Amount::normalise(t));
    state.SetItemsProcessed(state.iterations() * qint64(texts.size()));
}

void CLibraryRoundTrip(benchmark::State &state)
{
    std::vector<std::string> texts;
    // Taken by value because the comma is changed: in the C locale strtod would stop there and
    // read "12,5" as 12.
    for (std::string e : examples) {
        for (char &c : e)
            if (c == ',')
                c = '.';
        texts.push_back(e);
    }
    char buf[64];
    for (auto _ : state)
        for (const std::string &t : texts) {
            const double v = std::strtod(t.c_str(), nullptr);
            // Only the time is a reference: 2.675 is stored slightly below its value, so "%.2f"
            // prints 2.67.
            benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%.2f", v));
            benchmark::DoNotOptimize(buf);
        }
    state.SetItemsProcessed(state.iterations() * qint64(texts.size()));
}
} // namespace

BENCHMARK(CLibraryRoundTrip);
BENCHMARK(Normalise);
BENCHMARK_MAIN();
