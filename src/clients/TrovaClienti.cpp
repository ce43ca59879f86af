#include "clients/TrovaClienti.h"

#include "widgets/ScreenConventions.h"

TfrmTrovaClienti::TfrmTrovaClienti(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTrovaClienti"));
    Screen::setupCompanion(this, QSize(862, 560), caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);
}

TfrmTrovaClienti::TfrmTrovaClienti(QWidget *caller, const QString &mode, Navigation::ClientChosen chosen)
    : TfrmTrovaClienti(caller)
{
    m_mode = mode;
    m_chosen = std::move(chosen);
}
