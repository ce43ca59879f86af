#include "appointments/Archivio_Scadenze.h"

#include "widgets/ScreenConventions.h"
#include "platform/Navigation.h"

#include <QCloseEvent>

TfrmArchivio_Scadenze::TfrmArchivio_Scadenze(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmArchivio_Scadenze"));
    Screen::applyFormats();
    panContainer = new QWidget(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    panContainer->setFixedSize(994, 692);
    Screen::setupWorking(this, panContainer, caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);
}

void TfrmArchivio_Scadenze::closeEvent(QCloseEvent *e)
{
    // Closing a working area leads back to the launcher, never out of the program.
    Navigation::show(Navigation::Screen::Launcher);
    e->accept();
}
