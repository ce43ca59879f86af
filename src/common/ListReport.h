#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// The "Riepilogo dati" list report: a title band, every line of a list in one block of
// monospaced text that continues on following pages, and a footer with the print date.
// Printed through the print dialog (never previewed); a PDF file where no printer exists.
namespace ListReport {
void print(QWidget *parent, const QString &title, const QStringList &lines);
}
