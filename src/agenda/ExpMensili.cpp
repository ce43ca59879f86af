#include "agenda/ExpMensili.h"

#include "widgets/ScreenConventions.h"

TfrmExpMensili::TfrmExpMensili(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExpMensili"));
    Screen::setupCompanion(this, QSize(862, 560), caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);
}
