#pragma once
#include "archive/ClientRecord.h"

#include <QString>
#include <QWidget>

class QDialog;
class QLabel;
class QLineEdit;
class QSvgWidget;
class HoverHints;

// The client card: one record of Clienti.pro at a time in thirty fields, the six
// hidden attachment labels and the position label. Companions read and write these
// controls by their object names (txtNome ... txtNote, lblFile01 ... lblDesc03,
// lblPosizione).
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

    QLineEdit *field(ClientRecord::Field field) const;  // fields 1 to 30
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
    enum class Move { First, Previous, Next, Last };
    void buildLayout();
    void browse(Move move);
    void emptyCard();
    qint64 shownPosition() const; // 0 when the card is new

    QLineEdit *m_fields[ClientRecord::VisibleFieldCount] = {};
    QLabel *m_hidden[ClientRecord::FieldCount - ClientRecord::VisibleFieldCount] = {};
    QLabel *m_lblPosizione = nullptr;
    QLabel *m_panInfo = nullptr;
    QSvgWidget *m_icoDonna = nullptr;
    QSvgWidget *m_icoUomo = nullptr;
    HoverHints *m_hints = nullptr;
};
