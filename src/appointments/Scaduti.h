/*
 * Declares a variant of AppointmentSummary that adds only two titles and a constructor; the
 * caption differs from the report title by its leading space.
 */
#pragma once
#include "appointments/AppointmentSummary.h"

class TfrmScaduti : public AppointmentSummary
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Riepilogo impegni scaduti e non assolti");
    static inline const QString reportTitle = QStringLiteral("Riepilogo impegni scaduti e non assolti");

    explicit TfrmScaduti(QWidget *parent = nullptr, LoadAppointment load = {});
};
