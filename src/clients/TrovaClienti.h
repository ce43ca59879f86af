#pragma once
#include "platform/Navigation.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class LinesList;
class LiveSearch;
class PackedLines;
class QSvgWidget;

// The client search: up to ten filters at once over the client archive, the clients
// found as sorted lines, find-next and print over them, and the client chosen with a
// double-click handed to the caller. Whom the search is for is mirrored in the hidden
// lblMemory ("clienti" for the client card, "scadenze" for the appointment card); the
// instance built at start-up, for nobody, delivers nothing.
class TfrmTrovaClienti : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Trova clienti in archivio");
    static inline const QString waitNotice = QStringLiteral("Ricerca schede in corso. Attendere...");
    static inline const QString reportTitle = QStringLiteral("Riepilogo clienti in archivio");

    // Built once at start-up with no caller: loads nothing.
    explicit TfrmTrovaClienti(QWidget *parent = nullptr);
    TfrmTrovaClienti(QWidget *caller, Navigation::ClientSearchFor purpose, Navigation::ClientChosen chosen);

    // The opener other subsystems reach through Navigation::openClientSearch.
    static void open(QWidget *caller, Navigation::ClientSearchFor purpose, const Navigation::ClientChosen &chosen);

    // "Il presente riepilogo contiene " + n + " schede."
    static QString countText(qsizetype count);

    LinesList *list() const { return lstRecords; }

protected:
    void showEvent(QShowEvent *event) override;

public slots:
    void done(int result) override;

private slots:
    void FormShow();
    void btnCercaMouseDown();
    void btnCercaClick();
    void btnTrovaClick();
    void btnStampaClick();
    void lstRecordsDblClick(int row);
    void liveFound(const PackedLines &lines, bool failed);
    void liveCleared();

private:
    void buildFilterPanel();
    void buildResultPanel();
    void buildLivePreview();
    void chooseLine(const LinesList *list, int row);

    Navigation::ClientChosen m_chosen;

    QWidget *panAvvio = nullptr;
    QList<QLineEdit *> m_filters; // in Enter order, with their record fields
    QLineEdit *txtNome = nullptr;
    QPushButton *btnAnnulla = nullptr;
    QPushButton *btnCerca = nullptr;
    QLabel *lblConta = nullptr;
    QLabel *lblAttendere = nullptr;
    QLabel *lblMemory = nullptr;
    // The clients found as the filters are typed, where the picture stands until then.
    QSvgWidget *imgAvvio = nullptr;
    LinesList *lstAnteprima = nullptr;
    QLabel *lblAnteprima = nullptr;
    LiveSearch *m_live = nullptr;

    QWidget *panContainer = nullptr;
    QLineEdit *txtTrova = nullptr;
    QPushButton *btnTrova = nullptr;
    LinesList *lstRecords = nullptr;
    QLabel *lblTrovate = nullptr;
    QPushButton *btnChiudi = nullptr;
    QPushButton *btnStampa = nullptr;
};
