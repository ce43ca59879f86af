#pragma once
#include <QDialog>

class TfrmExpClienti : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Esporta archivio clienti in Microsoft Excel");

    explicit TfrmExpClienti(QWidget *parent = nullptr);
};
