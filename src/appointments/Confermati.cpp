#include "appointments/Confermati.h"

TfrmConfermati::TfrmConfermati(QWidget *parent)
    : AppointmentSummary(AppointmentRules::Status::ToDo, caption, reportTitle, parent)
{
    setObjectName(QStringLiteral("frmConfermati"));
}
