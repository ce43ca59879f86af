#pragma once
#include "common/Report.h"

#include <QDialog>
#include <QStringList>

class QPushButton;

// Prints the client card the card screen is showing, fields as they stand on screen,
// as the one-page form "Scheda Cliente". A companion of the client card, which is its
// owner and hands over the texts of its thirty fields in record order.
class TfrmStampaCliente : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmStampaCliente(QWidget *parent = nullptr);
    TfrmStampaCliente(QWidget *parent, QStringList cardTexts);

    // The form as designed: header, thirty rows of label and value, footer.
    static ReportTemplate createTemplate();
    // The template as last filled (the one btnStampa prints).
    const ReportTemplate &repDocumento() const { return m_repDocumento; }
    // Fills the template from the card's texts and the print stamp.
    void fillDocument();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void btnStampaClick();
    void btnAnnullaClick();

private:
    ReportTemplate m_repDocumento;
    QStringList m_cardTexts;
    QPushButton *btnAnnulla;
    QPushButton *btnStampa;
};
