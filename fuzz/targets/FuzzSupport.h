#pragma once
// What every fuzz target shares: a program folder of its own for the whole run,
// and a check that stops the run with a message (libFuzzer then saves the input).
#include "archive/ProgramFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace Fuzz {

inline QString folder()
{
    // In memory where the system has it: the targets write a file per input, and a
    // disk's syncs would set the pace.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/cucivo-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/cucivo-fuzz-XXXXXX"));
    static const QString path = [] {
        ProgramFolder::setOverride(dir.path());
        return dir.path();
    }();
    return path;
}

inline void writeFile(const QString &name, const char *data, size_t size)
{
    QFile f(folder() + QLatin1Char('/') + name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data, qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "cannot write the input file\n");
        std::abort();
    }
}

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                        \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

// The input as UTF-16 code units, lone surrogates and all.
inline QString utf16(const uint8_t *data, size_t size)
{
    QString s(qsizetype(size / 2), Qt::Uninitialized);
    for (size_t i = 0; i + 1 < size; i += 2)
        s[qsizetype(i / 2)] = QChar(char16_t(data[i] | (data[i + 1] << 8)));
    return s;
}

} // namespace Fuzz
