/*
 * Keeps documents as plain files in a folder beside the archives, or hands over to the PostgreSQL
 * store when the settings choose that engine. Callers hold a DocumentStore and need not know which
 * they got. In the folder store a name must pass isBareName() before it becomes a path, and
 * failures to read or write are thrown as ArchiveError.
 */
#include "archive/DocumentStore.h"

#include "archive/ArchiveFile.h"
#include "archive/DurableFile.h"
#include "archive/PgStore.h"
#include "archive/ProgramFolder.h"
#include "archive/StoreSettings.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps path() inside the documents folder: "a/b" and ".." are refused, "a..b" passes.
bool isBareName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// The folder of documents beside the archives; its files are never reached through links.
class FolderDocuments final : public DocumentStore
{
public:
    explicit FolderDocuments(const QString &folder)
        : m_folder(folder + QLatin1Char('/') + QString::fromLatin1(documentsFolderName))
    {
    }

    QStringList names() override
    {
        QStringList out;
        const QDir dir(m_folder);
        // No folder means no documents yet, not an error: write() creates it at the first save.
        if (!dir.exists())
            return out;
        for (const QFileInfo &fi :
             dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
            // Links are left out because contains() denies them and read() cannot open them.
            if (!fi.isSymLink() && fi.isFile())
                out << fi.fileName();
        }
        return out;
    }

    bool contains(const QString &name) override
    {
        struct stat st;
        // lstat looks at the link itself, so a link to a regular file counts as absent.
        return isBareName(name) && ::lstat(QFile::encodeName(path(name)).constData(), &st) == 0 && S_ISREG(st.st_mode);
    }

    QByteArray read(const QString &name) override
    {
        if (!isBareName(name))
            throw ArchiveError(ArchiveError::Read, QStringLiteral("no document name %1").arg(name));
        int fd;
        do {
            // O_NOFOLLOW makes a link fail here; O_NONBLOCK stops a FIFO from holding the open.
            fd = ::open(QFile::encodeName(path(name)).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0)
            throw ArchiveError(ArchiveError::Read,
                               path(name) + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno)));
        std::optional<QByteArray> content = DurableFiles::readRegular(fd);
        ::close(fd);
        // Checked only after the close, so this throw leaves no descriptor open.
        if (!content)
            throw ArchiveError(ArchiveError::Read, path(name) + QStringLiteral(": cannot be read"));
        return *content;
    }

    void write(const QString &name, const QByteArray &content) override
    {
        if (!isBareName(name))
            throw ArchiveError(ArchiveError::Write, QStringLiteral("no document name %1").arg(name));
        const QByteArray folder = QFile::encodeName(m_folder);
        // EEXIST is the usual case after the first save. Only the last folder is created; its
        // parent must exist.
        if (::mkdir(folder.constData(), 0777) != 0 && errno != EEXIST)
            throw ArchiveError(ArchiveError::Write,
                               m_folder + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno)));
        DurableFile out(path(name), false);
        // The order matters: commit() is reached only when every byte was taken, so a short write
        // ends in cancelWriting().
        if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit()) {
            // Taken before cancelling, so the message tells of the first failure.
            const QString why = out.errorString();
            out.cancelWriting();
            throw ArchiveError(ArchiveError::Write, path(name) + QStringLiteral(": ") + why);
        }
    }

private:
    QString path(const QString &name) const { return m_folder + QLatin1Char('/') + name; }
    QString m_folder;
};

} // namespace

std::unique_ptr<DocumentStore> openFolderDocuments(const QString &folder)
{
    return std::make_unique<FolderDocuments>(folder);
}

std::unique_ptr<DocumentStore> openDocuments()
{
    const StoreSettings::Choice choice = StoreSettings::read();
    if (choice.engine == StoreSettings::Choice::PostgreSql)
        return PgStore::openDocuments(choice.connection);
    return openFolderDocuments(ProgramFolder::path());
}
