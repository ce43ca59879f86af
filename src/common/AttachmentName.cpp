/*
 * Checks a file name in one pass over its trimmed characters: "a.b" passes, while ". ." is refused
 * because no other character turns up.
 */
#include "common/AttachmentName.h"

#include "common/Text.h"

bool AttachmentName::isBare(QStringView name)
{
    const QString bare = Text::trimmed(name);
    bool onlyDotsAndBlanks = true;
    for (QChar c : bare) {
        const char16_t u = c.unicode();
        if (u < 32 || u == 127 || u == u'/' || u == u'\\' || u == u'"')
            return false;
        if (u != u'.' && u != u' ')
            onlyDotsAndBlanks = false;
    }
    return !bare.isEmpty() && !onlyDotsAndBlanks;
}
