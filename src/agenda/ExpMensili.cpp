/*
 * Passes the month selection, object name and caption to the base screen.
 */
#include "agenda/ExpMensili.h"

TfrmExpMensili::TfrmExpMensili(QWidget *parent)
    : AgendaExportScreen(Selection::Month, QStringLiteral("frmExpMensili"), caption, parent)
{
}
