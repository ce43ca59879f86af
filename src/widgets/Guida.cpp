/*
 * Builds the help dialog at fixed pixel positions, with a logo band on top, the topic's title and
 * text below, and a link to the PDF guide. The constructor leaves a default title and an empty
 * text; showHelp fills both in and then runs the dialog. The icon and the link label lead to one
 * slot, which passes the quoted path to TMisc::Open.
 */
#include "widgets/Guida.h"

#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"
#include "archive/ProgramFolder.h"
#include "widgets/LinkLabel.h"
#include "widgets/OpenURL.h"
#include "widgets/Picture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

TfrmGuida::TfrmGuida(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGuida"));
    Screen::setupCompanion(this, QSize(670, 572), caption);
    Screen::setGradient(this, Qt::white, QColor(0xBF, 0xD8, 0xEF));

    auto *bkgLogo = new QWidget(this);
    bkgLogo->setObjectName(QStringLiteral("bkgLogo"));
    bkgLogo->setGeometry(0, 0, 670, 74);
    bkgLogo->setAutoFillBackground(true);
    // The #bkgLogo selector keeps the white fill and the bottom border off the picture inside,
    // which a rule without a selector would also reach.
    bkgLogo->setStyleSheet(QStringLiteral("#bkgLogo { background: white; border-bottom: 2px solid #4682B4; }"));
    auto *imgLogo = new Picture(Screen::picturePath(QStringLiteral("Cucivo_logo")), bkgLogo);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(22, 8, 220, 58);

    lblTitolo = new QLabel(defaultTitle, this);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    lblTitolo->setGeometry(22, 84, 625, 30);
    lblTitolo->setFont(QFont(QStringLiteral("Arial"), 16, QFont::Bold));
    {
        QPalette p = lblTitolo->palette();
        p.setColor(QPalette::WindowText, QColor(0xDC, 0x14, 0x3C));
        lblTitolo->setPalette(p);
    }

    txtGuida = new QPlainTextEdit(this);
    txtGuida->setObjectName(QStringLiteral("txtGuida"));
    txtGuida->setGeometry(22, 120, 625, 350);
    txtGuida->setFont(Screen::font(12, true));
    txtGuida->setReadOnly(true);
    txtGuida->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A word longer than a line is broken instead of running past the edge.
    txtGuida->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    txtGuida->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; border: 1px solid #87CEEB; }"));

    imgPDF = new PictureButton(this);
    imgPDF->setObjectName(QStringLiteral("imgPDF"));
    imgPDF->setGeometry(22, 482, 40, 40);
    imgPDF->setPicture(Screen::picturePath(QStringLiteral("Guida_imgPDF")));

    lblPDF = new LinkLabel(pdfLinkText, this);
    lblPDF->setObjectName(QStringLiteral("lblPDF"));
    QFont linkFont(QStringLiteral("Tahoma"), 14);
    linkFont.setUnderline(true);
    lblPDF->setFont(linkFont);
    lblPDF->setGeometry(70, 488, 400, 28);
    lblPDF->attachIcon(imgPDF);

    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    cmdChiudi->setGeometry(547, 528, 100, 32);
    // Push buttons in a QDialog are auto-default, so without this Enter could press the button and
    // close the help.
    cmdChiudi->setAutoDefault(false);

    connect(imgPDF, &PictureButton::clicked, this, &TfrmGuida::lblPDFClick);
    connect(lblPDF, &LinkLabel::clicked, this, &TfrmGuida::lblPDFClick);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::accept);
}

QString TfrmGuida::guideCommand()
{
    // The quotes keep a program folder with spaces in its path together as one argument.
    return QLatin1Char('"') + ProgramFolder::nativeProgramFilePath(QStringLiteral("Guida.pdf")) + QLatin1Char('"');
}

void TfrmGuida::lblPDFClick()
{
    lblPDF->showNormal();
    TMisc::Open(guideCommand());
}

void showHelp(QWidget *owner, const QString &title, const QString &text)
{
    auto *guida = new TfrmGuida(owner);
    guida->lblTitolo->setText(title);
    // The text is shown literally, markup included, whereas the title's QLabel detects rich text
    // by itself.
    guida->txtGuida->setPlainText(text);
    // The dialog is modal, so title and text must be set before this call, and it is destroyed on
    // closing, so `guida` must not be used after it.
    Screen::runCompanion(guida);
}
