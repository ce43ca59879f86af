/*
 * Shows the product picture with a link to the maker's site on a background that runs from white
 * to dark. Icon and label share one slot, which opens the site; the button closes the dialog.
 */
#include "shell/Splash.h"

#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"
#include "widgets/LinkLabel.h"
#include "shell/Maker.h"
#include "widgets/OpenURL.h"
#include "widgets/Picture.h"

#include <QPushButton>

TfrmSplash::TfrmSplash(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSplash"));
    Screen::setupCompanion(this, QSize(661, 467), caption);
    // Comes after the size has been given, since centring over the parent depends on it.
    Screen::centreOn(this, parent);
    Screen::setGradient(this, Qt::white, QColor(0x35, 0x25, 0x25));

    auto *imgProdotto = new Picture(Screen::picturePath(QStringLiteral("Splash_imgProdotto")), this);
    imgProdotto->setObjectName(QStringLiteral("imgProdotto"));
    imgProdotto->setGeometry(18, 12, 625, 380);

    // The window darkens towards the bottom: the dark blue link sits on a light strip.
    auto *bkgSito = new QWidget(this);
    bkgSito->setObjectName(QStringLiteral("bkgSito"));
    bkgSito->setAttribute(Qt::WA_StyledBackground);
    bkgSito->setStyleSheet(QStringLiteral("#bkgSito { background: white; border-radius: 8px; }"));
    // Made before the icon and the label, which are its siblings and not its children: later
    // siblings lie on top, so a strip made after them would hide both. It leaves 6 around the
    // icon: 18 - 12 across and 412 - 406 down.
    bkgSito->setGeometry(12, 406, 330, 52);

    imgWeb = new PictureButton(this);
    imgWeb->setObjectName(QStringLiteral("imgWeb"));
    imgWeb->setGeometry(18, 412, 40, 40);
    imgWeb->setPicture(Screen::picturePath(QStringLiteral("Splash_imgWeb")));

    lblSito = new LinkLabel(Maker::webSiteShown, this);
    lblSito->setObjectName(QStringLiteral("lblSito"));
    QFont linkFont(QStringLiteral("Tahoma"), 13);
    linkFont.setUnderline(true);
    lblSito->setFont(linkFont);
    lblSito->setGeometry(66, 418, 270, 28);
    lblSito->attachIcon(imgWeb);

    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    cmdChiudi->setGeometry(543, 416, 100, 32);
    cmdChiudi->setAutoDefault(false);

    connect(imgWeb, &PictureButton::clicked, this, &TfrmSplash::lblSitoClick);
    connect(lblSito, &LinkLabel::clicked, this, &TfrmSplash::lblSitoClick);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmSplash::lblSitoClick()
{
    lblSito->showNormal();
    // The label shows the short form of the address; what is opened is the full one with its
    // scheme.
    TMisc::Open(Maker::webSite);
}
