/*
 * Writes and reads the date and time texts of the screens and compares dates. The separator and
 * long time format come from the system locale on first use and are then kept, unless an override
 * is set, which is looked at on each call. Some comparisons take QDate values; others read fixed
 * character positions and so depend on the two-digit day and month and the one-character separator
 * that dateText normally writes.
 */
#include "common/DateRules.h"

#include "common/Text.h"
#include "common/Clock.h"

#include <QLocale>

namespace {
QString separatorOverride;
QString timeFormatOverride;

QString regionalSeparator()
{
    // The first character of the short date format that is not a date letter.
    const QString f = QLocale::system().dateFormat(QLocale::ShortFormat);
    for (QChar c : f)
        if (!c.isLetter() && c != u'\'' && !c.isSpace())
            return QString(c);
    return QStringLiteral("/");
}

QString regionalLongTime()
{
    // Qt's long format carries a time zone ("t"); the stamp shows only hours to seconds.
    QString f = QLocale::system().timeFormat(QLocale::LongFormat);
    f.remove(u't');
    f = f.trimmed();
    // A format without hours or minutes is replaced whole. Only the hour is matched in either
    // case, since a capital M is not a minute in Qt's formats.
    if (!f.contains(u'h', Qt::CaseInsensitive) || !f.contains(u'm'))
        return QStringLiteral("hh:mm:ss");
    return f;
}

QString two(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return true;
}
} // namespace

QString DateRules::dateSeparator()
{
    if (!separatorOverride.isEmpty())
        return separatorOverride;
    static const QString s = regionalSeparator();
    return s;
}

QString DateRules::longTimeFormat()
{
    if (!timeFormatOverride.isEmpty())
        return timeFormatOverride;
    static const QString f = regionalLongTime();
    return f;
}

void DateRules::setRegionalOverride(const QString &separator, const QString &longTimeFormat)
{
    separatorOverride = separator;
    timeFormatOverride = longTimeFormat;
}

QString DateRules::dateText(const QDate &day)
{
    const QString sep = dateSeparator();
    return two(day.day()) + sep + two(day.month()) + sep
        + QStringLiteral("%1").arg(day.year(), 4, 10, QLatin1Char('0'));
}

QDate DateRules::parseDateText(QStringView input)
{
    // Day, month, year in that order, split by the regional separator. Day and month
    // may have one or two digits; a two-digit year falls in the century around today.
    const QString text = Text::trimmed(input);
    const QStringList parts = text.split(dateSeparator());
    if (parts.size() != 3)
        return QDate();
    // An empty part fails allDigits, and four digits at most keep toInt within range.
    for (const QString &p : parts)
        if (!allDigits(p) || p.size() > 4)
            return QDate();
    if (parts[0].size() > 2 || parts[1].size() > 2)
        return QDate();
    int year = parts[2].toInt();
    if (parts[2].size() <= 2) {
        const int now = Clock::today().year();
        // With today in 2025, "70" gives 2070 and stays, while "80" gives 2080, past 2075, and
        // becomes 1980. In 2060, "05" gives 2005, before 2010, and becomes 2105.
        year += (now / 100) * 100;
        if (year > now + 50)
            year -= 100;
        else if (year < now - 50)
            year += 100;
    }
    return QDate(year, parts[1].toInt(), parts[0].toInt()); // invalid when the day does not exist
}

QDate DateRules::today()
{
    return Clock::today();
}

QString DateRules::currentTimeText()
{
    const QTime t = Clock::now().time();
    return two(t.hour()) + QStringLiteral(":") + two(t.minute());
}

QString DateRules::printStamp()
{
    // The clock is read once, so date and time belong to the same moment even around midnight.
    const QDateTime now = Clock::now();
    return QStringLiteral("Stampa eseguita in data ") + dateText(now.date()) + QStringLiteral(" alle ore ")
        + QLocale::c().toString(now.time(), longTimeFormat());
}

bool DateRules::isExpired(const QDate &day, const QDate &today)
{
    return day.isValid() && day < today;
}

bool DateRules::isImminent(const QDate &day, int noticeDays, const QDate &today)
{
    // With 7 days' notice on 10 March, 17 March is imminent and 18 March is not. Days already past
    // pass the test too.
    return day.isValid() && day.addDays(-qint64(noticeDays)) <= today;
}

bool DateRules::isSameDay(QStringView text, const QDate &chosen)
{
    return text == dateText(chosen);
}

bool DateRules::isSameMonth(QStringView text, const QDate &chosen)
{
    const QString c = dateText(chosen);
    if (text.size() < 10)
        return false;
    // In "05/03/2025" these are "03" and "2025". The separators are not compared, unlike in
    // isSameDay.
    return text.mid(3, 2) == QStringView(c).mid(3, 2) && text.mid(6, 4) == QStringView(c).mid(6, 4);
}

QString DateRules::appointmentSortKey(QStringView dateText, QStringView hour, QStringView minute)
{
    const QString d = Text::trimmed(dateText);
    // "05/03/2025", "09" and "30" give "202503050930". Text order follows time order only with
    // two-digit hours and minutes, as nothing is padded here.
    return d.mid(6, 4) + d.mid(3, 2) + d.mid(0, 2) + Text::trimmed(hour) + Text::trimmed(minute);
}
