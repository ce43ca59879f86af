#pragma once
#include <QDialog>

class TfrmStartup : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Anteprima di stampa");

    explicit TfrmStartup(QWidget *parent = nullptr);
};
