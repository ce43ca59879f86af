#include "appointments/Scaduti.h"

#include "widgets/ScreenConventions.h"

TfrmScaduti::TfrmScaduti(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmScaduti"));
    Screen::setupCompanion(this, QSize(862, 560), caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);
}
