#pragma once
#include "appointments/AppointmentCard.h"

#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;

// The date picker of the appointment card: the only way to fill the card's date.
class TfrmCalendario : public QDialog, public CardCompanion
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Importazione data");

    explicit TfrmCalendario(QWidget *parent = nullptr);
    void setCard(AppointmentCard *card, const QString &memory) override;

    QLabel *lblMemory;
    QCalendarWidget *calAppuntamenti;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void btnAnnullaClick();
    void btnImportaClick();

private:
    QPushButton *btnAnnulla;
    QPushButton *btnImporta;
};
