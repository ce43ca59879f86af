#pragma once
#include "clients/ClientArchive.h"
#include "common/CardRules.h"

#include <QString>
#include <QWidget>

class QDialog;
class QLabel;
class QLineEdit;
class Picture;
class HoverHints;

// The client card: one record of Clienti.pro at a time in thirty fields and the six
// hidden attachment labels. The record it is bound to is kept as a CardPosition and
// mirrored in lblPosizione; companions get what they need through typed handles.
class TfrmClienti : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmClienti(QWidget *parent = nullptr);

    // Fills the thirty fields, the six hidden labels and the position label from a
    // client record, replacing whatever the card showed.
    void loadRecord(const Record &record, qint64 position);
    // The record the card would save now (store conversion of every control).
    Record currentRecord() const;

    QLineEdit *field(ClientRecord::Field field) const; // fields 1 to 30
    QLabel *hiddenLabel(ClientRecord::Field field) const; // fields 31 to 36

    static QString helpText();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void cmdNuovoClick();
    void cmdDuplicaClick();
    void cmdSalvaClick();
    void cmdTrovaClick();
    void cmdFileClick();
    void cmdStampaClick();
    void cmdPrimoClick();
    void cmdIndietroClick();
    void cmdAvantiClick();
    void cmdUltimoClick();
    void cmdExcelClick();
    void cmdQuestioniClick();
    void cmdGuidaClick();
    void cmdEsciClick();
    void btnEmailClick();
    void icoQuestioniClick();
    void btnCodFiscClick();
    void btnPartitaIvaClick();
    void btnIbanClick();
    void btnServiziClick();
    void txtSessoChange();
    void txtSessoExit();
    void updateFigure();

private:
    void buildLayout();
    void buildButtonBar(QWidget *panel);
    void buildFieldArea(QWidget *panel);
    void buildFieldButtons(QWidget *fields);
    void buildInfoStrip(QWidget *panel);
    void browse(BrowseMove move);
    bool confirmNotDuplicate(const Record &card);
    void emptyCard();
    void setPosition(qint64 position); // 0: a new card; the label follows

    QLineEdit *m_fields[ClientRecord::VisibleFieldCount] = {};
    QLabel *m_hidden[ClientRecord::FieldCount - ClientRecord::VisibleFieldCount] = {};
    CardPosition m_position;
    QLabel *m_lblPosizione = nullptr;
    QLabel *m_panInfo = nullptr;
    Picture *m_icoDonna = nullptr;
    Picture *m_icoUomo = nullptr;
    HoverHints *m_hints = nullptr;
};
