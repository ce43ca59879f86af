#include "agenda/Agenda.h"

#include "widgets/ScreenConventions.h"
#include "platform/Navigation.h"

#include <QCloseEvent>

TfrmAgenda::TfrmAgenda(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAgenda"));
    Screen::applyFormats();
    panContainer = new QWidget(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    panContainer->setFixedSize(994, 692);
    Screen::setupWorking(this, panContainer, caption);
    Screen::setGradient(this, QColor(0x42, 0x7A, 0xA8), Qt::white);
}

void TfrmAgenda::closeEvent(QCloseEvent *e)
{
    // Closing a working area leads back to the launcher, never out of the program.
    Navigation::show(Navigation::Screen::Launcher);
    e->accept();
}
