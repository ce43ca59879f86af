#pragma once
#include <QDialog>

class TfrmScaduti : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Riepilogo impegni scaduti e non assolti");

    explicit TfrmScaduti(QWidget *parent = nullptr);
};
