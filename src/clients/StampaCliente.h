#pragma once
#include "common/Report.h"

#include <QDialog>

class QPushButton;

// Prints the client card the card screen is showing, fields as they stand on screen,
// as the one-page form "Scheda Cliente". A companion of the client card, which is its owner.
class TfrmStampaCliente : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmStampaCliente(QWidget *parent = nullptr);

    // The form as designed: header, thirty rows of label and value, footer.
    static ReportTemplate createTemplate();
    // The template as last filled (the one btnStampa prints).
    const ReportTemplate &repDocumento() const { return m_repDocumento; }
    // Fills the template from the owner's fields and the print stamp.
    void fillDocument();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void btnStampaClick();
    void btnAnnullaClick();

private:
    ReportTemplate m_repDocumento;
    QPushButton *btnAnnulla;
    QPushButton *btnStampa;
};
