/*
 * Judges whether a name can serve as a bare file name and derives numbered variants of it. Both
 * functions work on the text alone and never look at the disk, so finding a free number is up to
 * the caller.
 */
#include "clients/AttachmentName.h"

#include "common/Text.h"

bool AttachmentName::isBare(QStringView name)
{
    const QString bare = Text::trimmed(name);
    bool onlyDotsAndBlanks = true;
    for (QChar c : bare) {
        const char16_t u = c.unicode();
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph || u == u'/' || u == u'\\' || u == u'"')
            return false;
        if (u != u'.' && u != u' ')
            onlyDotsAndBlanks = false;
    }
    return !bare.isEmpty() && !onlyDotsAndBlanks;
}

QString AttachmentName::numbered(QStringView name, int number, int maxLength)
{
    const QString suffix = QStringLiteral(" (%1)").arg(number);
    const qsizetype dot = name.lastIndexOf(u'.');
    QStringView stem = name;
    QStringView extension;
    // An extension so long that no stem would be left is kept as part of the stem.
    if (dot > 0 && maxLength - suffix.size() - (name.size() - dot) >= 1) {
        stem = name.first(dot);
        extension = name.sliced(dot);
    }
    // "documento.txt" with number 2 and a limit of 10: the suffix and the extension take 4 each,
    // which leaves room for 2, so the result is "do (2).txt".
    const qsizetype room = qMax<qsizetype>(1, maxLength - suffix.size() - extension.size());
    return stem.first(qMin(stem.size(), room)).toString() + suffix + extension.toString();
}
