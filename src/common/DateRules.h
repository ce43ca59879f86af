#pragma once
#include <QDate>
#include <QString>

// Date and time texts and the date comparisons the screens share.
namespace DateRules {
// The regional date separator (what stands for "/" in "dd/mm/yyyy") and the long
// time format; "/" and "hh:mm:ss" where the system has no such setting.
QString dateSeparator();
QString longTimeFormat();
void setRegionalOverride(const QString &separator, const QString &longTimeFormat); // tests; empty restores

QString dateText(const QDate &day); // "dd/mm/yyyy" with the regional separator
QDate parseDateText(QStringView text); // invalid QDate when the text is not a valid date
QDate today(); // the clock's date
QString currentTimeText(); // "hh:mm"
QString printStamp(); // "Stampa eseguita in data " + date + " alle ore " + long time

// Expired: the date lies strictly before today. False when the text is no date (check parse first).
bool isExpired(const QDate &day, const QDate &today);
// Imminent: day minus notice days on or before today.
bool isImminent(const QDate &day, int noticeDays, const QDate &today);
bool isSameDay(QStringView dateText, const QDate &chosen); // character for character
bool isSameMonth(QStringView dateText, const QDate &chosen); // characters 4-5 and 7-10
// yyyymmddhhmm from the trimmed date text, hour and minute texts.
QString appointmentSortKey(QStringView dateText, QStringView hour, QStringView minute);
}
