#pragma once
#include <QString>
#include <QStringView>

class QLineEdit;

// A field whose text is stored in an archive shows what will be stored: every
// character that enters it (typed, pasted, dropped, from an input method) passes
// through the archive's best fit at once, so "ü" stays, "ł" becomes "l" and "李"
// becomes "?" while the user looks, not after the save said it was saved.
namespace StoredTextInput {
// Installs the best fit on the field, and shows the start of a text the program
// sets (showStartWhenSet). A validator already on the field keeps deciding which
// texts are allowed; call this after setting it.
void install(QLineEdit *field);
// The text as the archive will give it back (before trimming and the capacity cut).
QString fitted(QStringView text);
}

namespace FieldText {
// A text the program puts into the field (a loaded record, an import, a value
// rewritten on leaving) shows its beginning: the caret goes to its start, where
// QLineEdit would leave it at the end and scroll a long value to its last words.
// What the user types keeps the caret where the typing left it.
void showStartWhenSet(QLineEdit *field);
}
