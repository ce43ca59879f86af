#pragma once
#include <QDialog>

class TfrmStampaScadenza : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Stampa scheda");

    explicit TfrmStampaScadenza(QWidget *parent = nullptr);
};
