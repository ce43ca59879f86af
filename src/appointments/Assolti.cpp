#include "appointments/Assolti.h"

TfrmAssolti::TfrmAssolti(QWidget *parent)
    : AppointmentSummary(AppointmentRules::Status::Done, caption, reportTitle, parent)
{
    setObjectName(QStringLiteral("frmAssolti"));
}
