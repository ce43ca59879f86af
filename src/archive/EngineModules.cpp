#include "archive/EngineModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>

namespace EngineModules {

QFunctionPointer resolve(const char *module, const char *symbol, QString &why)
{
    // QLibrary loads once per process; the lock keeps two threads (a copy in the
    // background beside a screen) from racing over the error text.
    static QMutex mutex;
    const QMutexLocker lock(&mutex);
    const QDir program(QCoreApplication::applicationDirPath());
    // The program's own folder, the installed modules' folder beside it, the build's folder
    // of programs for the tests and measures built beside it, and the installed modules
    // for a program copied elsewhere (a shop folder's own copy).
    const QStringList folders{program.path(), program.filePath(QStringLiteral(CUCIVO_MODULES_FOLDER)),
                              program.filePath(QStringLiteral("../bin")), QStringLiteral(CUCIVO_INSTALLED_MODULES)};
    QString error;
    for (const QString &folder : folders) {
        QLibrary library(QDir(folder).filePath(QString::fromLatin1(module)));
        if (const QFunctionPointer found = library.resolve(symbol))
            return found;
        // The reason worth telling is the one of a module that is there but broken.
        if (error.isEmpty() || QFileInfo::exists(QDir(folder).filePath(QStringLiteral("lib%1.so").arg(module))))
            error = library.errorString();
    }
    why = QStringLiteral("il modulo %1 del programma non si carica (%2); reinstallare Cucivo")
              .arg(QString::fromLatin1(module), error);
    return nullptr;
}

}
