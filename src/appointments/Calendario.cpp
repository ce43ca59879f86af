/*
 * Shows a small calendar and hands the chosen day, as text, to the setter received at
 * construction. Importa calls the setter and then accepts the dialog; Annulla rejects it without
 * calling the setter. The dialog never touches the card directly, so it also works without a
 * setter, and Importa then only closes it.
 */
#include "appointments/Calendario.h"

#include "common/DateRules.h"
#include "widgets/ItalianFormats.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>

TfrmCalendario::TfrmCalendario(QWidget *parent, SetAppointmentDate setDate)
    : QDialog(parent)
    , m_setDate(std::move(setDate))
{
    setObjectName(QStringLiteral("frmCalendario"));
    Screen::applyFormats();
    Screen::setupCompanion(this, QSize(290, 300), caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);

    auto *lblTitolo = new QLabel(QStringLiteral("Importare una data:"), this);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    lblTitolo->setGeometry(10, 8, 270, 22);
    QFont f = Screen::font(10, true);
    lblTitolo->setFont(f);

    calAppuntamenti = new QCalendarWidget(this);
    calAppuntamenti->setObjectName(QStringLiteral("calAppuntamenti"));
    calAppuntamenti->setGeometry(10, 34, 270, 210);
    calAppuntamenti->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    calAppuntamenti->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Today is selected once, at construction. Showing the window again does not reset it, so a
    // reused picker keeps the last day selected.
    calAppuntamenti->setSelectedDate(DateRules::today());

    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    btnAnnulla->setGeometry(10, 256, 110, 32);
    btnImporta = new QPushButton(QStringLiteral("Importa"), this);
    btnImporta->setObjectName(QStringLiteral("btnImporta"));
    btnImporta->setGeometry(170, 256, 110, 32);
    btnImporta->setDefault(true);

    lblMemory = new QLabel(this);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->hide();
    // The parameter was moved from in the initializer list, so the member is the one to test.
    if (m_setDate)
        lblMemory->setText(QStringLiteral("data"));

    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmCalendario::btnAnnullaClick);
    connect(btnImporta, &QPushButton::clicked, this, &TfrmCalendario::btnImportaClick);
    Screen::centreOn(this, parent);
}

void TfrmCalendario::showEvent(QShowEvent *event)
{
    Screen::centreOn(this, parentWidget());
    QDialog::showEvent(event);
}

void TfrmCalendario::btnAnnullaClick()
{
    reject();
}

void TfrmCalendario::btnImportaClick()
{
    // The setter runs before accept(), so the date is already delivered when the dialog reports
    // its result.
    if (m_setDate)
        m_setDate(DateRules::dateText(calAppuntamenti->selectedDate()));
    accept();
}
