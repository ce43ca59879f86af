#pragma once
#include "agenda/AgendaExport.h"

// The appointments of the day chosen on the agenda's calendar.
class TfrmExpGiornaliere : public AgendaExportScreen
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Appuntamenti del giorno");

    explicit TfrmExpGiornaliere(QWidget *parent = nullptr);
};
