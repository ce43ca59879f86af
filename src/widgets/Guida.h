#pragma once
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class LinkLabel;
class PictureButton;

// The help screen: a topic title and its text, and a link to the whole guide in PDF.
class TfrmGuida : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Guida all'utilizzo del software");
    static inline const QString defaultTitle = QStringLiteral("Argomento della guida.");
    static inline const QString pdfLinkText = QStringLiteral("Visualizza guida in formato PDF");

    explicit TfrmGuida(QWidget *parent = nullptr);

    // What the guide link hands to the shell: the guide's path in double quotes.
    static QString guideCommand();

    QLabel *lblTitolo;
    QPlainTextEdit *txtGuida;

private slots:
    void lblPDFClick();

private:
    PictureButton *imgPDF;
    LinkLabel *lblPDF;
    QPushButton *cmdChiudi;
};

// What every screen's help button does: a new help screen owned by `owner`, filled
// with the topic, shown modally and destroyed when it closes.
void showHelp(QWidget *owner, const QString &title, const QString &text);
