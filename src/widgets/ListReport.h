#pragma once
#include "widgets/Report.h"

#include <QString>
#include <QStringList>

class QWidget;

// The "Riepilogo dati" list report: a title band, every line of a list in one block of
// monospaced text that continues on following pages, and a footer with the print date.
// Printed through the print dialog (never previewed); a PDF file where no printer exists.
namespace ListReport {
// Height of one list line in the 8 pt monospaced text, in the engine's pixels.
inline constexpr double linePx = 12.822;
// The band is this much taller than its text.
inline constexpr double bandExtraPx = 10;

// The template as designed (A4 landscape, title, data band, footer).
ReportTemplate createTemplate();
// Puts the title and the lines in, and sizes the text and its band to the lines.
void fill(ReportTemplate &report, const QString &title, const QStringList &lines);

void print(QWidget *parent, const QString &title, const QStringList &lines);
}
