#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

#include <utility>

// Hands a document path, an https address or a mailto link to the desktop, which
// opens it with the associated application. Never builds a command line.
namespace Shell {
// The URL for a text as the program's callers pass it: a path in double quotes
// becomes a file URL; https and mailto texts are parsed, their query values
// percent-encoded so the receiving program gets exactly the intended text.
QUrl urlFor(const QString &text);
// False, and nothing asked of the desktop, when the text names nothing it can be
// asked to open (another scheme, a relative name, an address that is no URL).
bool open(const QString &text);

// Addresses the program builds from parts, so that no part can change another:
// each query value goes in exactly as given ("+" as %2B, blanks as %20, "&", "#",
// "?" and "'" encoded), and a mail address is all path (one that begins with "//"
// is written encoded, so it is still a valid address).
QUrl webAddress(const QString &address, const QList<std::pair<QString, QString>> &query);
QUrl mailAddress(const QString &address);
bool open(const QUrl &url);

void setTestMode(bool on);   // tests: texts are recorded, nothing is opened
QStringList opened();       // texts as given; a built address as its encoded form
QList<QUrl> openedUrls();   // what would have reached the desktop, for texts and addresses alike
void clearOpened();
}
