#include "agenda/WhatsApp_Message.h"

#include "widgets/ScreenConventions.h"

TfrmWhatsApp_Message::TfrmWhatsApp_Message(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWhatsApp_Message"));
    Screen::setupCompanion(this, QSize(650, 455), caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);
}
