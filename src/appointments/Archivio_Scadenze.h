#pragma once
#include <QWidget>

class TfrmArchivio_Scadenze : public QWidget
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Cucivo - Schedario Appuntamenti");

    explicit TfrmArchivio_Scadenze(QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QWidget *panContainer;
};
