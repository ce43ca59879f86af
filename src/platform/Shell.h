#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

// Hands a document path, an https address or a mailto link to the desktop, which
// opens it with the associated application. Never builds a command line.
namespace Shell {
// The URL for a text as the program's callers pass it: a path in double quotes
// becomes a file URL; https and mailto texts are parsed, their query values
// percent-encoded so the receiving program gets exactly the intended text.
QUrl urlFor(const QString &text);
void open(const QString &text);

void setTestMode(bool on);   // tests: texts are recorded, nothing is opened
QStringList opened();
void clearOpened();
}
