/*
 * Redirects ProgramFolder to a temporary directory for as long as the object lives, and reads,
 * writes and measures files there by name.
 */
#include "TestSupport.h"

#include "archive/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>

TempProgramFolder::TempProgramFolder()
{
    ProgramFolder::setOverride(m_dir.path());
}

TempProgramFolder::~TempProgramFolder()
{
    ProgramFolder::setOverride(QString());
}

QByteArray TempProgramFolder::readFile(const QString &name) const
{
    QFile f(filePath(name));
    // A file that cannot be opened reads like an empty one; fileSize separates missing (-1) from
    // empty (0).
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void TempProgramFolder::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile f(filePath(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

qint64 TempProgramFolder::fileSize(const QString &name) const
{
    QFileInfo fi(filePath(name));
    return fi.exists() ? fi.size() : -1;
}
