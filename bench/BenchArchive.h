#pragma once
// What every benchmark does alike: writing its archive and the reference walk.
#include "archive/ArchiveFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

namespace BenchArchive {
// The benchmarks' own argument: --records=N (the archive's size), else `fallback`.
inline long long records(int argc, char **argv, long long fallback)
{
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith("--records="))
            return QByteArray(argv[i]).mid(10).toLongLong();
    return fallback;
}

// Writes `count` records made by make(i) (a QByteArray of the record's bytes) to
// `path`, in large blocks.
template<typename Make>
void write(const QString &path, long long count, Make &&make)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray block;
    for (long long i = 0; i < count; ++i) {
        block += make(i);
        if (block.size() > (8 << 20)) {
            f.write(block);
            block.clear();
        }
    }
    f.write(block);
}

// The reference of the fills: the walk of an archive, record by record, nothing decoded.
inline void plainWalk(benchmark::State &state, const QString &fileName, int recordSize)
{
    for (auto _ : state) {
        ArchiveFile f(fileName, recordSize);
        QByteArray record;
        long long n = 0;
        while (f.readNext(record))
            ++n;
        f.close();
        benchmark::DoNotOptimize(n);
    }
}
}
