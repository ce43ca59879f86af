#pragma once
#include <QDialog>

class TfrmQuestioni : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Riepilogo clienti con questioni in sospeso");

    explicit TfrmQuestioni(QWidget *parent = nullptr);
};
