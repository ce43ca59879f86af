/*
 * Builds the login window, checks the typed password and opens the launcher when it matches. OK
 * and the Enter key share cmdOKClick, which asks PasswordStore and either reports a problem and
 * stays, or empties the field, shows the launcher and hides this window. The change-password
 * button hides it as well, after showing the screen supplied through setChangePasswordScreen, and
 * resetField is the call by which that screen restores this one.
 */
#include "access/Password.h"

#include "access/CambiaPassword.h"
#include "access/PasswordStore.h"
#include "widgets/FocusHighlights.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"
#include "common/Text.h"
#include "platform/Messages.h"
#include "platform/Navigation.h"
#include "widgets/Picture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmPassword::TfrmPassword(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPassword"));
    // A window of its own (listed by the desktop), not a dialog of another screen.
    Screen::setupCompanion(this, QSize(388, 405), caption, Qt::Window);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);

    auto *panContainer = new QWidget(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    panContainer->setGeometry(10, 10, 368, 385);

    auto *imgLogo = new Picture(Screen::picturePath(QStringLiteral("Cucivo_logo")), panContainer);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(10, 6, 348, 120);

    auto *shpBanda = new QWidget(panContainer);
    shpBanda->setObjectName(QStringLiteral("shpBanda"));
    shpBanda->setGeometry(0, 140, 368, 44);
    Screen::setGradient(shpBanda, QColor(0x7D, 0xA9, 0xCD), Qt::white);

    lblRigo05 = new QLabel(prompt, shpBanda);
    lblRigo05->setObjectName(QStringLiteral("lblRigo05"));
    lblRigo05->setFont(Screen::font(11));
    lblRigo05->setAlignment(Qt::AlignCenter);
    lblRigo05->setGeometry(0, 0, 368, 44);

    txtPassword = new QLineEdit(panContainer);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setFont(Screen::font(14, true));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setGeometry(22, 216, 246, 36);
    effPassword = attachFrameHighlight(txtPassword, QStringLiteral("effPassword"));

    cmdOK = new QPushButton(QStringLiteral("OK"), panContainer);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(280, 216, 66, 36);
    cmdOK->setEnabled(false);

    cmdEsci = new QPushButton(QStringLiteral("Esci"), panContainer);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    cmdEsci->setGeometry(10, 335, 110, 34);

    btnCambiaPassword = new QPushButton(QStringLiteral("Cambia password"), panContainer);
    btnCambiaPassword->setObjectName(QStringLiteral("btnCambiaPassword"));
    btnCambiaPassword->setGeometry(208, 335, 150, 34);

    for (QPushButton *b : {cmdOK, cmdEsci, btnCambiaPassword}) {
        b->setFont(Screen::font(10));
        b->setCursor(Qt::PointingHandCursor);
    }

    // The filter sees the field's keys before the field does, which lets Enter be taken over in
    // eventFilter.
    txtPassword->installEventFilter(this);
    connect(txtPassword, &QLineEdit::textChanged, this, &TfrmPassword::txtPasswordChange);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmPassword::cmdOKClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmPassword::cmdEsciClick);
    connect(btnCambiaPassword, &QPushButton::clicked, this, &TfrmPassword::btnCambiaPasswordClick);
}

void TfrmPassword::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    activateWindow();
    // Focus is set at every showing, so typing can start at once when the window comes back from
    // hidden.
    txtPassword->setFocus(Qt::OtherFocusReason);
}

// Handles keys for the password field only; whatever is not consumed here goes on to the base
// class and then to the field itself.
bool TfrmPassword::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtPassword) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Enter never moves the focus; with something typed it is OK.
                if (!Text::isBlank(txtPassword->text()))
                    cmdOKClick();
                // Consumed even when the field is blank, so the line edit never handles Enter
                // itself.
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            // A second look at the text after each key, beside the textChanged connection; it only
            // sets the button's state, so running twice does no harm.
            txtPasswordChange();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmPassword::txtPasswordChange()
{
    cmdOK->setEnabled(!Text::isBlank(txtPassword->text()));
}

void TfrmPassword::setChangePasswordScreen(std::function<TfrmCambiaPassword *()> screen)
{
    // Kept and called again at each click, so whatever the callable captures must live as long as
    // this window. The screen it returns is used but never deleted here.
    m_changePassword = std::move(screen);
}

void TfrmPassword::resetField()
{
    // When the field held text, clearing it also disables OK through textChanged.
    txtPassword->clear();
    txtPassword->setFocus(Qt::OtherFocusReason);
}

void TfrmPassword::cmdOKClick()
{
    // A blank field never reaches the comparison.
    if (Text::isBlank(txtPassword->text()))
        return;
    bool match = false;
    try {
        // False covers more than a wrong password: a missing store file reads as an empty value,
        // which matches nothing, and a hash above the store's cost limits is refused too. Only
        // exceptions lead to readError.
        match = PasswordStore::matches(txtPassword->text());
    } catch (...) {
        Messages::plain(readError, this);
        return;
    }
    if (!match) {
        Messages::plain(wrongPassword, this);
        resetField();
        return;
    }
    // Nothing of the password stays behind on the hidden screen.
    txtPassword->clear();
    // The launcher is asked for before this window hides, so the login gives way to it and not to
    // an empty desktop.
    Navigation::show(Navigation::Screen::Launcher);
    hide();
}

void TfrmPassword::cmdEsciClick()
{
    close();
    // Closing the window need not stop the event loop while others are open; exit ends it with
    // code 0.
    QCoreApplication::exit(0);
}

void TfrmPassword::btnCambiaPasswordClick()
{
    // With no callable set, or one that returns null, the click does nothing and the login stays
    // visible. Hiding first would leave the user without a window in that case.
    TfrmCambiaPassword *change = m_changePassword ? m_changePassword() : nullptr;
    if (!change)
        return;
    change->show();
    hide();
}
