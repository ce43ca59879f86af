#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

#include <utility>

// The seam under TMisc::Open (widgets/OpenURL.h), the one way the program opens a
// document path, an https address or a mailto link: the desktop opens it with the
// associated application. Never builds a command line.
namespace Shell {
// The URL for a text as the program's callers pass it: a path in double quotes
// becomes a file URL; https and mailto texts are parsed, their query values
// percent-encoded so the receiving program gets exactly the intended text.
QUrl urlFor(const QString &text);
// Whether the desktop may be asked to open it: a document, a web page or mail; never
// another scheme, a relative name or an address that is no URL.
bool openable(const QUrl &url);

// Addresses the program builds from parts, so that no part can change another:
// each query value goes in exactly as given ("+" as %2B, blanks as %20, "&", "#",
// "?" and "'" encoded), and a mail address is all path (one that begins with "//"
// is written encoded, so it is still a valid address).
QUrl webAddress(const QString &address, const QList<std::pair<QString, QString>> &query);
QUrl mailAddress(const QString &address);

// Asks the desktop to open an openable url, or records it in test mode; `asGiven` is
// the text the caller passed. Only TMisc::Open calls it.
void toDesktop(const QUrl &url, const QString &asGiven);

void setTestMode(bool on); // tests: texts are recorded, nothing is opened
QStringList opened(); // texts as given; a built address as its encoded form
QList<QUrl> openedUrls(); // what would have reached the desktop, for texts and addresses alike
void clearOpened();
}
