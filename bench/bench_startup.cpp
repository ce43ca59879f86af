// Start-up to the painted login window beside a minimal Qt window, in the same run:
// both programs are started in turn, N times each (--records=N, 20 by default), and
// each start is timed from the process's launch to its "painted". Prints the medians
// and their ratio. Both run on the platform given by QT_QPA_PLATFORM (offscreen when
// unset). Build with -DCUCIVO_BUILD_BENCH=ON; run build/bench/bench_startup.
#include "BenchArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Milliseconds from the launch to "painted"; negative when the program never said it.
double timeToPaint(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    QByteArray out;
    while (!out.contains("painted\n")) {
        if (!process.waitForReadyRead(30000))
            return -1;
        out += process.readAllStandardOutput();
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    process.waitForFinished(30000);
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    const long long runs = BenchArchive::records(argc, argv, 20);
    const QDir here(QCoreApplication::applicationDirPath());
    const QString login = here.filePath(QStringLiteral("bench_startup_login"));
    const QString minimal = here.filePath(QStringLiteral("bench_startup_minimal"));
    QTemporaryDir folder;
    // A first start of each, untimed: the disk cache is then the same for both.
    timeToPaint(login, {folder.path()});
    timeToPaint(minimal, {});
    std::vector<double> loginMs, minimalMs, ratios;
    for (long long i = 0; i < runs; ++i) {
        const double m = timeToPaint(minimal, {});
        const double l = timeToPaint(login, {folder.path()});
        if (m <= 0 || l <= 0) {
            std::fprintf(stderr, "a program did not paint\n");
            return 1;
        }
        minimalMs.push_back(m);
        loginMs.push_back(l);
        ratios.push_back(l / m);
    }
    std::printf("runs %lld\nminimal window median %.1f ms\nlogin median %.1f ms\nratio median %.2f\n", runs,
                median(minimalMs), median(loginMs), median(ratios));
    return 0;
}
