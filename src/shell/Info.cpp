/*
 * Shows the information dialog and starts a mail to the maker. The constructor places all parts at
 * fixed positions and reads the archive description and the data folder once, so an open dialog
 * does not follow later changes. Icon and address label share one slot, which opens the link built
 * by mailCommand().
 */
#include "shell/Info.h"

#include "archive/StoreSettings.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"
#include "widgets/LinkLabel.h"
#include "shell/Maker.h"
#include "widgets/OpenURL.h"
#include "widgets/Picture.h"
#include "archive/ProgramFolder.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

TfrmInfo::TfrmInfo(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInfo"));
    Screen::setupCompanion(this, QSize(473, 579), caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);

    auto *imgLogo = new Picture(Screen::picturePath(QStringLiteral("Cucivo_logo")), this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(20, 14, 433, 110);

    auto *imgInformazioni = new Picture(Screen::picturePath(QStringLiteral("Info_imgInformazioni")), this);
    imgInformazioni->setObjectName(QStringLiteral("imgInformazioni"));
    imgInformazioni->setGeometry(20, 134, 433, 300);

    // Made before the label, which is given this icon by attachIcon() further down.
    imgEmail = new PictureButton(this);
    imgEmail->setObjectName(QStringLiteral("imgEmail"));
    imgEmail->setGeometry(40, 452, 40, 40);
    imgEmail->setPicture(Screen::picturePath(QStringLiteral("Info_imgEmail")));

    lblEmail = new LinkLabel(Maker::supportEmail, this);
    lblEmail->setObjectName(QStringLiteral("lblEmail"));
    QFont linkFont(QStringLiteral("Tahoma"), 13);
    linkFont.setUnderline(true);
    lblEmail->setFont(linkFont);
    lblEmail->setGeometry(90, 458, 340, 28);
    lblEmail->attachIcon(imgEmail);

    // Which engine keeps the archives, and on which server.
    auto *lblArchivi = new QLabel(StoreSettings::describe(), this);
    lblArchivi->setObjectName(QStringLiteral("lblArchivi"));
    lblArchivi->setGeometry(20, 508, 433, 20);
    // Where this workstation keeps the shop's data: the first thing asked when moving
    // or sharing it.
    const QString folder = QDir::toNativeSeparators(ProgramFolder::path());
    lblCartella = new QLabel(this);
    lblCartella->setObjectName(QStringLiteral("lblCartella"));
    lblCartella->setGeometry(20, 488, 433, 20);
    // Needs the geometry set above, since the text is cut to the label's width of 433. Cutting in
    // the middle keeps both the caption and the last folders of a long path; the tooltip has the
    // path in full.
    lblCartella->setText(lblCartella->fontMetrics().elidedText(QStringLiteral("Dati della bottega: ") + folder,
                                                               Qt::ElideMiddle, lblCartella->width()));
    lblCartella->setToolTip(folder);
    lblCartella->setTextInteractionFlags(Qt::TextSelectableByMouse);

    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    cmdChiudi->setGeometry(353, 530, 100, 32);
    // Push buttons in a dialog are otherwise automatic defaults, which Enter presses from
    // elsewhere in the dialog.
    cmdChiudi->setAutoDefault(false);

    connect(imgEmail, &PictureButton::clicked, this, &TfrmInfo::lblEmailClick);
    connect(lblEmail, &LinkLabel::clicked, this, &TfrmInfo::lblEmailClick);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::accept);
}

// Subject and body go in without percent-encoding, so the link contains blanks, and the quotes at
// both ends hold it together as one piece. After the address it reads ?subject=Software
// Cucivo&body=Salve, and so on. Keep & and # out of both texts: in a mail link they would end the
// field early.
QString TfrmInfo::mailCommand()
{
    return QLatin1Char('"') + QStringLiteral("mailto:") + Maker::supportEmail + QStringLiteral("?subject=")
        + QStringLiteral("Software Cucivo") + QStringLiteral("&body=")
        + QStringLiteral("Salve, desidererei avere le seguenti informazioni sul software in oggetto:")
        + QLatin1Char('"');
}

void TfrmInfo::lblEmailClick()
{
    lblEmail->showNormal();
    TMisc::Open(mailCommand());
}
