/*
 * Lists appointments whose done flag is "No" whatever their date, so expired ones too.
 */
#include "appointments/Confermati.h"

TfrmConfermati::TfrmConfermati(QWidget *parent, LoadAppointment load)
    : AppointmentSummary(AppointmentRules::Status::ToDo, caption, reportTitle, parent, std::move(load))
{
    setObjectName(QStringLiteral("frmConfermati"));
}
