#pragma once
#include <QStringList>

class QTextStream;

// The program's command line, for an installer or an IT person:
//   cucivo --backup [--to CARTELLA]   one copy, without a display
//   cucivo --verify FILE              checks a copy against its manifest
// Exit status 0 done, 1 failed, 2 a command line that cannot be understood.
namespace CommandLine {
// Whether the arguments ask for something (otherwise the program starts as always).
bool hasCommand(const QStringList &arguments);
int run(const QStringList &arguments, QTextStream &out, QTextStream &err);
}
