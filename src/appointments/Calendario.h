#pragma once
#include <QDialog>

class TfrmCalendario : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Importazione data");

    explicit TfrmCalendario(QWidget *parent = nullptr);
};
