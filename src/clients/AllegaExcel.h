#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;
class Record;
class PictureButton;

// The services provided to the client shown on the client card: listed from the
// client's services file, totalled, added, modified, searched and printed. Created by
// the card with itself as owner; reads the card's txtNome and lblPosizione.
class TfrmAllegaExcel : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAllegaExcel(QWidget *parent = nullptr);

    // The list line of one service; also the recipe that finds a chosen line's record.
    static QString serviceLine(const Record &service);

    // What "Stampa riepilogo" hands to the list report.
    QString reportTitle() const;
    QStringList reportLines() const;

    static const QString titlePrefix;          // "Servizi forniti a "
    static const QString reportTitlePrefix;    // "Riepilogo servizi forniti a "
    static const QString reportRule;           // 26 hyphens
    static const QString reportTotalPrefix;    // "TOTALE IMPORTI:    "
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
    QString ownerText(const char *name) const;
    void addLine(const QString &line);
    void showEntryPanel();

    bool m_shown = false;
    QString m_fileName;   // the services file, relative to the program folder
    QString m_lastFindKey;

    QWidget *panContainer = nullptr;
    QLabel *lblTitolo = nullptr;
    QLineEdit *txtTrova = nullptr;
    QPushButton *btnTrova = nullptr;
    QListWidget *lstRecords = nullptr;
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
