#pragma once
#include <QString>

class QWidget;

// The shop folder of an installed program: made ready at the start, chosen by the user
// at the first start.
namespace ShopFolder {
// Makes `folder` the shop folder of this run: it must be a writable folder; a folder
// without a password store gets the first-access one (the installation's template,
// else one written now). A missing folder is created only when `create` is true (the
// user names it now): a remembered folder that is gone may be a network share not
// mounted, and a new empty folder in its place would split the shop's data. False with
// an Italian `error` when the folder cannot be used; then the shop folder is left as it was.
bool prepare(const QString &folder, QString *error, bool create = true);

// At the start of the windows: the staged program's own folder is used as it is; an
// installed program uses the folder chosen before, or asks for one (the first start).
// False when the user gave up (the program then ends).
bool settle(QWidget *parent = nullptr);

// Asks which folder to use, proposing `proposed`: a folder of this computer or a shared
// one on the network. Returns the prepared folder, empty when the user gave up.
QString choose(const QString &proposed, QWidget *parent = nullptr);
}
