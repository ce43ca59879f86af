#include "archive/Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QStringList>

namespace {
// Two threads (a copy in the background beside a screen) never race over the table.
QMutex guard;
QString folderOverride;
QHash<QByteArray, QFunctionPointer> found;

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

// Relative to the program first, so that a moved installation still finds its modules.
QStringList folders()
{
    if (!folderOverride.isEmpty())
        return {folderOverride};
    const QDir program(programFolder());
    return {program.path(), QDir::cleanPath(program.filePath(QStringLiteral(CUCIVO_MODULE_FOLDER))),
            QDir::cleanPath(program.filePath(QStringLiteral("../bin"))), QStringLiteral(CUCIVO_INSTALLED_MODULES)};
}
}

QFunctionPointer Modules::function(const char *name, const char *symbol, QString *why)
{
    const QMutexLocker lock(&guard);
    const QByteArray key = QByteArray(name) + '\0' + symbol;
    if (const auto it = found.constFind(key); it != found.cend())
        return it.value();
    QString error;
    for (const QString &folder : folders()) {
        // An absolute path: the system's library path never decides which file is run.
        QLibrary module(QDir(folder).absoluteFilePath(QString::fromLatin1(name)));
        if (const QFunctionPointer f = module.resolve(symbol)) {
            found.insert(key, f);
            return f;
        }
        // The reason worth telling is the one of a module that is there but broken.
        if (error.isEmpty() || QFileInfo::exists(QDir(folder).filePath(QStringLiteral("lib%1.so").arg(name))))
            error = module.errorString();
    }
    if (why)
        *why = QStringLiteral("il modulo %1 del programma non si carica (%2); reinstallare Cucivo")
                   .arg(QString::fromLatin1(name), error);
    return nullptr;
}

void Modules::setFolderOverride(const QString &folder)
{
    const QMutexLocker lock(&guard);
    folderOverride = folder;
    found.clear();
}
