#include "agenda/ExpImminenti.h"

#include "widgets/ScreenConventions.h"

TfrmExpImminenti::TfrmExpImminenti(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExpImminenti"));
    Screen::setupCompanion(this, QSize(862, 560), caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);
}
