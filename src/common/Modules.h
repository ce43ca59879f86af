#pragma once
#include <QFunctionPointer>
#include <QString>

// The program's own modules: shared objects that each bring a large library (the password
// hashing, the workbook writer) and are opened at their first use, so that starting the
// program loads none of them. A module lies beside the program in the build and under the
// program's library folder once installed; it stays loaded once opened.
namespace Modules {
// The exported function `symbol` of the module `name` (the file's name without "lib" and
// ".so"), the module opened at the first call. Null when the module cannot be opened or
// lacks the function; a later call tries again.
QFunctionPointer function(const char *name, const char *symbol);

// For tests: modules are looked for in `folder` alone (an empty text: the usual places
// again), and every function found so far is forgotten.
void setFolderOverride(const QString &folder);
}
