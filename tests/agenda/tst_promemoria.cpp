/*
 * Checks the screen that lists tomorrow's appointments and sends their reminders through WhatsApp,
 * one line at a time. Each test writes its appointments into a fresh folder, shows the screen and
 * reads the grid back as text through rowOf(). clickSend() presses a line's button, and the
 * address that results is read from the shell's log instead of being opened. The sending test also
 * goes through the single reminder screen, to show that both build the same address and share the
 * record of what was sent. The last test reaches the list from the agenda's own button.
 */
#include "AppointmentBuilder.h"
#include "ScreenTestSupport.h"
#include "TestSupport.h"

#include "agenda/Agenda.h"
#include "agenda/Promemoria.h"
#include "agenda/WhatsApp_Message.h"
#include "common/DateRules.h"
#include "common/Clock.h"
#include "platform/Messages.h"
#include "platform/Navigation.h"
#include "archive/ProgramFolder.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "widgets/Picture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

namespace {
// The grid as the user reads it: time, client, mobile, services, state, button.
QStringList rowOf(QTableWidget *grid, int row)
{
    // Columns 0 to 4 are text and must each hold an item, since item() is used without a null
    // check. Column 5 holds a widget, and a line without a button reads as an empty string, so the
    // result has six entries either way.
    QStringList cells;
    for (int c = 0; c < 5; ++c)
        cells << grid->item(row, c)->text();
    auto *button = qobject_cast<QPushButton *>(grid->cellWidget(row, 5));
    cells << (button ? button->text() : QString());
    return cells;
}

void clickSend(QTableWidget *grid, int row)
{
    // A failed check here returns from this helper only. The calling test goes on to its next
    // line, although it is already marked as failed.
    auto *button = qobject_cast<QPushButton *>(grid->cellWidget(row, 5));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}
} // namespace

// Tomorrow's reminders, from the agenda's button.
class TestPromemoria : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> folder;
    // Tomorrow is therefore 08/03/2024, the date that the expected title and message spell out.
    const QDate today{2024, 3, 7};

