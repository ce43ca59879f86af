#include "clients/ClientAttachments.h"

#include "archive/ClientRecord.h"
#include "archive/DurableFile.h"
#include "archive/ProgramFolder.h"
#include "clients/AttachmentName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

bool ClientAttachments::makeFolder()
{
    return QDir().mkpath(folder());
}

bool ClientAttachments::exists(const QString &name)
{
    return QFileInfo::exists(inFolder(name));
}

bool ClientAttachments::copyInto(const QString &source, const QString &name)
{
    return DurableFiles::copyInto(source, folder(), name);
}

std::optional<QString> ClientAttachments::copyUnderFreeName(const QString &source, const QString &storedName)
{
    QString name = storedName;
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

QString ClientAttachments::nativePath(const QString &name)
{
    return ProgramFolder::nativeFilePath(folderName.toString() + QLatin1Char('/') + name);
}
