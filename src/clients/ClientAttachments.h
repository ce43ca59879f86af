#pragma once
#include <QString>
#include <QStringView>

#include <optional>

// The file work behind a client's three attached documents: every document is a file
// of the shared folder Documenti_Allegati in the program folder, named on the card by
// its bare file name. Copies are made through a temporary file that replaces the
// destination only once complete, never through a link.
namespace ClientAttachments {
inline constexpr QStringView folderName = u"Documenti_Allegati";
QString folder(); // the folder's full path

// The name exactly as the card stores it and gives it back (best fit, cut to the
// field): the copy in the folder carries this name, so "Apri" always finds it.
QString storedName(QStringView fileName);
// A stored name is only ever a bare file name inside the folder (AttachmentName::isBare).
bool isBareName(QStringView name);

bool makeFolder();                      // false when it cannot be created
bool exists(const QString &name);       // a file of that name is in the folder
bool copyInto(const QString &source, const QString &name);
// The stored name differs from the file's own (the code page lacked some of its
// characters, or it was too long): a file of that name in the folder is another
// document, so it is never replaced. The copy goes under the first free numbered
// name ("prova (2).txt"), or takes the name of a copy of this very document already
// in the folder. The name used, or nothing when the copy failed.
std::optional<QString> copyUnderFreeName(const QString &source, const QString &storedName);

// The document's full path with the system's separators, for the shell.
QString nativePath(const QString &name);
}
