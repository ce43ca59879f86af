#pragma once
#include <QDialog>

class TfrmExpMensili : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Appuntamenti del mese");

    explicit TfrmExpMensili(QWidget *parent = nullptr);
};
