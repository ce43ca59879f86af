#pragma once
#include <QString>
#include <QUrl>

// The one way the program opens documents, web addresses and mail links: the text
// goes to the desktop, which picks the associated application. Callers pass paths
// and mailto links in double quotes, https addresses as they are; an address built
// from parts (Shell::webAddress, Shell::mailAddress) goes as the url itself.
class TMisc
{
public:
    // What the desktop then does is its own business and is not reported; a text it
    // cannot even be asked to open gets notOpenableMessage instead of silence.
    static void Open(const QString &sCommand);
    static void Open(const QUrl &address);

    static const QString notOpenableMessage;
};
