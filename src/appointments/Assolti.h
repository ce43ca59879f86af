/*
 * The summary of appointments whose status is Done; it defines its two titles and leaves the rest
 * to AppointmentSummary.
 */
#pragma once
#include "appointments/AppointmentSummary.h"

class TfrmAssolti : public AppointmentSummary
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Riepilogo impegni assolti");
    static inline const QString reportTitle = QStringLiteral("Riepilogo impegni assolti");

    explicit TfrmAssolti(QWidget *parent = nullptr, LoadAppointment load = {});
};
