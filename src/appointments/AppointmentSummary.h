#pragma once
#include "appointments/AppointmentCard.h"
#include "appointments/AppointmentRules.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class LinesList;

// The three status summaries: the appointments to do, expired or done, one line each
// in archive order; find, print, and a double click that brings one into the card.
class AppointmentSummary : public QDialog
{
    Q_OBJECT
public:
    AppointmentSummary(AppointmentRules::Status status, const QString &caption, const QString &printTitle,
                       QWidget *parent, LoadAppointment load);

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
    LoadAppointment m_load;
    QList<qint64> m_positions; // the record of each line
    QPushButton *btnTrova;
    QPushButton *btnChiudi;
    QPushButton *btnStampa;
};
