#pragma once
#include "platform/Navigation.h"

#include <QDialog>

class TfrmTrovaClienti : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Trova clienti in archivio");

    explicit TfrmTrovaClienti(QWidget *parent = nullptr);
    // Opened by a card in a mode ("clienti", "scadenze"): the chosen client goes to `chosen`.
    TfrmTrovaClienti(QWidget *caller, const QString &mode, Navigation::ClientChosen chosen);

private:
    QString m_mode;
    Navigation::ClientChosen m_chosen;
};
