#pragma once
#include "agenda/AgendaExport.h"

// The appointments of the month chosen on the agenda's calendar.
class TfrmExpMensili : public AgendaExportScreen
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Appuntamenti del mese");

    explicit TfrmExpMensili(QWidget *parent = nullptr);
};
