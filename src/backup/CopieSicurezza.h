#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The copies of the shop's data: where they go, a copy now, the list of the copies
// with their record counts, and the restore of one of them.
class TfrmCopieSicurezza : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Copie di sicurezza");

    explicit TfrmCopieSicurezza(QWidget *parent = nullptr);

private slots:
    void btnScegliClick();
    void btnCopiaOraClick();
    void btnRipristinaClick();
    void lstCopieSelectionChange();
    void lstCopieDblClick(QTreeWidgetItem *item);
    void backupFinished(bool ok, const QString &message);

private:
    void fillList();
    void showRunning(bool running);

    QLineEdit *txtCartella;
    QPushButton *btnScegli;
    QPushButton *btnCopiaOra;
    QLabel *lblStato;
    QTreeWidget *lstCopie;
    QPushButton *btnRipristina;
    QPushButton *btnChiudi;
    bool m_ownRun = false;
};
