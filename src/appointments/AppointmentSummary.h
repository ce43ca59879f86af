#pragma once
#include "appointments/AppointmentCard.h"
#include "common/AppointmentRules.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class LinesList;

// Brings the appointment behind a list line into the card: the whole archive is read
// first, and the last record whose line equals it is loaded, once. So nothing changes
// on a failure, even one after an earlier equal record, or when no record matches.
void loadLineIntoCard(AppointmentCard *card, const QString &line);

// The three status summaries: the appointments to do, expired or done, one line each
// in archive order; find, print, and a double click that brings one into the card.
class AppointmentSummary : public QDialog, public CardCompanion
{
    Q_OBJECT
public:
    AppointmentSummary(AppointmentRules::Status status, const QString &caption, const QString &printTitle,
                       QWidget *parent);

    AppointmentRules::Status status() const { return m_status; }
    QString printTitle() const { return m_printTitle; }
    LinesList *lstRecords;
    QLineEdit *txtTrova;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private slots:
    void btnTrovaClick();
    void btnStampaClick();
    void btnChiudiClick();
    void lstRecordsDblClick();

private:
    void fillList();

    AppointmentRules::Status m_status;
    QString m_printTitle;
    QPushButton *btnTrova;
    QPushButton *btnChiudi;
    QPushButton *btnStampa;
};