private slots:
    void initTestCase()
    {
        Messages::setTestMode(true);
        Shell::setTestMode(true);
        Sound::setTestMode(true);
        Clock::setFixed(QDateTime(today, QTime(18, 30)));
        // Fixes the date separator and the time format, so the expected texts do not change with
        // the regional settings of the machine.
        DateRules::setRegionalOverride(QStringLiteral("/"), QStringLiteral("hh:mm:ss"));
    }
    void cleanupTestCase()
    {
        // The clock and the regional override are not tied to a test object, so they are put back
        // by hand at the end.
        Clock::reset();
        DateRules::setRegionalOverride(QString(), QString());
    }
    void init()
    {
        // A new folder for each test keeps one test's appointments and sent reminders out of the
        // next.
        folder = std::make_unique<TempProgramFolder>();
        Messages::clearLog();
        Shell::clearOpened();
    }
    // Releases the folder before init() makes another. Without this, the new folder would be built
    // while the old one still existed, because the assignment destroys the old one last.
    void cleanup() { folder.reset(); }

    // Seven appointments go in and three come out. Left out are the one already done, the one two
    // days ahead, today's and the one with an unreadable date. They are written out of time order,
    // so the grid has to sort them: 09:30, 10:00, 11:00.
    void listsTomorrowsAppointmentsNotDone()
    {
        Appointment rossi{dayText(today.addDays(1)), "11", "00"};
        rossi.contatto = "Rossi Mario";
        rossi.cel = "3331111111";
        Appointment bianchi{dayText(today.addDays(1)), "09", "30"};
        bianchi.contatto = "Bianchi Anna";
        // Without a mobile number the line is still listed, but its state stays empty and it gets
        // no button.
        bianchi.cel = "";
        bianchi.causale = "Prova abito";
        Appointment done{dayText(today.addDays(1)), "10", "00"};
        done.contatto = "Verdi Luca";
        done.ottemperata = AppointmentRecord::done;
        Appointment later{dayText(today.addDays(2)), "10", "00"};
        later.contatto = "Neri Ada";
        Appointment todays{dayText(today), "10", "00"};
        todays.contatto = "Gialli Ugo";
        // This date cannot be read as a day. The record must be passed over quietly, since the
        // message log is expected to be empty.
        Appointment damaged{"3x/03/2024", "10", "00"};
        damaged.contatto = "Guasto";
        Appointment gialli{dayText(today.addDays(1)), "10", "00"};
        gialli.contatto = "Gialli Paolo";
        gialli.cel = "+39 333 2222222";
        writeAppointments({rossi, bianchi, done, later, todays, damaged, gialli});

        TfrmPromemoria screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(screen.windowTitle(), QStringLiteral(" Promemoria degli appuntamenti di domani"));
        QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("lblTitolo"))->text(),
                 QStringLiteral("Appuntamenti di domani, 08/03/2024"));
        QTableWidget *grid = screen.grid();
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(rowOf(grid, 0),
                 (QStringList{"09:30", "Bianchi Anna", "Nessun numero di cellulare", "Prova abito", "", ""}));
        // The number is shown as typed, with its prefix and spaces. The services text is not set
        // in this test, so it comes from a default outside it.
        QCOMPARE(rowOf(grid, 1),
                 (QStringList{"10:00", "Gialli Paolo", "+39 333 2222222", "Orlo pantaloni", "Da inviare", "Invia"}));
        QCOMPARE(rowOf(grid, 2),
                 (QStringList{"11:00", "Rossi Mario", "3331111111", "Orlo pantaloni", "Da inviare", "Invia"}));
        // The part in brackets counts the lines without a mobile number, here Bianchi's alone.
        // With no appointments the label ends after the 0.
        QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("lblConta"))->text(),
                 QStringLiteral("Appuntamenti di domani: 3 (senza cellulare: 1)"));
        QVERIFY(!screen.findChild<QLabel *>(QStringLiteral("lblVuoto"))->isVisible());
        QVERIFY(Messages::log().isEmpty());
        // Nothing goes out until the user clicks.
        QVERIFY(Shell::opened().isEmpty());
    }

    // Each line's button opens the address the reminder screen opens for the same
    // appointment; once opened, the line says so, here and the next time too.
    void sendingMarksTheLineAsSent()
    {
        Appointment rossi{dayText(today.addDays(1)), "11", "00"};
        rossi.contatto = "Rossi Mario";
        rossi.cel = "3334444444";
        Appointment gialli{dayText(today.addDays(1)), "12", "15"};
        gialli.contatto = "Gialli Paolo";
        gialli.cel = "3335555555";
        writeAppointments({rossi, gialli});

        auto screen = std::make_unique<TfrmPromemoria>();
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        // Row 0 is Rossi at 11:00 and row 1 is Gialli at 12:15, so only Rossi's reminder goes out
        // here.
        clickSend(screen->grid(), 0);
        QCOMPARE(Shell::openedUrls().size(), 1);
        // Kept as a copy, because the log is cleared before the address is compared with the
        // reminder screen's.
        const QUrl sent = Shell::openedUrls().first();
        QCOMPARE(sent.toString(QUrl::RemoveQuery), QStringLiteral("https://web.whatsapp.com/send"));
        const QUrlQuery query(sent);
        QCOMPARE(query.queryItemValue(QStringLiteral("phone"), QUrl::FullyDecoded), QStringLiteral("3334444444"));
        QCOMPARE(
            query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded),
            QStringLiteral("Gentile Cliente, le ricordiamo l'appuntamento presso la nostra sartoria alle ore 11:00 del "
                           "giorno 08/03/2024"));
        // mid(4) keeps the last two entries of the row, the state and the button's caption. A sent
        // line can be sent again, under a new caption.
        QCOMPARE(rowOf(screen->grid(), 0).mid(4), (QStringList{"Inviato", "Invia di nuovo"}));
        QCOMPARE(rowOf(screen->grid(), 1).mid(4), (QStringList{"Da inviare", "Invia"}));

        // The reminder screen, sending the same appointment, opens the very same address.
        Shell::clearOpened();
        {
            TfrmWhatsApp_Message reminder;
            reminder.setAppointment(rossi.data, "11:00", rossi.contatto, rossi.cel);
            reminder.show();
            QVERIFY(QTest::qWaitForWindowExposed(&reminder));
            QTest::mouseClick(reminder.findChild<QWidget *>(QStringLiteral("btnWhatsApp")), Qt::LeftButton);
        }
        // Comparing the whole list also proves that the reminder screen opened one address and no
        // more.
        QCOMPARE(Shell::openedUrls(), QList<QUrl>{sent});

        // Gialli's reminder opened from the reminder screen: the list shows it as sent too.
        Shell::clearOpened();
        {
            TfrmWhatsApp_Message reminder;
            reminder.setAppointment(gialli.data, "12:15", gialli.contatto, gialli.cel);
            reminder.show();
            QVERIFY(QTest::qWaitForWindowExposed(&reminder));
            QTest::mouseClick(reminder.findChild<QWidget *>(QStringLiteral("btnWhatsApp")), Qt::LeftButton);
        }
        // A new screen object, so a line marked as sent cannot come from the old grid: the mark
        // must be kept outside the screen. Gialli's was made by the other screen.
        screen = std::make_unique<TfrmPromemoria>();
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        QCOMPARE(rowOf(screen->grid(), 0).mid(4), (QStringList{"Inviato", "Invia di nuovo"}));
        QCOMPARE(rowOf(screen->grid(), 1).mid(4), (QStringList{"Inviato", "Invia di nuovo"}));
    }

    void noAppointmentTomorrow()
    {
        Appointment later{dayText(today.addDays(3)), "10", "00"};
        writeAppointments({later});
        TfrmPromemoria screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(screen.grid()->rowCount(), 0);
        QVERIFY(screen.findChild<QLabel *>(QStringLiteral("lblVuoto"))->isVisible());
        QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("lblConta"))->text(),
                 QStringLiteral("Appuntamenti di domani: 0"));
    }

    void theAgendaButtonOpensIt()
    {
        Appointment rossi{dayText(today.addDays(1)), "11", "00"};
        writeAppointments({rossi});
        TfrmAgenda agenda;
        agenda.show();
        QVERIFY(QTest::qWaitForWindowExposed(&agenda));
        // Starts at -1 so that a window of another type, whose rows are never read, is not
        // mistaken for an empty list.
        int rows = -1;
        QString seen;
        // Has to be in place before the button is clicked, since the list opens as a modal window.
        // It presses btnChiudi itself; otherwise the click would not return.
        const AnswerNextModal answer([&](QWidget *modal) {
            seen = QString::fromLatin1(modal->metaObject()->className());
            if (auto *screen = qobject_cast<TfrmPromemoria *>(modal))
                rows = screen->grid()->rowCount();
            QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("btnChiudi")), Qt::LeftButton);
        });
        auto *button = agenda.findChild<PictureButton *>(QStringLiteral("btnPromemoria"));
        QVERIFY(button);
        QVERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCOMPARE(seen, QStringLiteral("TfrmPromemoria"));
        QCOMPARE(rows, 1);
        // Opening the list from the agenda must not send anything by itself.
        QVERIFY(Shell::opened().isEmpty());
        agenda.close();
    }
};

QTEST_MAIN(TestPromemoria)
#include "tst_promemoria.moc"
