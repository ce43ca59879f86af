#pragma once
#include "appointments/AppointmentCard.h"

#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;

// The date picker of the appointment card: the only way to fill the card's date.
// Given the card's date setter, its hidden lblMemory says "data", where the date goes.
class TfrmCalendario : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Importazione data");

    explicit TfrmCalendario(QWidget *parent = nullptr, SetAppointmentDate setDate = {});

    QLabel *lblMemory;
    QCalendarWidget *calAppuntamenti;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void btnAnnullaClick();
    void btnImportaClick();

private:
    SetAppointmentDate m_setDate;
    QPushButton *btnAnnulla;
    QPushButton *btnImporta;
};
