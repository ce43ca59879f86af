#pragma once
#include <QWidget>

class TfrmClienti : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmClienti(QWidget *parent = nullptr);
};
