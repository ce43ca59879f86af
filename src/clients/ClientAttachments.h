#pragma once
#include "archive/ArchiveFile.h"
#include "archive/DocumentStore.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

// The file work behind a client's three attached documents, named on the card by
// their bare file names. With the file engine every document is a file of the shared
// folder Documenti_Allegati in the program folder, copied there through a temporary
// file that replaces the destination only once complete, never through a link. With
// the PostgreSQL engine the documents are rows of the server's documents table, so
// every location of the shop opens the same document.
namespace ClientAttachments {
inline constexpr QStringView folderName = u"Documenti_Allegati";
QString folder(); // the folder's full path

// The name exactly as the card stores it and gives it back (best fit, cut to the
// field): the copy in the folder carries this name, so "Apri" always finds it.
QString storedName(QStringView fileName);
// A stored name is only ever a bare file name inside the folder (AttachmentName::isBare).
bool isBareName(QStringView name);

// The document's full path in the folder with the system's separators, for the shell.
QString nativePath(const QString &name);

// What "Apri" hands to the desktop.
struct Openable {
    enum Outcome {
        Ready, // `path` is the document to open
        Missing, // the server holds no document of that name
        NoCopy, // the private copy for the desktop could not be written
    } outcome = Ready;
    QString path; // native separators
};

// The shop's documents for one user action, with the engine its settings name.
// Every failure of the server is an ArchiveError: Open when it cannot be reached or
// refuses the login (also when the settings cannot be read), else Read or Write.
class Documents
{
public:
    Documents();
    Documents(const Documents &) = delete;
    Documents &operator=(const Documents &) = delete;
    ~Documents();

    bool onServer() const { return bool(m_server); }

    bool makeFolder(); // false when the folder cannot be created; nothing to make on a server
    bool exists(const QString &name); // a document of that name is kept
    // Keeps the chosen file's bytes under `name`, replacing a document of that name
    // whole. False when the chosen file cannot be read or, in the folder, the copy
    // cannot be written.
    bool copyInto(const QString &source, const QString &name);
    // The stored name differs from the file's own (the code page lacked some of its
    // characters, or it was too long): a document of that name is another one, so it
    // is never replaced. The copy goes under the first free numbered name
    // ("prova (2).txt"), or takes the name of a copy of this very document already
    // kept. The name used, or nothing when the copy failed.
    std::optional<QString> copyUnderFreeName(const QString &source, const QString &storedName);

    // In the folder: the document's own path, whether or not it is there (the shell
    // says so). On the server: a private temporary copy of the document, readable by
    // this user only and removed when the program ends; a copy the user edits is not
    // the attached document.
    Openable toOpen(const QString &name);

private:
    std::unique_ptr<DocumentStore> m_server; // null: the folder
};
}
