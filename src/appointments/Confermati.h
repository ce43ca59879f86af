#pragma once
#include <QDialog>

class TfrmConfermati : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Riepilogo impegni da assolvere");

    explicit TfrmConfermati(QWidget *parent = nullptr);
};
