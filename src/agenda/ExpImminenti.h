#pragma once
#include <QDialog>

class TfrmExpImminenti : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Appuntamenti imminenti");

    explicit TfrmExpImminenti(QWidget *parent = nullptr);
};
