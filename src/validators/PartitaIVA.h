#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// Checks the check digit of a partita IVA and names the VAT office that issued a
// valid one; writes nothing back.
class TfrmPartitaIva : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPartitaIva(QWidget *parent = nullptr);
    // Opened from a card: the value to check, as the card hands it over.
    TfrmPartitaIva(QWidget *parent, const QString &value);

    static inline const QString caption = QStringLiteral(" Controllo partita IVA");
    static inline const QString hint = QStringLiteral(
        "Immettere il numero di partita IVA e premere il pulsante di controllo.");
    static inline const QString msgLength = QStringLiteral(
        "Attenzione: la partita IVA deve essere composta da 11 caratteri numerici.");
    static inline const QString msgValid = QStringLiteral("Il numero di partita IVA digitato risulta VALIDO.");
    static inline const QString msgOffice = QStringLiteral("E' stato rilasciato dall'Ufficio IVA del Comune di ");
    // A valid number whose office code the table lacks (000, or one issued after the
    // table was made): said plainly rather than naming an empty town.
    static inline const QString msgOfficeUnknown = QStringLiteral(
        "L'Ufficio IVA che lo ha rilasciato (codice %1) non è presente nella tabella del programma.");
    static inline const QString msgWrong = QStringLiteral(
        "Attenzione: il numero di partita IVA digitato risulta ERRATO!");
    static inline const QString msgNoOffice = QStringLiteral(
        "Non è quindi possibile fornire informazioni relative all'Ufficio IVA che lo ha rilasciato.");

protected:
    void showEvent(QShowEvent *e) override;

private slots:
    void btnControllaClick();
    void btnChiudiClick();

private:
    QLineEdit *txtPartitaIva;
    QPushButton *btnControlla;
    QPushButton *btnChiudi;
};
