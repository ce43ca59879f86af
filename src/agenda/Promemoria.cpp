/*
 * Lists tomorrow's open appointments and opens a ready WhatsApp message for the row the user
 * picks. The constructor takes the day, builds the widgets and loads the rows once, with
 * appointmentsOf filtering the archive, building the reminder addresses and sorting by time. A row
 * number indexes both the table and m_appointments, so neither may be reordered without the other.
 * Opened addresses go into one set for the whole process, which the single-reminder screen also
 * fills and showState reads to label a row.
 */
#include "agenda/Promemoria.h"

#include "agenda/WhatsApp_Message.h"
#include "appointments/AppointmentArchive.h"
#include "appointments/AppointmentRules.h"
#include "common/Clock.h"
#include "common/DateRules.h"
#include "common/Text.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "widgets/ItalianFormats.h"
#include "widgets/OpenURL.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>

#include <algorithm>

using namespace AppointmentRecord;

namespace {
// The header labels and the width table in buildLayout follow this order, so a new column must be
// added in all three places, before ColumnCount.
enum Column { ColOra, ColCliente, ColCel, ColServizi, ColStato, ColInvia, ColumnCount };

// The set is created on first use and lives in memory until the program ends, so the marks do not
// survive a restart.
QSet<QString> &sentReminders()
{
    static QSet<QString> sent;
    return sent;
}

} // namespace

// The fully encoded address is the key, and wasSent must encode it the same way to find it.
// Number, time and date are all part of the address, so two appointments that agree in all three
// share one mark.
void TfrmPromemoria::noteSent(const QUrl &reminder)
{
    sentReminders().insert(reminder.toString(QUrl::FullyEncoded));
}

bool TfrmPromemoria::wasSent(const QUrl &reminder)
{
    return sentReminders().contains(reminder.toString(QUrl::FullyEncoded));
}

TfrmPromemoria::Day TfrmPromemoria::appointmentsOf(const QDate &day)
{
    Day result;
    try {
        AppointmentArchive archive;
        while (const char *bytes = archive.next()) {
            // fromRawData wraps the archive's bytes without copying them, so the record must not
            // be used beyond this pass of the loop.
            const Record record(AppointmentRecord::layout(), QByteArray::fromRawData(bytes, Size));
            // The comparison is exact: a blank or differently spelled flag also leaves the record
            // out.
            if (record.text(Ottemperata) != notDone)
                continue;
            if (Imminent::appointmentDay(record.text(Data)) != day)
                continue;
            Appointment a;
            a.position = archive.walkPosition();
            a.data = record.text(Data);
            a.ora = record.text(Ora);
            a.contatto = record.text(Contatto);
            a.cel = record.text(Cel);
            a.causale = record.text(Causale);
            // Without a number the reminder stays an empty QUrl, which showState and btnInviaClick
            // test before doing anything.
            if (!a.cel.isEmpty())
                a.reminder = TfrmWhatsApp_Message::reminderAddress(a.cel, a.ora, a.data);
            result.appointments.append(a);
        }
        // Closing inside the try means an exception raised here also sets failed, with the list
        // already complete.
        archive.close();
    } catch (const std::exception &) {
        result.failed = true;
    }
    // Times are compared as text, which gives clock order as long as hours have two digits:
    // "09:30" comes before "10:00". The sort also runs after a failed walk, so a partial list is
    // in order too.
    std::stable_sort(result.appointments.begin(), result.appointments.end(),
                     [](const Appointment &a, const Appointment &b) { return a.ora < b.ora; });
    return result;
}

// Tomorrow is worked out once, here; a window left open past midnight keeps the day it was built
// for.
TfrmPromemoria::TfrmPromemoria(QWidget *parent)
    : QDialog(parent)
    , m_day(Clock::today().addDays(1))
{
    setObjectName(QStringLiteral("frmPromemoria"));
    Screen::applyFormats();
    Screen::setupCompanion(this, QSize(862, 560), caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);
    // The layout comes first because load writes into the labels and the table it creates.
    buildLayout();
    load();
}

