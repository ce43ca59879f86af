#pragma once
#include <QString>
#include <QStringView>

namespace AttachmentName {
// Whether a name (trimmed first) can stand for a file inside the attachments folder:
// not empty, not made of dots and blanks only (".", "..", "...", ". ."), no folder
// separator of any system, no control character (C0, DEL or C1) and no line or
// paragraph separator (they would break the line the card stores it on or the
// shell's view of it), and no double quote (the shell gets the path between double
// quotes).
bool isBare(QStringView name);

// The name with " (number)" before its extension ("prova.txt" becomes
// "prova (2).txt"; a name without an extension, or one that starts with its only
// dot, takes it at the end), its stem cut so that the whole holds at most
// `maxLength` characters. For stored names, whose characters are single code units.
QString numbered(QStringView name, int number, int maxLength);
}
