#include "appointments/Calendario.h"

#include "widgets/ScreenConventions.h"

TfrmCalendario::TfrmCalendario(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCalendario"));
    Screen::setupCompanion(this, QSize(290, 300), caption);
    Screen::centreOn(this, parent);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);
}
