#include "clients/Questioni.h"

#include "widgets/ScreenConventions.h"

TfrmQuestioni::TfrmQuestioni(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQuestioni"));
    Screen::setupCompanion(this, QSize(862, 560), caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);
}
