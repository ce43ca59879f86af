#include "agenda/ExpImminenti.h"

#include "common/ScreenConventions.h"

TfrmExpImminenti::TfrmExpImminenti(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExpImminenti"));
    Screen::setupCompanion(this, QSize(862, 560), caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);
}
