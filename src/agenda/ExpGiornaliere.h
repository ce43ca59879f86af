#pragma once
#include <QDialog>

class TfrmExpGiornaliere : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Appuntamenti del giorno");

    explicit TfrmExpGiornaliere(QWidget *parent = nullptr);
};
