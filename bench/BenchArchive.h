#pragma once
// What every benchmark does alike: writing its archive and the reference walk; and
// what the programs that show screens set up alike.
#include "archive/AppointmentRecord.h"
#include "archive/ArchiveFile.h"
#include "archive/ProgramFolder.h"
#include "archive/Record.h"
#include "archive/WalkParts.h"

#include <QApplication>
#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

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

// --runs=N: the most threads a walk or a sort may use (1: every walk on one thread).
inline void applyRuns(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith("--runs="))
            WalkParts::setLimits(QByteArray(argv[i]).mid(7).toInt(), 0);
}

// The benchmarks' folder of archives to keep between runs: --archives=DIR, else none.
inline QString keptFolder(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith("--archives="))
            return QString::fromLocal8Bit(QByteArray(argv[i]).mid(11));
    return QString();
}

// Writes `count` records made by make(i) (a QByteArray of the record's bytes) to
// `path`, in large blocks. A file already holding `count` such records is kept: a kept
// folder (--archives=DIR) is written once, by one benchmark program.
template<typename Make> void write(const QString &path, long long count, Make &&make)
{
    if (QFileInfo(path).size() == count * make(0).size() && count > 0)
        return;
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

// The agenda's mix at scale: one appointment in twenty is imminent (not done, on or
// before `today`, no notice); the others are half past appointments already done and
// half future ones with a short notice. Every field is filled; a benchmark sets its own
// texts over these where its figures need them.
inline Record imminentMix(long long i, const QDate &today)
{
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
    const auto two = [](long long v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    const QString hour = two(8 + i % 10), minute = two(i % 4 * 15);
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
    return r;
}

// The start of a program that shows screens: the offscreen platform, the application,
// the archive's size (--records=N, else `fallbackRecords`), the shop folder, a
// temporary one unless --archives=DIR names one to keep, and the threads of a walk
// (--runs=N); run() runs the benchmarks.
class ScreenProgram
{
public:
    ScreenProgram(int argc, char **argv, long long fallbackRecords)
        : m_app(offscreen(m_qtArgc), argv)
        , records(BenchArchive::records(argc, argv, fallbackRecords))
        , folder(keptFolder(argc, argv).isEmpty() ? m_temporary.path() : keptFolder(argc, argv))
    {
        QDir().mkpath(folder.path());
        ProgramFolder::setOverride(folder.path());
        applyRuns(argc, argv);
    }

    int run(int argc, char **argv)
    {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }

private:
    static int &offscreen(int &argc)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
    int m_qtArgc = 1;
    QApplication m_app;

    QTemporaryDir m_temporary;

public:
    const long long records;
    QDir folder;
};
}
