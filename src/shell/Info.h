#pragma once
#include <QDialog>

class LinkLabel;
class PictureButton;
class QLabel;
class QPushButton;

// The information screen: what Cucivo is and how to write to the maker.
class TfrmInfo : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Informazioni su Cucivo");

    explicit TfrmInfo(QWidget *parent = nullptr);

    // The mail link as handed to the shell: built as it stands, in double quotes.
    static QString mailCommand();

private slots:
    void lblEmailClick();

private:
    PictureButton *imgEmail;
    LinkLabel *lblEmail;
    QLabel *lblCartella;
    QPushButton *cmdChiudi;
};
