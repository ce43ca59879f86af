#pragma once
#include <QDialog>

class TfrmTrovaClienti : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Trova clienti in archivio");

    explicit TfrmTrovaClienti(QWidget *parent = nullptr);
};
