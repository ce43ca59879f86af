#pragma once
#include "appointments/CardPrint.h"

// Shows the appointment card as it stands in the print preview.
class TfrmStartup : public AppointmentPrintWindow
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Anteprima di stampa");

    explicit TfrmStartup(QWidget *parent = nullptr, ShownAppointment card = {});

protected:
    void output() override;
};
