/*
 * Passes the day selection, object name and caption to the shared export screen.
 */
#include "agenda/ExpGiornaliere.h"

TfrmExpGiornaliere::TfrmExpGiornaliere(QWidget *parent)
    : AgendaExportScreen(Selection::Day, QStringLiteral("frmExpGiornaliere"), caption, parent)
{
}
