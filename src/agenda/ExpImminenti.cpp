/*
 * Passes the imminent selection, object name and caption to the base screen.
 */
#include "agenda/ExpImminenti.h"

TfrmExpImminenti::TfrmExpImminenti(QWidget *parent)
    : AgendaExportScreen(Selection::Imminent, QStringLiteral("frmExpImminenti"), caption, parent)
{
}
