/*
 * Resolves two folders at run time: the one the program's own files are read from and the one the
 * shop's files live in. Plain file-level strings hold the overrides and the folder in use for this
 * run, with no lock around them; an empty one counts as not set. path() tries the test override,
 * then this run's folder, then what place() decides, while programFilesPath() skips the shop's
 * choice and asks isInstalled(). Results are worked out again at each call.
 */
#include "archive/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace {
QString overridePath;
QString programOverride;
QString settingsOverride;
QString usedShopFolder;
const QString folderKey = QStringLiteral("Bottega/Cartella");

QString executableFolder()
{
    return programOverride.isEmpty() ? QCoreApplication::applicationDirPath() : programOverride;
}

QString installedFilesFolder()
{
    return QDir::cleanPath(executableFolder() + QStringLiteral("/../share/cucivo"));
}

std::unique_ptr<QSettings> settings()
{
    // The settings object is built anew for each read or write, so a changed override counts from
    // the next call.
    if (!settingsOverride.isEmpty())
        return std::make_unique<QSettings>(settingsOverride, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Cucivo"),
                                       QStringLiteral("Cucivo"));
}
}

bool ProgramFolder::isInstalled()
{
    const QFileInfo folder(executableFolder());
    // Both tests are needed: a folder called bin without ../share/cucivo beside it still counts as
    // not installed. For /opt/x/bin the second folder is /opt/x/share/cucivo.
    return folder.fileName() == QLatin1String("bin") && QFileInfo(installedFilesFolder()).isDir();
}

ProgramFolder::Place ProgramFolder::place()
{
    // A copied program in a read-only folder falls through, and is then treated like an installed
    // one that needs a chosen folder.
    if (!isInstalled() && QFileInfo(executableFolder()).isWritable())
        return Place::ProgramFolder;
    return chosenFolder().isEmpty() ? Place::NotChosen : Place::Chosen;
}

QString ProgramFolder::path()
{
    if (!overridePath.isEmpty())
        return overridePath;
    // Tested before place(), so the folder taken for this run wins even over a writable program
    // folder.
    if (!usedShopFolder.isEmpty())
        return usedShopFolder;
    switch (place()) {
    case Place::ProgramFolder:
        return executableFolder();
    case Place::Chosen:
        return chosenFolder();
    case Place::NotChosen:
        break;
    }
    // Never the installed program's folder, even before the first start has asked.
    return defaultShopFolder();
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

QString ProgramFolder::programFilesPath()
{
    if (!overridePath.isEmpty())
        return overridePath;
    return isInstalled() ? installedFilesFolder() : executableFolder();
}

QString ProgramFolder::programFilePath(const QString &name)
{
    return programFilesPath() + QLatin1Char('/') + name;
}

QString ProgramFolder::nativeProgramFilePath(const QString &name)
{
    return QDir::toNativeSeparators(programFilePath(name));
}

QString ProgramFolder::chosenFolder()
{
    const QString chosen = settings()->value(folderKey).toString();
    return chosen.isEmpty() ? QString() : QDir::cleanPath(chosen);
}

bool ProgramFolder::setChosenFolder(const QString &folder)
{
    auto s = settings();
    s->setValue(folderKey, QDir::cleanPath(folder));
    // setValue() only changes the value in memory; sync() writes it out now, so that status() can
    // report a failed write.
    s->sync();
    return s->status() == QSettings::NoError;
}

QString ProgramFolder::defaultShopFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location may be reported without existing on disk, hence the directory test as
    // well.
    if (base.isEmpty() || !QFileInfo(base).isDir())
        base = QDir::homePath();
    return QDir::cleanPath(base + QStringLiteral("/Cucivo"));
}

void ProgramFolder::useShopFolder(const QString &folder)
{
    usedShopFolder = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

void ProgramFolder::setProgramFolderOverride(const QString &folder)
{
    programOverride = folder;
}

void ProgramFolder::setSettingsOverride(const QString &file)
{
    settingsOverride = file;
}
