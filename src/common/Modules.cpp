#include "common/Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QStringList>

namespace {
QMutex guard;
QString folderOverride;
QHash<QByteArray, QFunctionPointer> found;

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

// The program's own folder first (the build), then its library folder once installed,
// given relative to the program so that a moved installation still finds its modules.
QStringList folders()
{
    if (!folderOverride.isEmpty())
        return {folderOverride};
    const QDir program(programFolder());
    return {program.path(), QDir::cleanPath(program.filePath(QStringLiteral(CUCIVO_MODULE_FOLDER)))};
}
}

QFunctionPointer Modules::function(const char *name, const char *symbol)
{
    const QMutexLocker lock(&guard);
    const QByteArray key = QByteArray(name) + '\0' + symbol;
    if (const auto it = found.constFind(key); it != found.cend())
        return it.value();
    for (const QString &folder : folders()) {
        // An absolute path: the system's library path never decides which file is run.
        QLibrary module(QDir(folder).absoluteFilePath(QString::fromLatin1(name)));
        if (const QFunctionPointer f = module.resolve(symbol)) {
            found.insert(key, f);
            return f;
        }
    }
    return nullptr;
}

void Modules::setFolderOverride(const QString &folder)
{
    const QMutexLocker lock(&guard);
    folderOverride = folder;
    found.clear();
}
