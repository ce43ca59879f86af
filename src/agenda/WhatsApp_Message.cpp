/*
 * Shows one appointment in read-only fields and opens WhatsApp with a reminder for it. The
 * constructor builds the fields empty, setAppointment fills them, and the send button builds the
 * address from whatever they hold at that moment, so the fields must be filled before the click.
 * The address builder is static and is shared with the list of tomorrow's reminders. That list
 * recognises a reminder opened here because both screens produce the same address for the same
 * appointment.
 */
#include "agenda/WhatsApp_Message.h"

#include "agenda/Promemoria.h"
#include "appointments/AppointmentRules.h"
#include "common/Text.h"
#include "platform/Shell.h"
#include "widgets/OpenURL.h"
#include "widgets/Picture.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"
#include "widgets/StoredTextInput.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The panel is 380 high: the bands start at 0 and 138, and the send frame takes the rest, from 276
// with a height of 104.
constexpr int panelWidth = 620;
constexpr int bandHeight = 130;

// One read-only field under its caption, with its picture on the left.
QLineEdit *field(QWidget *band, const char *name, const char *caption, const char *pictureName, int left, int width)
{
    // A null picture name leaves the picture out, as for the mobile number. Otherwise the picture
    // sits 58 to the left of the field: for a field at 78 it spans 20 to 68, leaving a gap of 10.
    if (pictureName) {
        auto *pic = new Picture(Screen::picturePath(QStringLiteral("WhatsApp"), QLatin1String(pictureName)), band);
        pic->setObjectName(QLatin1String(pictureName));
        pic->setGeometry(left - 58, 50, 48, 48);
    }
    auto *label = new QLabel(QString::fromUtf8(caption), band);
    label->setFont(Screen::font(9));
    label->setStyleSheet(QStringLiteral("color: #2F4F4F;"));
    label->setGeometry(left, 46, width, 18);
    auto *edit = new QLineEdit(band);
    edit->setObjectName(QLatin1String(name));
    edit->setFont(Screen::font(12, true));
    edit->setReadOnly(true);
    edit->setGeometry(left, 66, width, 28);
    FieldText::showStartWhenSet(edit); // a long name shows its beginning
    return edit;
}
} // namespace

TfrmWhatsApp_Message::TfrmWhatsApp_Message(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWhatsApp_Message"));
    Screen::setupCompanion(this, QSize(650, 455), caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);
    buildLayout();
}

// The four public field pointers have no default value in the class, so this must run in the
// constructor, before anything reads them.
void TfrmWhatsApp_Message::buildLayout()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("panContainer"));
    panel->setGeometry(15, 12, panelWidth, 380);

    QFrame *when = Screen::styledFrame(panel, QStringLiteral("shpAppuntamento"), QRect(0, 0, panelWidth, bandHeight),
                                       QStringLiteral("#D7E5F1"), 6);
    auto *heading1 = new Picture(Screen::picturePath(QStringLiteral("WhatsApp"), QStringLiteral("imgIntestazione1")),
                                 when);
    heading1->setObjectName(QStringLiteral("imgIntestazione1"));
    heading1->setGeometry(10, 6, panelWidth - 20, 32);
    txtData = field(when, "txtData", "Data appuntamento:", "imgCalendario", 78, 200);
    txtOra = field(when, "txtOra", "Ora appuntamento:", "imgOrologio", 378, 200);
    txtData->setAlignment(Qt::AlignCenter);
    txtOra->setAlignment(Qt::AlignCenter);

    QFrame *who = Screen::styledFrame(panel, QStringLiteral("shpCliente"),
                                      QRect(0, bandHeight + 8, panelWidth, bandHeight), QStringLiteral("#D7E5F1"), 6);
    auto *heading2 = new Picture(Screen::picturePath(QStringLiteral("WhatsApp"), QStringLiteral("imgIntestazione2")),
                                 who);
    heading2->setObjectName(QStringLiteral("imgIntestazione2"));
    heading2->setGeometry(10, 6, panelWidth - 20, 32);
    txtContatto = field(who, "txtContatto", "Cognome e nome:", "imgCliente", 78, 300);
    txtCel = field(who, "txtCel", "Cellulare:", nullptr, 392, 210);

    QFrame *send = Screen::styledFrame(panel, QStringLiteral("shpInvio"),
                                       QRect(0, 2 * bandHeight + 16, panelWidth, 380 - 2 * bandHeight - 16),
                                       QStringLiteral("#FFFFFF"), 6);
    btnWhatsApp = new PictureButton(send);
    btnWhatsApp->setObjectName(QStringLiteral("btnWhatsApp"));
    // Centres the button in the frame: 190 from the left, and 20 from the top for a frame height
    // of 104.
    btnWhatsApp->setGeometry((panelWidth - 240) / 2, (send->height() - 64) / 2, 240, 64);
    btnWhatsApp->setPicture(Screen::picturePath(QStringLiteral("WhatsApp"), QStringLiteral("btnWhatsApp")));
    btnWhatsApp->setToolTip(QStringLiteral("Invia il promemoria dell'appuntamento tramite WhatsApp."));
    connect(btnWhatsApp, &PictureButton::clicked, this, &TfrmWhatsApp_Message::btnWhatsAppClick);

    btnChiudi = new QPushButton(QStringLiteral("Annulla"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    // The right edge falls at 635, in line with the panel, which starts at 15 and is 620 wide.
    btnChiudi->setGeometry(650 - 15 - 110, 405, 110, 32);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmWhatsApp_Message::btnChiudiClick);
}

// Replaces all four texts at once, so nothing of an earlier appointment can end up in the next
// reminder.
void TfrmWhatsApp_Message::setAppointment(const QString &data, const QString &ora, const QString &contatto,
                                          const QString &cel)
{
    txtData->setText(Text::trimmed(data));
    txtOra->setText(Text::trimmed(ora));
    txtContatto->setText(Text::trimmed(contatto));
    txtCel->setText(Text::trimmed(cel));
}

// Uses no widget, so it can be called without a screen. Trimming here makes raw archive texts and
// the already trimmed fields give the same address, on which the sent mark depends. A time of
// "15:30" gives "alle ore 15:30 del giorno" followed by the date.
QUrl TfrmWhatsApp_Message::reminderAddress(const QString &cel, const QString &ora, const QString &data)
{
    const QString text = QStringLiteral(
                             "Gentile Cliente, le ricordiamo l'appuntamento presso la nostra sartoria alle ore ")
        + Text::trimmed(ora) + QStringLiteral(" del giorno ") + Text::trimmed(data);
    // Built from its parts, so nothing in the number or the text can end or add a query item.
    return Shell::webAddress(AppointmentRules::whatsAppSendPage,
                             {{QStringLiteral("phone"), Text::trimmed(cel)}, {QStringLiteral("text"), text}});
}

// The address is noted only if it can be opened, but the screen closes in either case.
void TfrmWhatsApp_Message::btnWhatsAppClick()
{
    const QUrl address = reminderAddress(txtCel->text(), txtOra->text(), txtData->text());
    TMisc::Open(address);
    if (Shell::openable(address))
        TfrmPromemoria::noteSent(address); // tomorrow's reminders show it as sent
    close();
}

// Leaves without noting anything, so the reminder keeps the state it had.
void TfrmWhatsApp_Message::btnChiudiClick()
{
    close();
}
