#pragma once
#include <QStringList>

#include <functional>

class QTextStream;

// The program's command line, for an installer or an IT person:
//   cucivo --backup [--to CARTELLA]   one copy, without a display
//   cucivo --verify FILE              checks a copy against its manifest
//   cucivo --shop-folder CARTELLA     the installed program's shop folder, remembered;
//                                     alone, the program then starts its windows
// Exit status 0 done, 1 failed, 2 a command line that cannot be understood.
namespace CommandLine {
// Whether the arguments ask for something (otherwise the program starts as always).
bool hasCommand(const QStringList &arguments);
// What run() returns when the program is to start its windows after all.
inline constexpr int startProgram = -1;
// Makes a folder the shop folder of this run (created, given its password store);
// false with an Italian message when it cannot be used.
using ShopFolderSetter = std::function<bool(const QString &folder, QString *error)>;
int run(const QStringList &arguments, QTextStream &out, QTextStream &err, const ShopFolderSetter &useShopFolder = {});
}
