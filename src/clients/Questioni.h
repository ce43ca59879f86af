#pragma once
#include "platform/Navigation.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class LinesList;

// The pending issues summary: every client with something in Questioni, as sorted
// lines; find-next and print over them; a double-click hands the client and its
// position to `chosen` (the client card loads it) and closes.
class TfrmQuestioni : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Riepilogo clienti con questioni in sospeso");
    static inline const QString reportTitle = QStringLiteral("Riepilogo clienti con questioni in sospeso");

    // Built once at start-up with no caller: a double-click loads nothing.
    explicit TfrmQuestioni(QWidget *parent = nullptr);
    TfrmQuestioni(QWidget *caller, Navigation::ClientChosen chosen);

    LinesList *list() const { return lstRecords; }

protected:
    void showEvent(QShowEvent *event) override;

public slots:
    void done(int result) override;

private slots:
    void FormShow();
    void btnTrovaClick();
    void btnStampaClick();
    void lstRecordsDblClick(int row);

private:
    Navigation::ClientChosen m_chosen;

    QLineEdit *txtTrova = nullptr;
    QPushButton *btnTrova = nullptr;
    LinesList *lstRecords = nullptr;
    QPushButton *btnChiudi = nullptr;
    QPushButton *btnStampa = nullptr;
};
