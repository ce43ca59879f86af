#pragma once
#include <QString>

#include <functional>

// The program's modules that carry a heavy library of their own (the database server's
// client, the zip library): loaded at their first use, so a start of the program that
// needs neither maps neither. Beside the program in the build, under the library folder
// once installed; never unloaded.
namespace EngineModules {
// The function `symbol` of the module `module` (e.g. "cucivo_zip"), or null with `why`
// saying, in Italian, that the module is missing or broken.
QFunctionPointer resolve(const char *module, const char *symbol, QString &why);
}
