/*
 * Declares the export screen for imminent appointments, whose grid and export come from its base.
 */
#pragma once
#include "agenda/AgendaExport.h"

// The imminent appointments.
class TfrmExpImminenti : public AgendaExportScreen
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Appuntamenti imminenti");

    explicit TfrmExpImminenti(QWidget *parent = nullptr);
};
