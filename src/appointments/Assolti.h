#pragma once
#include <QDialog>

class TfrmAssolti : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Riepilogo impegni assolti");

    explicit TfrmAssolti(QWidget *parent = nullptr);
};
