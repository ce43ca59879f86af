#pragma once
#include <QString>

// The one way the program opens documents, web addresses and mail links: the text
// goes to the desktop, which picks the associated application. Callers pass paths
// and mailto links in double quotes, https addresses as they are.
class TMisc
{
public:
    static void Open(const QString &sCommand);
};
