#include "appointments/Startup.h"

#include "widgets/ScreenConventions.h"

TfrmStartup::TfrmStartup(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStartup"));
    Screen::setupCompanion(this, QSize(364, 287), caption);
    Screen::centreOn(this, parent);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);
}
