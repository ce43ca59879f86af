/*
 * Both overloads share one circular scan, which asks for lines one at a time and stops at the
 * first match, so later lines are never built.
 */
#include "common/FindNext.h"

#include "common/Text.h"

FindNextResult findNext(const QStringList &lines, int selection, QStringView findText, QStringView lastKey)
{
    return findNext(
        int(lines.size()), [&lines](int i) { return lines.at(i); }, selection, findText, lastKey);
}

FindNextResult findNext(int count, const std::function<QString(int)> &lineAt, int selection, QStringView findText,
                        QStringView lastKey)
{
    FindNextResult result;
    if (count == 0) {
        result.emptyList = true;
        result.selection = -1;
        result.lastKey = lastKey.toString();
        return result;
    }
    // A selection the list no longer has counts as none.
    int current = (selection < 0 || selection >= count) ? 0 : selection;

    // Not trimmed: a trailing space is part of what the user looks for.
    const QString key = Text::asciiLower(findText);
    const auto passes = [&](int i) { return !key.isEmpty() && Text::asciiLower(lineAt(i)).contains(key); };

    int found = -1;
    int start;
    // lastKey was saved already folded, so retyping the same text in another case continues the
    // search instead of restarting it.
    if (key != lastKey) {
        start = 0;
        if (passes(0))
            found = 0;
    } else {
        start = current;
    }
    int i = start;
    while (found < 0) {
        // Stepping before testing leaves the start line for last: with 5 lines and start 3 the
        // order is 4, 0, 1, 2, 3.
        i = (i + 1) % count;
        if (passes(i))
            found = i;
        if (i == start)
            break;
    }
    if (found >= 0)
        current = found;

    result.selection = current;
    result.lastKey = key;
    return result;
}
