/*
 * Builds the change-password window and runs one change from typed text to stored value. Each
 * keystroke decides whether OK is enabled; a click on OK checks the old password against
 * PasswordStore, then compares the two new entries, then writes, and the first step that fails
 * shows its message and leaves the window open. A successful change and Chiudi both end in
 * close(), so closeEvent is the one place that empties the fields and brings the login screen
 * back. That screen must have been handed over with setLoginScreen beforehand, or closing shows
 * nothing in its place.
 */
#include "access/CambiaPassword.h"

#include "access/Password.h"
#include "access/PasswordStore.h"
#include "widgets/FieldKeys.h"
#include "widgets/FocusHighlights.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"
#include "common/Text.h"
#include "platform/Messages.h"
#include "widgets/Picture.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmCambiaPassword::TfrmCambiaPassword(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCambiaPassword"));
    // A window of its own (listed by the desktop), not a dialog of another screen.
    Screen::setupCompanion(this, QSize(411, 418), caption, Qt::Window);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);

    panContainer = new QWidget(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    panContainer->setGeometry(10, 10, 391, 398);

    auto *imgLogo = new Picture(Screen::picturePath(QStringLiteral("Cucivo_logo")), panContainer);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(20, 4, 351, 92);

    // Each call connects its field to txtChange, which uses cmdOK. The button is made further
    // down, so no field may be given text before then.
    txtPasswordOld = passwordField(QStringLiteral("Vecchia password:"), QStringLiteral("txtPasswordOld"),
                                   QStringLiteral("effPasswordOld"), 108);
    txtPasswordNew = passwordField(QStringLiteral("Nuova password:"), QStringLiteral("txtPasswordNew"),
                                   QStringLiteral("effPasswordNew"), 180);
    txtConferma = passwordField(QStringLiteral("Conferma nuova password:"), QStringLiteral("txtConferma"),
                                QStringLiteral("effConferma"), 252);

    cmdEsci = new QPushButton(QStringLiteral("Chiudi"), panContainer);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    cmdEsci->setGeometry(20, 346, 110, 34);

    cmdOK = new QPushButton(QStringLiteral("OK"), panContainer);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(261, 346, 110, 34);
    cmdOK->setEnabled(false);

    for (QPushButton *b : {cmdEsci, cmdOK}) {
        b->setFont(Screen::font(10));
        b->setCursor(Qt::PointingHandCursor);
    }

    // Enter only walks the three fields round; it never presses OK.
    installEnterChain({txtPasswordOld, txtPasswordNew, txtConferma});

    connect(cmdOK, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdOKClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdEsciClick);
}

// Adds one label and its field to panContainer, so the panel must exist first. The label takes 22
// pixels from top and the field 36 from top + 24: with top 108 the field spans 132 to 168, clear
// of the next label at 180.
QLineEdit *TfrmCambiaPassword::passwordField(const QString &label, const QString &name, const QString &highlight,
                                             int top)
{
    auto *lbl = new QLabel(label, panContainer);
    // Swaps the three-letter prefix: "txtPasswordOld" gives "lblPasswordOld". A name without such
    // a prefix would lose real letters.
    lbl->setObjectName(QStringLiteral("lbl") + name.mid(3));
    lbl->setFont(Screen::font(10, true));
    lbl->setGeometry(24, top, 343, 22);

    auto *field = new QLineEdit(panContainer);
    field->setObjectName(name);
    field->setFont(Screen::font(14, true));
    field->setEchoMode(QLineEdit::Password);
    field->setGeometry(24, top + 24, 343, 36);
    attachFrameHighlight(field, highlight);
    connect(field, &QLineEdit::textChanged, this, &TfrmCambiaPassword::txtChange);
    return field;
}

void TfrmCambiaPassword::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Clearing a field that held text fires textChanged, so OK goes back to disabled without being
    // set here.
    txtPasswordOld->clear();
    txtPasswordNew->clear();
    txtConferma->clear();
    activateWindow();
    txtPasswordOld->setFocus(Qt::OtherFocusReason);
}

void TfrmCambiaPassword::setLoginScreen(TfrmPassword *screen)
{
    // Held through a QPointer and not owned: it turns null if the login screen is destroyed first,
    // which closeEvent checks.
    m_login = screen;
}

void TfrmCambiaPassword::txtChange()
{
    cmdOK->setEnabled(!Text::isBlank(txtPasswordOld->text()) && !Text::isBlank(txtPasswordNew->text())
                      && !Text::isBlank(txtConferma->text()));
}

void TfrmCambiaPassword::cmdOKClick()
{
    bool oldMatches = false;
    // The comparison throws when the store or its hash cannot be read, or the hashing library does
    // not start. No exception may leave a slot, so all of them end in one message.
    try {
        oldMatches = PasswordStore::matches(txtPasswordOld->text());
    } catch (...) {
        Messages::plain(changeError, this);
        return;
    }
    if (!oldMatches) {
        Messages::plain(wrongOldPassword, this);
        // Only the old password is asked again; the two new entries stay as typed.
        txtPasswordOld->clear();
        txtPasswordOld->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Confirmation is exact: "abc" does not confirm "ABC".
    if (Text::trimmed(txtPasswordNew->text()) != Text::trimmed(txtConferma->text())) {
        Messages::plain(notConfirmed, this);
        txtPasswordNew->clear();
        txtConferma->clear();
        txtPasswordNew->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        // The store folds a-z to upper case and trims before hashing, so a confirmed "abc" is
        // stored as the hash of "ABC".
        PasswordStore::setPassword(txtPasswordNew->text());
    } catch (...) {
        Messages::plain(changeError, this);
        return;
    }
    Messages::plain(changed, this);
    close();
}

void TfrmCambiaPassword::cmdEsciClick()
{
    close();
}

void TfrmCambiaPassword::closeEvent(QCloseEvent *e)
{
    // However it closes, the way back is the login screen with an empty field.
    txtPasswordOld->clear();
    txtPasswordNew->clear();
    txtConferma->clear();
    // The login screen is shown before this window finishes closing. Otherwise this could be the
    // last visible window, and Qt by default quits when that one closes.
    if (m_login) {
        m_login->show();
        m_login->resetField();
    }
    e->accept();
}
