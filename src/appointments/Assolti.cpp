/*
 * Hands the base AppointmentSummary the status Done, both titles and the loader.
 */
#include "appointments/Assolti.h"

TfrmAssolti::TfrmAssolti(QWidget *parent, LoadAppointment load)
    : AppointmentSummary(AppointmentRules::Status::Done, caption, reportTitle, parent, std::move(load))
{
    setObjectName(QStringLiteral("frmAssolti"));
}
