#include "appointments/Scaduti.h"

TfrmScaduti::TfrmScaduti(QWidget *parent)
    : AppointmentSummary(AppointmentRules::Status::Expired, caption, reportTitle, parent)
{
    setObjectName(QStringLiteral("frmScaduti"));
}
