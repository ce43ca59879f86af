#pragma once
#include <QWidget>

class PictureButton;

// The launcher: the page from which the user opens the two working areas, the
// information, credits and help screens and the maker's site, or leaves.
class TfrmAvvio : public QWidget
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Cucivo");

    explicit TfrmAvvio(QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *e) override;

private slots:
    void imgApp01Click();
    void imgApp02Click();
    void imgInfoClick();
    void imgCopyrightClick();
    void imgGuidaClick();
    void imgSitoClick();
    void imgEsciClick();
    void imgCopieClick();

private:
    PictureButton *picture(QWidget *parent, const QString &name, const QString &resource, const QRect &rect);
};
