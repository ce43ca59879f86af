#include "appointments/ExpScadenzario.h"

#include "widgets/ScreenConventions.h"

TfrmExpScadenzario::TfrmExpScadenzario(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExpScadenzario"));
    Screen::setupCompanion(this, QSize(862, 560), caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);
}
