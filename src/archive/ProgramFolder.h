#pragma once
#include <QString>

// The folder of the program's own executable, where every file of the shop lives.
// Tests point it at a temporary folder.
namespace ProgramFolder {
QString path();                          // without a trailing separator
QString filePath(const QString &name);   // path() + "/" + name
QString nativeFilePath(const QString &name); // the same with the system's separators
void setOverride(const QString &path);   // tests only; empty restores the real folder
}
