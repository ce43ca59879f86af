#pragma once
#include <QDialog>

class LinkLabel;
class PictureButton;
class QPushButton;

// The credits screen: the product picture and the maker's web site.
class TfrmSplash : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Cucivo - Software realizzato da Cucivo Software");

    explicit TfrmSplash(QWidget *parent = nullptr);

private slots:
    void lblSitoClick();

private:
    PictureButton *imgWeb;
    LinkLabel *lblSito;
    QPushButton *cmdChiudi;
};
