#pragma once
#include <QWidget>

class TfrmAgenda : public QWidget
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Cucivo - Agenda Appuntamenti");

    explicit TfrmAgenda(QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QWidget *panContainer;
};
