#include "clients/ClientAttachments.h"

#include "archive/ClientRecord.h"
#include "archive/DurableFile.h"
#include "archive/ProgramFolder.h"
#include "archive/StoreSettings.h"
#include "clients/AttachmentName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
int storedNameLength()
{
    return ClientRecord::layout().field(ClientRecord::File01).capacity;
}

QString inFolder(const QString &name)
{
    return ClientAttachments::folder() + QLatin1Char('/') + name;
}

// Whether the folder's entry is a plain file with exactly the chosen file's bytes.
bool holdsTheSameBytes(const QFileInfo &there, const QString &chosen)
{
    if (!there.isFile() || there.isSymLink() || there.size() != QFileInfo(chosen).size())
        return false;
    QFile a(there.filePath());
    QFile b(chosen);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false;
    for (;;) {
        const QByteArray x = a.read(1 << 16);
        const QByteArray y = b.read(1 << 16);
        if (x != y)
            return false;
        if (x.isEmpty())
            return a.error() == QFileDevice::NoError && b.error() == QFileDevice::NoError;
    }
}

// The chosen file's bytes. It may be reached through a link, but only a regular file
// is read: a FIFO or a device would hang the read or never end it.
std::optional<QByteArray> readChosen(const QString &source)
{
    const QByteArray path = QFile::encodeName(source);
    int fd;
    do {
        fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> content = DurableFiles::readRegular(fd);
    ::close(fd);
    return content;
}

// The private folder of this run where server documents are written for the desktop
// to open: made by mkdtemp (this user only), removed when the program ends.
QTemporaryDir *openedDocumentsFolder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder || !folder->isValid())
        folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/cucivo-allegati-XXXXXX"));
    return folder->isValid() ? folder.get() : nullptr;
}

// Writes one copy under its own name, in a subfolder of its own, so a document opened
// twice never overwrites a copy a viewer still holds.
std::optional<QString> writePrivateCopy(const QString &name, const QByteArray &content)
{
    static int copies = 0;
    QTemporaryDir *base = openedDocumentsFolder();
    if (!base)
        return std::nullopt;
    const QString sub = base->filePath(QString::number(++copies));
    if (::mkdir(QFile::encodeName(sub).constData(), 0700) != 0)
        return std::nullopt;
    const QString path = sub + QLatin1Char('/') + name;
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return std::nullopt;
    const bool written = out.write(content) == content.size() && out.flush();
    out.close();
    // Read-only: a change saved in the viewer would not reach the attached document.
    if (!written || out.error() != QFileDevice::NoError || !out.setPermissions(QFileDevice::ReadOwner)) {
        QFile::remove(path);
        return std::nullopt;
    }
    return QDir::toNativeSeparators(path);
}
} // namespace

QString ClientAttachments::folder()
{
    return ProgramFolder::filePath(folderName.toString());
}

QString ClientAttachments::storedName(QStringView fileName)
{
    Record record(ClientRecord::layout());
    record.setText(ClientRecord::File01, fileName);
    return record.text(ClientRecord::File01);
}

bool ClientAttachments::isBareName(QStringView name)
{
    return AttachmentName::isBare(name);
}

QString ClientAttachments::nativePath(const QString &name)
{
    return ProgramFolder::nativeFilePath(folderName.toString() + QLatin1Char('/') + name);
}

namespace ClientAttachments {

Documents::Documents()
{
    if (StoreSettings::read().engine == StoreSettings::Choice::PostgreSql)
        m_server = openDocuments();
}

Documents::~Documents() = default;

bool Documents::makeFolder()
{
    return m_server || QDir().mkpath(folder());
}

bool Documents::exists(const QString &name)
{
    if (m_server)
        return m_server->contains(name);
    return QFileInfo::exists(inFolder(name));
}

bool Documents::copyInto(const QString &source, const QString &name)
{
    if (!m_server)
        return DurableFiles::copyInto(source, folder(), name);
    const std::optional<QByteArray> content = readChosen(source);
    if (!content)
        return false;
    m_server->write(name, *content);
    return true;
}

std::optional<QString> Documents::copyUnderFreeName(const QString &source, const QString &storedName)
{
    QString name = storedName;
    if (m_server) {
        const std::optional<QByteArray> content = readChosen(source);
        if (!content)
            return std::nullopt;
        for (int number = 2;; ++number) {
            if (!m_server->contains(name)) {
                m_server->write(name, *content);
                return name;
            }
            if (m_server->read(name) == *content)
                return name;
            name = AttachmentName::numbered(storedName, number, storedNameLength());
        }
    }
    for (int number = 2;; ++number) {
        const QFileInfo there(inFolder(name));
        if (!there.exists() && !there.isSymLink()) {
            if (!copyInto(source, name))
                return std::nullopt;
            return name;
        }
        if (holdsTheSameBytes(there, source))
            return name;
        name = AttachmentName::numbered(storedName, number, storedNameLength());
    }
}

Openable Documents::toOpen(const QString &name)
{
    if (!m_server)
        return {Openable::Ready, nativePath(name)};
    if (!m_server->contains(name))
        return {Openable::Missing, QString()};
    const std::optional<QString> copy = writePrivateCopy(name, m_server->read(name));
    if (!copy)
        return {Openable::NoCopy, QString()};
    return {Openable::Ready, *copy};
}

} // namespace ClientAttachments
