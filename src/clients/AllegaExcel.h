#pragma once
#include <QDialog>

class TfrmAllegaExcel : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAllegaExcel(QWidget *parent = nullptr);
};
