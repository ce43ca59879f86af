#pragma once
#include <QFunctionPointer>
#include <QString>

// The program's own modules: shared objects that each bring a large library (the database
// server's client, the zip library, the password hashing, the workbook writer, the media
// player) and are opened at their first use, so that starting the program loads none of
// them. Found beside the program, under its library folder once installed, in the build's
// folder of programs, then in the folder they were installed to (a program copied into a
// shop folder); always by absolute path, and never unloaded once opened.
namespace Modules {
// The exported function `symbol` of the module `name` (the file's name without "lib" and
// ".so"), the module opened at the first call. Null when the module cannot be opened or
// lacks the function, with `why` (when given) saying so in Italian; a later call tries
// again.
QFunctionPointer function(const char *name, const char *symbol, QString *why = nullptr);

// For tests: modules are looked for in `folder` alone (an empty text: the usual places
// again), and every function found so far is forgotten.
void setFolderOverride(const QString &folder);
}
