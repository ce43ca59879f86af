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
QList<QUrl> openedAddresses;

QString encodedValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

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
        const QString encodedKey = encodedValue(key);
        if (eq < 0)
            query.addQueryItem(encodedKey, QString());
        else
            query.addQueryItem(encodedKey, encodedValue(pair.mid(eq + 1)));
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

// The address is all path, exactly as typed. A path that begins with "//" would read
// as a host, which a mail link has not: there the whole address goes in encoded, so
// the mail program still gets the address as typed instead of nothing opening.
QUrl mailtoUrl(const QString &address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    const QString path = Text::trimmed(address);
    if (path.startsWith(QLatin1String("//")))
        url.setPath(QString::fromLatin1(QUrl::toPercentEncoding(path, "@")), QUrl::TolerantMode);
    else
        url.setPath(path, QUrl::DecodedMode);
    return url;
}

QUrl mailUrl(const QString &text)
{
    const qsizetype mark = text.indexOf(QLatin1Char('?'));
    const QString address = text.mid(7, mark < 0 ? -1 : mark - 7); // after "mailto:"
    return withLiteralQuery(mailtoUrl(address), text);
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
    if (startsWithScheme(target, QLatin1StringView("https://"))
        || startsWithScheme(target, QLatin1StringView("http://")))
        return webUrl(target);
    // Anything else is a document. Only documents, web pages and mail are opened:
    // an unquoted text naming another scheme could launch an arbitrary handler.
    if (quoted || QDir::isAbsolutePath(target))
        return fileUrl(target);
    return QUrl();
}

bool openable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.isEmpty()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http") || scheme == QLatin1String("mailto")
            || scheme == QLatin1String("file"));
}

void toDesktop(const QUrl &url, const QString &asGiven)
{
    if (!openable(url))
        return;
    if (testMode) {
        openedTexts.append(asGiven);
        openedAddresses.append(url);
        return;
    }
    QDesktopServices::openUrl(url); // whatever the desktop does with it is not reported
}

QUrl webAddress(const QString &address, const QList<std::pair<QString, QString>> &query)
{
    QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return QUrl();
    QUrlQuery items;
    for (const auto &[key, value] : query)
        items.addQueryItem(encodedValue(key), encodedValue(value));
    url.setQuery(items);
    return url;
}

QUrl mailAddress(const QString &address)
{
    return mailtoUrl(address);
}

void setTestMode(bool on)
{
    testMode = on;
    clearOpened();
}

QStringList opened()
{
    return openedTexts;
}
QList<QUrl> openedUrls()
{
    return openedAddresses;
}

void clearOpened()
{
    openedTexts.clear();
    openedAddresses.clear();
}
} // namespace Shell
