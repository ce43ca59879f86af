#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

// The attached documents of the shop, by bare file name, whatever keeps them: the folder
// "Documenti_Allegati" of the shop folder, or a table on the database server, so that
// another location opens the same document. Every failure is an ArchiveError.
class DocumentStore
{
public:
    virtual ~DocumentStore() = default;
    virtual QStringList names() = 0; // sorted
    virtual bool contains(const QString &name) = 0;
    virtual QByteArray read(const QString &name) = 0; // the whole content; Read when missing
    // Stores the content whole under the name, replacing a document of that name; on a
    // failure the old one (or none) stays.
    virtual void write(const QString &name, const QByteArray &content) = 0;
};

inline constexpr const char *documentsFolderName = "Documenti_Allegati";

// The documents of the shop, with the engine its settings name. Throws ArchiveError.
std::unique_ptr<DocumentStore> openDocuments();
// The folder engine over `folder` (its "Documenti_Allegati" inside), whatever the settings.
std::unique_ptr<DocumentStore> openFolderDocuments(const QString &folder);
