#pragma once
#include "appointments/CardPrint.h"

// Prints the appointment card as it stands.
class TfrmStampaScadenza : public AppointmentPrintWindow
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Stampa scheda");

    explicit TfrmStampaScadenza(QWidget *parent = nullptr, ShownAppointment card = {});

protected:
    void output() override;
};
