#pragma once
#include <QDialog>

class TfrmTrovaScadenze : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Trova appuntamenti in archivio");

    explicit TfrmTrovaScadenze(QWidget *parent = nullptr);
};
