#include "archive/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString overridePath;
}

QString ProgramFolder::path()
{
    if (!overridePath.isEmpty())
        return overridePath;
    return QCoreApplication::applicationDirPath();
}

QString ProgramFolder::filePath(const QString &name)
{
    return path() + QLatin1Char('/') + name;
}

QString ProgramFolder::nativeFilePath(const QString &name)
{
    return QDir::toNativeSeparators(filePath(name));
}

void ProgramFolder::setOverride(const QString &path)
{
    overridePath = path;
}