void TfrmPromemoria::buildLayout()
{
    auto *band = new QFrame(this);
    band->setObjectName(QStringLiteral("shpTitolo"));
    band->setGeometry(10, 10, 842, 56);
    band->setStyleSheet(
        QStringLiteral("QFrame#shpTitolo { background-color: #FFFFFF; border: none; border-radius: 8px; }"));
    lblTitolo = new QLabel(band);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    lblTitolo->setGeometry(12, 4, 818, 28);
    lblTitolo->setAlignment(Qt::AlignCenter);
    lblTitolo->setFont(Screen::font(14, true));
    lblTitolo->setStyleSheet(QStringLiteral("QLabel { color: #4682B4; }"));
    auto *hint = new QLabel(
        QStringLiteral("Premere Invia: WhatsApp Web si apre con il promemoria pronto, da inviare al cliente."), band);
    hint->setObjectName(QStringLiteral("lblIstruzioni"));
    hint->setGeometry(12, 32, 818, 20);
    hint->setAlignment(Qt::AlignCenter);
    hint->setFont(Screen::font(9, false));
    hint->setStyleSheet(QStringLiteral("QLabel { color: #2F4F4F; }"));

    grdPromemoria = new QTableWidget(0, ColumnCount, this);
    grdPromemoria->setObjectName(QStringLiteral("grdPromemoria"));
    grdPromemoria->setGeometry(10, 76, 842, 420);
    grdPromemoria->setHorizontalHeaderLabels({QStringLiteral("Ora"), QStringLiteral("Cliente"),
                                              QStringLiteral("Cellulare"), QStringLiteral("Servizi richiesti"),
                                              QStringLiteral("Promemoria"), QString()});
    grdPromemoria->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPromemoria->setSelectionMode(QAbstractItemView::NoSelection);
    grdPromemoria->setFocusPolicy(Qt::NoFocus);
    grdPromemoria->verticalHeader()->hide();
    grdPromemoria->verticalHeader()->setDefaultSectionSize(34);
    grdPromemoria->setFont(Screen::font(10, false));
    grdPromemoria->horizontalHeader()->setFont(Screen::font(9, true));
    // The widths add up to 816 in a grid 842 wide; the stretched last section, which holds the
    // buttons, takes up what remains.
    const int widths[ColumnCount] = {56, 200, 180, 170, 90, 120};
    for (int c = 0; c < ColumnCount; ++c)
        grdPromemoria->setColumnWidth(c, widths[c]);
    grdPromemoria->horizontalHeader()->setStretchLastSection(true);

    // A child of the table, so it lies over the empty rows area; it stays hidden until load knows
    // whether there are rows.
    lblVuoto = new QLabel(QStringLiteral("Per domani non ci sono appuntamenti da assolvere."), grdPromemoria);
    lblVuoto->setObjectName(QStringLiteral("lblVuoto"));
    lblVuoto->setGeometry(0, 120, 842, 30);
    lblVuoto->setAlignment(Qt::AlignCenter);
    lblVuoto->setFont(Screen::font(11, true));
    lblVuoto->setStyleSheet(QStringLiteral("QLabel { color: #2F4F4F; background: transparent; }"));
    lblVuoto->hide();

    btnChiudi = Screen::makeButton(this, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"),
                                   QRect(10, 516, 110, 32));
    lblConta = Screen::makeLabel(this, QString(), QRect(130, 516, 602, 32), Qt::AlignCenter);
    lblConta->setObjectName(QStringLiteral("lblConta"));
    lblConta->setFont(Screen::font(10, true));
    lblConta->setStyleSheet(QStringLiteral("QLabel { color: #008B8B; }"));
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPromemoria::load()
{
    lblTitolo->setText(QStringLiteral("Appuntamenti di domani, ") + DateRules::dateText(m_day));
    const Day found = appointmentsOf(m_day);
    // A failed read is reported but does not end the load: the appointments read before the
    // failure are still shown.
    if (found.failed)
        Messages::error(accessErrorMessage(), this);
    m_appointments = found.appointments;
    grdPromemoria->setRowCount(int(m_appointments.size()));
    int withoutMobile = 0;
    for (int row = 0; row < m_appointments.size(); ++row) {
        const Appointment &a = m_appointments.at(row);
        // The table takes ownership of each item; the pointer is returned only so the caller can
        // style the cell.
        const auto cell = [&](Column column, const QString &text) {
            auto *item = new QTableWidgetItem(text);
            grdPromemoria->setItem(row, column, item);
            return item;
        };
        cell(ColOra, a.ora)->setTextAlignment(Qt::AlignCenter);
        cell(ColCliente, a.contatto);
        QTableWidgetItem *mobile = cell(ColCel, a.cel.isEmpty() ? noMobile : a.cel);
        cell(ColServizi, a.causale);
        if (a.cel.isEmpty()) {
            ++withoutMobile;
            QFont italic = grdPromemoria->font();
            italic.setItalic(true);
            mobile->setFont(italic);
            mobile->setForeground(QColor(0xB2, 0x22, 0x22));
        } else {
            auto *send = new QPushButton(QStringLiteral("Invia"));
            send->setObjectName(QStringLiteral("btnInvia%1").arg(row + 1));
            send->setToolTip(QStringLiteral("Apre WhatsApp Web con il promemoria per ") + a.contatto
                             + QLatin1Char('.'));
            // In a dialog, push buttons are auto-default, so pressing Enter could otherwise open a
            // reminder by accident.
            send->setAutoDefault(false);
            // The row is captured by value and stays a valid index because the rows are filled
            // once and the table is not sorted.
            connect(send, &QPushButton::clicked, this, [this, row] { btnInviaClick(row); });
            grdPromemoria->setCellWidget(row, ColInvia, send);
        }
        // showState fetches this item and writes to it, so the empty cell must exist first. The
        // button is already in place too, so its text can be set.
        cell(ColStato, QString());
        showState(row);
    }
    lblVuoto->setVisible(m_appointments.isEmpty());
    QString count = QStringLiteral("Appuntamenti di domani: ") + QString::number(m_appointments.size());
    // With five appointments, two of them without a number, the line reads "Appuntamenti di
    // domani: 5 (senza cellulare: 2)".
    if (withoutMobile)
        count += QStringLiteral(" (senza cellulare: ") + QString::number(withoutMobile) + QLatin1Char(')');
    lblConta->setText(count);
}

void TfrmPromemoria::showState(int row)
{
    const Appointment &a = m_appointments.at(row);
    QTableWidgetItem *state = grdPromemoria->item(row, ColStato);
    if (a.reminder.isEmpty()) {
        state->setText(QString());
        return;
    }
    const bool done = wasSent(a.reminder);
    state->setText(done ? sent : toSend);
    QFont font = grdPromemoria->font();
    font.setBold(done);
    state->setFont(font);
    state->setForeground(done ? QColor(0x2E, 0x8B, 0x57) : QColor(0x2F, 0x4F, 0x4F));
    // Works on the button only if the cell holds one; the cast gives null for a missing widget.
    if (auto *send = qobject_cast<QPushButton *>(grdPromemoria->cellWidget(row, ColInvia)))
        send->setText(done ? QStringLiteral("Invia di nuovo") : QStringLiteral("Invia"));
}

void TfrmPromemoria::btnInviaClick(int row)
{
    const Appointment &a = m_appointments.at(row);
    if (a.reminder.isEmpty())
        return;
    TMisc::Open(a.reminder);
    // The mark depends on whether the address can be opened, not on delivery: the user still has
    // to send the message in WhatsApp Web. It must be set before showState, which reads it back.
    if (Shell::openable(a.reminder))
        noteSent(a.reminder);
    showState(row);
}
