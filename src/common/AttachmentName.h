#pragma once
#include <QStringView>

namespace AttachmentName {
// Whether a name (trimmed first) can stand for a file inside the attachments folder:
// not empty, not made of dots and blanks only (".", "..", "...", ". ."), no folder
// separator of any system, no control character (it would break the line the card
// stores it on or the shell's view of it) and no double quote (the shell gets the
// path between double quotes).
bool isBare(QStringView name);
}
