#pragma once
#include "appointments/AppointmentCard.h"
#include "widgets/Report.h"

#include <QDialog>

class QPushButton;

// The one-page form "Scheda Appuntamento" and the small window that fills it from
// the card as it stands, saved or not; the print and preview windows differ only in
// their caption, their button and what the button does with the form.
class AppointmentPrintWindow : public QDialog
{
    Q_OBJECT
public:
    // The form as designed: header, thirteen rows of label and value, footer.
    static ReportTemplate createTemplate();

    const ReportTemplate &repDocumento() const { return m_repDocumento; }
    // Fills the form from the card's fields and the print stamp.
    void fillDocument();

protected:
    // picture: the window's explanation, which names its button.
    AppointmentPrintWindow(const QString &caption, const QString &buttonText, const QString &picture, QWidget *parent,
                           ShownAppointment card);
    void showEvent(QShowEvent *event) override;
    virtual void output() = 0; // print or preview the filled form
    ReportTemplate m_repDocumento;

private slots:
    void btnStampaClick();
    void btnAnnullaClick();

private:
    ShownAppointment m_card;
    QPushButton *btnAnnulla;
    QPushButton *btnStampa;
};
