#pragma once
#include <QDialog>

class TfrmExpScadenzario : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Esportazione archivio appuntamenti");

    explicit TfrmExpScadenzario(QWidget *parent = nullptr);
};
