#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class LinesList;
class QPushButton;
class QWidget;
class Record;
class PictureButton;

// What the services screen reads from the card that opens it.
struct ServicesClient {
    std::function<QString()> name; // the card's name as it stands: read on show and again when printing
    qint64 position = 0; // the card's record; 0 for a card never saved
};

// The services provided to the client shown on the client card: listed from the
// client's services file, totalled, added, modified, searched and printed. Created by
// the card with itself as owner; never writes to the card.
class TfrmAllegaExcel : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAllegaExcel(QWidget *parent = nullptr);
    TfrmAllegaExcel(QWidget *parent, ServicesClient client);

    // What "Stampa riepilogo" hands to the list report.
    QString reportTitle() const;
    QStringList reportLines() const;

    static const QString titlePrefix; // "Servizi forniti a "
    static const QString reportTitlePrefix; // "Riepilogo servizi forniti a "
    static const QString reportRule; // 26 hyphens
    static const QString reportTotalPrefix; // "TOTALE IMPORTI:    "
    static const QString unsavedCardMessage;
    static const QString modifyOnEmptyListMessage;
    static const QString modifyWithoutSelectionMessage;
    static const QString savedChangesMessage;
    static const QString insertedMessage;
    static const QString missingDataMessage;
    static const QString missingOraMessage;
    static const QString missingServiziMessage;
    static const QString missingSartoMessage;
    static const QString missingImportoMessage;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void FormShow();
    void btnAggiungiClick();
    void btnModificaClick();
    void btnSalvaClick();
    void btnTrovaClick();
    void btnStampaClick();
    void btnChiudiClick();
    void impDataClick();
    void impOraClick();
    void txtImportoExit();

private:
    void buildListPanel();
    void buildEntryPanel();
    QString clientName() const;
    void showEntryPanel();

    ServicesClient m_client;
    bool m_shown = false;

    QWidget *panContainer = nullptr;
    QLabel *lblTitolo = nullptr;
    QLineEdit *txtTrova = nullptr;
    QPushButton *btnTrova = nullptr;
    LinesList *lstRecords = nullptr;
    QLabel *lblTotale = nullptr;
    QPushButton *btnChiudi = nullptr;
    QPushButton *btnAggiungi = nullptr;
    QPushButton *btnModifica = nullptr;
    QPushButton *btnStampa = nullptr;

    QWidget *panCosti = nullptr;
    QLineEdit *txtData = nullptr;
    QLineEdit *txtOra = nullptr;
    QLineEdit *txtServizi = nullptr;
    QLineEdit *txtSarto = nullptr;
    QLineEdit *txtImporto = nullptr;
    PictureButton *impData = nullptr;
    PictureButton *impOra = nullptr;
    QPushButton *btnSalva = nullptr;
    QPushButton *cmdClose = nullptr;

    QLabel *lblFile = nullptr;
    QLabel *lblPosizione = nullptr;
};
