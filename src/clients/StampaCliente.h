#pragma once
#include <QDialog>

class TfrmStampaCliente : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmStampaCliente(QWidget *parent = nullptr);
};
