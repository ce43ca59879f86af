#pragma once
#include <QDialog>

class TfrmWhatsApp_Message : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Invio messaggio di WhatsApp");

    explicit TfrmWhatsApp_Message(QWidget *parent = nullptr);
};
