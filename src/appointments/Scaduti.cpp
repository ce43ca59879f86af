/*
 * Sets up AppointmentSummary for the Expired status, passing on titles and loader.
 */
#include "appointments/Scaduti.h"

TfrmScaduti::TfrmScaduti(QWidget *parent, LoadAppointment load)
    : AppointmentSummary(AppointmentRules::Status::Expired, caption, reportTitle, parent, std::move(load))
{
    setObjectName(QStringLiteral("frmScaduti"));
}
