#include "platform/Shell.h"

#include "common/Text.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrlQuery>

namespace Shell {
namespace {
bool testMode = false;
QStringList openedTexts;

bool startsWithScheme(const QString &text, QLatin1StringView scheme)
{
    return text.startsWith(scheme, Qt::CaseInsensitive);
}

// Callers build queries by plain joining ("subject=Software Cucivo&body=..."), so
// every key and value is literal text: encode it whole, spaces as %20 and a "+"
// as %2B, so the receiving program decodes exactly what was joined.
QUrlQuery literalQuery(const QString &raw)
{
    QUrlQuery query;
    const QStringList pairs = raw.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? pair : pair.left(eq);
        const QString encodedKey = QString::fromLatin1(QUrl::toPercentEncoding(key));
        if (eq < 0)
            query.addQueryItem(encodedKey, QString());
        else
            query.addQueryItem(encodedKey, QString::fromLatin1(QUrl::toPercentEncoding(pair.mid(eq + 1))));
    }
    return query;
}

// The address part of a mailto or web text, then its query taken to the end of the
// text: a "#" typed into a message or a number belongs to it, it starts no fragment.
QUrl withLiteralQuery(QUrl url, const QString &text)
{
    const qsizetype mark = text.indexOf(QLatin1Char('?'));
    if (mark >= 0 && mark + 1 < text.size()) {
        QUrlQuery query = literalQuery(text.mid(mark + 1));
        if (!query.isEmpty())
            url.setQuery(query);
    }
    return url;
}

QUrl mailUrl(const QString &text)
{
    const qsizetype mark = text.indexOf(QLatin1Char('?'));
    const QString address = text.mid(7, mark < 0 ? -1 : mark - 7); // after "mailto:"
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(Text::trimmed(address), QUrl::DecodedMode);
    return withLiteralQuery(url, text);
}

QUrl webUrl(const QString &text)
{
    const qsizetype mark = text.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return QUrl(text, QUrl::TolerantMode);
    return withLiteralQuery(QUrl(text.left(mark), QUrl::TolerantMode), text);
}

QUrl fileUrl(const QString &path)
{
    if (path.isEmpty())
        return QUrl();
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}
} // namespace

QUrl urlFor(const QString &text)
{
    QString target = Text::trimmed(text);
    const bool quoted = target.size() >= 2 && target.startsWith(QLatin1Char('"')) && target.endsWith(QLatin1Char('"'));
    if (quoted)
        target = Text::trimmed(QStringView(target).mid(1, target.size() - 2));

    if (startsWithScheme(target, QLatin1StringView("mailto:")))
        return mailUrl(target);
    if (startsWithScheme(target, QLatin1StringView("https://")) || startsWithScheme(target, QLatin1StringView("http://")))
        return webUrl(target);
    // Anything else is a document. Only documents, web pages and mail are opened:
    // an unquoted text naming another scheme could launch an arbitrary handler.
    if (quoted || QDir::isAbsolutePath(target))
        return fileUrl(target);
    return QUrl();
}

void open(const QString &text)
{
    if (testMode) {
        openedTexts.append(text);
        return;
    }
    const QUrl url = urlFor(text);
    if (url.isValid() && !url.isEmpty())
        QDesktopServices::openUrl(url); // whatever the desktop does with it is not reported
}

void setTestMode(bool on)
{
    testMode = on;
    openedTexts.clear();
}

QStringList opened() { return openedTexts; }

void clearOpened() { openedTexts.clear(); }
} // namespace Shell
