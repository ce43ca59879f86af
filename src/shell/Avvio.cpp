/*
 * Builds the start page from pictures in fixed places and turns each click into a step elsewhere.
 * The constructor lays four white panels on one container and has picture() make the clickable
 * pictures, which finds the slot to run by the picture's object name. The slots keep no state:
 * they show another screen and hide this one, open something over it, open the maker's site or end
 * the program. Hiding and closing differ here, since closing the page ends the program.
 */
#include "shell/Avvio.h"

#include "widgets/ItalianFormats.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"
#include "widgets/Guida.h"
#include "shell/HelpTexts.h"
#include "shell/Info.h"
#include "shell/Maker.h"
#include "widgets/OpenURL.h"
#include "widgets/Picture.h"
#include "platform/Navigation.h"
#include "shell/Splash.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace {
// The name serves twice, as object name and as the selector of the style sheet. Without the
// selector the white background and round corners would pass on to the pictures inside the panel.
QWidget *whitePanel(QWidget *parent, const QString &name, const QRect &rect)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#%1 { background: white; border-radius: 10px; }").arg(name));
    panel->setGeometry(rect);
    return panel;
}
}

TfrmAvvio::TfrmAvvio(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAvvio"));
    Screen::applyFormats();

    auto *panContainer = new QWidget(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    // The panels are placed by hand to fill this size. Downwards: 5 + 120 = 125, the apps from 130
    // to 602, the bottom band from 607 to 687, which leaves 5 of the 692.
    panContainer->setFixedSize(995, 692);
    Screen::setupWorking(this, panContainer, caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);

    // Top band: information at the left, help at the right, title and subtitle between.
    QWidget *panTitolo = whitePanel(panContainer, QStringLiteral("panTitolo"), QRect(4, 5, 986, 120));
    picture(panTitolo, QStringLiteral("imgInfo"), Screen::picturePath(QStringLiteral("Avvio_imgInfo")),
            QRect(24, 28, 64, 64));
    picture(panTitolo, QStringLiteral("imgGuida"), Screen::picturePath(QStringLiteral("Avvio_imgGuida")),
            QRect(898, 28, 64, 64));
    // Title and subtitle are plain pictures with no click. Both are centred by their numbers: 233
    // + 520 + 233 and 193 + 600 + 193 make the panel's 986.
    auto *imgTitolo = new Picture(Screen::picturePath(QStringLiteral("Avvio_imgTitolo")), panTitolo);
    imgTitolo->setObjectName(QStringLiteral("imgTitolo"));
    imgTitolo->setGeometry(233, 12, 520, 64);
    auto *imgSottotitolo = new Picture(Screen::picturePath(QStringLiteral("Avvio_imgSottotitolo")), panTitolo);
    imgSottotitolo->setObjectName(QStringLiteral("imgSottotitolo"));
    imgSottotitolo->setGeometry(193, 80, 600, 30);

    // The two apps, side by side.
    QWidget *panApp01 = whitePanel(panContainer, QStringLiteral("panApp01"), QRect(4, 130, 490, 472));
    picture(panApp01, QStringLiteral("imgApp01"), Screen::picturePath(QStringLiteral("Avvio_imgApp01")),
            QRect(61, 18, 368, 368));
    picture(panApp01, QStringLiteral("btnApp01"), Screen::picturePath(QStringLiteral("Avvio_btnApp01")),
            QRect(47, 402, 395, 53));
    QWidget *panApp02 = whitePanel(panContainer, QStringLiteral("panApp02"), QRect(500, 130, 490, 472));
    picture(panApp02, QStringLiteral("imgApp02"), Screen::picturePath(QStringLiteral("Avvio_imgApp02")),
            QRect(61, 18, 368, 368));
    picture(panApp02, QStringLiteral("btnApp02"), Screen::picturePath(QStringLiteral("Avvio_btnApp02")),
            QRect(47, 402, 395, 53));

    // Bottom band: the site strip across it, credits at the left, exit at the right.
    QWidget *panPiede = whitePanel(panContainer, QStringLiteral("panPiede"), QRect(4, 607, 986, 80));
    // The strip fills the whole panel, so it must be made before the other pictures here: later
    // siblings lie on top, and made last it would cover them and take their clicks.
    picture(panPiede, QStringLiteral("imgSito"), Screen::picturePath(QStringLiteral("Avvio_imgSito")),
            QRect(0, 0, 986, 80));
    picture(panPiede, QStringLiteral("imgCopyright"), Screen::picturePath(QStringLiteral("Avvio_imgCopyright")),
            QRect(14, 12, 56, 56));
    picture(panPiede, QStringLiteral("imgEsci"), Screen::picturePath(QStringLiteral("Avvio_imgEsci")),
            QRect(916, 12, 56, 56));
    // The copies of the shop's data, beside the exit.
    PictureButton *imgCopie = picture(panPiede, QStringLiteral("imgCopie"),
                                      Screen::picturePath(QStringLiteral("Avvio_imgCopie")), QRect(846, 12, 56, 56));
    imgCopie->setToolTip(QStringLiteral("Copie di sicurezza"));
}

// The name must be a key of the table below. For an unknown one value() gives a null member
// pointer, which is no slot to run, so a new picture needs its entry there too.
PictureButton *TfrmAvvio::picture(QWidget *parent, const QString &name, const QString &resource, const QRect &rect)
{
    auto *button = new PictureButton(parent);
    button->setObjectName(name);
    button->setGeometry(rect);
    button->setPicture(resource);
    button->setCursor(Qt::PointingHandCursor);
    static const QHash<QString, void (TfrmAvvio::*)()> actions{
        {QStringLiteral("imgApp01"), &TfrmAvvio::imgApp01Click},
        {QStringLiteral("btnApp01"), &TfrmAvvio::imgApp01Click},
        {QStringLiteral("imgApp02"), &TfrmAvvio::imgApp02Click},
        {QStringLiteral("btnApp02"), &TfrmAvvio::imgApp02Click},
        {QStringLiteral("imgInfo"), &TfrmAvvio::imgInfoClick},
        {QStringLiteral("imgCopyright"), &TfrmAvvio::imgCopyrightClick},
        {QStringLiteral("imgGuida"), &TfrmAvvio::imgGuidaClick},
        {QStringLiteral("imgSito"), &TfrmAvvio::imgSitoClick},
        {QStringLiteral("imgEsci"), &TfrmAvvio::imgEsciClick},
        {QStringLiteral("imgCopie"), &TfrmAvvio::imgCopieClick},
    };
    connect(button, &PictureButton::clicked, this, actions.value(name));
    return button;
}

// The launcher is hidden, not closed: close() would run closeEvent() and end the program.
void TfrmAvvio::imgApp01Click()
{
    Navigation::show(Navigation::Screen::ClientCard);
    hide();
}

void TfrmAvvio::imgApp02Click()
{
    Navigation::show(Navigation::Screen::Agenda);
    hide();
}

// A new dialog for each click, with the launcher as parent, so it cannot outlive it.
void TfrmAvvio::imgInfoClick()
{
    Screen::runCompanion(new TfrmInfo(this));
}

void TfrmAvvio::imgCopyrightClick()
{
    Screen::runCompanion(new TfrmSplash(this));
}

void TfrmAvvio::imgGuidaClick()
{
    showHelp(this, HelpTexts::overallTitle, HelpTexts::overall());
}

void TfrmAvvio::imgSitoClick()
{
    // The address with its scheme, not the short form meant for display.
    TMisc::Open(Maker::webSite);
}

void TfrmAvvio::imgCopieClick()
{
    Navigation::openBackups(this);
}

void TfrmAvvio::imgEsciClick()
{
    // Ends the event loop directly; exit() sends no close events, so closeEvent() is not part of
    // this path.
    QCoreApplication::exit(0);
}

// Closing the launcher ends the whole program, even with other windows still open, just as the
// exit picture does.
void TfrmAvvio::closeEvent(QCloseEvent *e)
{
    e->accept();
    QCoreApplication::exit(0);
}
