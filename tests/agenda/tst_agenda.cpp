/*
 * Works the agenda window with clicks and keys over an archive written for the test, and checks
 * the list, pictures, sounds, exports, reminders and printing. init makes a new folder and window
 * and clears the logs; a test then writes the archive before showAgenda, because the window reads
 * it when shown. The clock stands at 20 May 2014, so which appointments are imminent does not
 * depend on the real date. Sounds, browser addresses, print jobs and screen changes are checked in
 * logs of what was asked for. Dialogs are answered by an AnswerNextModal created before the click
 * that opens them.
 */
#include "agenda/Agenda.h"
#include "agenda/ExpGiornaliere.h"
#include "agenda/ExpMensili.h"
#include "agenda/WhatsApp_Message.h"
#include "appointments/AppointmentRules.h"
#include "common/Clock.h"
#include "platform/Messages.h"
#include "platform/Navigation.h"
#include "platform/Printing.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "widgets/Guida.h"
#include "widgets/LinesList.h"

#include "ReportPdf.h"
#include "ScreenTestSupport.h"
#include "AppointmentBuilder.h"
#include "TestSupport.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {
const QDate today(2014, 5, 20);

// The time has to be written as "HH:mm": from "09:30" left(2) takes "09" and mid(3, 2) takes "30".
// The notice is a number of days, kept as text.
Appointment at(const QDate &day, const QString &contatto, const QString &ora = QStringLiteral("09:30"),
               const QString &avviso = QStringLiteral("0"))
{
    Appointment a;
    a.data = dayText(day);
    a.ore = ora.left(2);
    a.minuti = ora.mid(3, 2);
    a.contatto = contatto;
    a.avviso = avviso;
    return a;
}

QStringList contactsOf(const QStringList &lines)
{
    // The client column starts after "ID: " key "  Data: " date "  Ora: " time "  ".
    QStringList contacts;
    // The widths add up to 48, where the name starts; it fills 30 characters, and trimming removes
    // the padding of shorter names. A change to the line's layout has to be repeated here.
    for (const QString &line : lines)
        contacts.append(line.mid(4 + 12 + 8 + 10 + 7 + 5 + 2, 30).trimmed());
    return contacts;
}

// The calendar as a person uses it: its arrow buttons page it, a click picks a day of
// the month shown.
void pageCalendar(QCalendarWidget *calendar, const char *arrow, int times = 1)
{
    // The arrows are found by the object names Qt gives to the calendar's inner buttons.
    auto *button = calendar->findChild<QToolButton *>(QLatin1String(arrow));
    QVERIFY(button);
    for (int k = 0; k < times; ++k)
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

void clickDay(QCalendarWidget *calendar, int day)
{
    auto *view = calendar->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(view);
    // A number shows twice at most: the late days of the month before stand in the
    // first row, the early days of the month after in the last ones.
    QModelIndex cell;
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            // From 15 on the last match wins, below 15 the first. With June 2014 shown, 26 appears
            // first for 26 May and later for 26 June, so the later cell is taken; 3 appears first
            // for 3 June and then for 3 July, so the earlier one is kept.
            if (index.data().toString() == QString::number(day) && (!cell.isValid() || day >= 15))
                cell = index;
        }
    QVERIFY(cell.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    // Only the day number is compared, so the caller must have paged to the right month.
    QCOMPARE(calendar->selectedDate().day(), day);
}

int plays()
{
    int n = 0;
    // The comparison adds 1 for a Play and 0 for any other request, so a Stop in the log does not
    // count.
    for (const Sound::Request &r : Sound::log())
        n += r.kind == Sound::Request::Play;
    return n;
}
} // namespace

// Makes the list known to Qt's meta-type system, through which a data column stores it and QFETCH
// gets it back.
Q_DECLARE_METATYPE(QList<Appointment>)

class TestAgenda : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void imminentList_data();
    void imminentList();
    void lineShowsThirtyCharactersOfTheNameAndAnEmptyAmount();
    void missingArchiveIsCreatedAndNothingAnnounced();
    void soundOnceWhenShownStoppedOnClose();
    void calendarKeepsTheDayAndTheExportsReadIt();
    void pagingCarriesTheChosenDay();
    void whatsAppWarnings();
    void reminderReachesTheShellExactly();
    void keyboardSelectionIsTheReminded();
    void aLineChoosesTheLastRecordWithItsLine();
    void printsTheListInItsOrder();
    void appointmentCardReplacesTheAgenda();
    void helpTopic();

private:
    void showAgenda();
    void click(QWidget *widget);
    void click(const char *name) { click(m_agenda->findChild<QWidget *>(name)); }
    LinesList *list() const { return m_agenda->findChild<LinesList *>("lstRecords"); }
    // isHidden asks whether the widget itself was hidden, so the answer does not depend on whether
    // the window around it is on screen.
    bool visible(const char *name) const { return !m_agenda->findChild<QWidget *>(name)->isHidden(); }
    QCalendarWidget *calendar() const { return m_agenda->findChild<QCalendarWidget *>("calAppuntamenti"); }
    QStringList exportedClients(const char *button);

    // Both are made in init and deleted in cleanup, the window first, so that the folder is still
    // there while the window is destroyed.
    TempProgramFolder *m_folder = nullptr;
    TfrmAgenda *m_agenda = nullptr;
};

void TestAgenda::initTestCase()
{
    Messages::setTestMode(true);
    Sound::setTestMode(true);
    Shell::setTestMode(true);
    Printing::setTestMode(true);
    // At 23:59 the usual 09:30 appointment of today is already over, yet the tests expect it in
    // the list: what counts is the day, not the hour.
    Clock::setFixed(QDateTime(today, QTime(23, 59)));
}

void TestAgenda::init()
{
    m_folder = new TempProgramFolder;
    m_agenda = new TfrmAgenda;
    Messages::clearLog();
    Sound::clearLog();
    Shell::clearOpened();
    Printing::clearJobs();
    Navigation::clearLog();
}

void TestAgenda::cleanup()
{
    delete m_agenda;
    m_agenda = nullptr;
    delete m_folder;
    m_folder = nullptr;
}

void TestAgenda::showAgenda()
{
    m_agenda->showMaximized();
    // Clicks are aimed at positions inside the widgets, which are only reliable once the window
    // has been laid out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_agenda));
}

void TestAgenda::click(QWidget *widget)
{
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void TestAgenda::imminentList_data()
{
    QTest::addColumn<QList<Appointment>>("archive");
    QTest::addColumn<QStringList>("listed");

    Appointment done = at(today, QStringLiteral("Fatto"));
    done.ottemperata = AppointmentRecord::done;
    Appointment noFlag = at(today, QStringLiteral("Senza esito"));
    // An empty flag is neither done nor open. Such a record stays out of the list, just like one
    // marked as done.
    noFlag.ottemperata.clear();
    Appointment damagedDate = at(today, QStringLiteral("Data rovinata"));
    // This text is not a date and the "x" below is not a number. Neither record may be listed, nor
    // stop the reading of the ones after it.
    damagedDate.data = QStringLiteral("3?/05/2014");
    Appointment damagedNotice = at(today, QStringLiteral("Preavviso rovinato"));
    damagedNotice.avviso = QStringLiteral("x");

    QTest::newRow("today with 0 days") << QList<Appointment>{at(today, "Oggi"), done, noFlag} << QStringList{"Oggi"};
    // An appointment is listed when the days left do not exceed its notice: 10 days with notice 10
    // is in, 10 with 9 is out, and tomorrow with notice 0 is out too.
    QTest::newRow("10 days ahead with 10 and 9 days")
        << QList<Appointment>{at(today.addDays(10), "Nove", "09:30", "9"),
                              at(today.addDays(10), "Dieci", "09:30", "10"), at(today.addDays(1), "Domani")}
        << QStringList{"Dieci"};
    // An open appointment never drops out for being old: a year ago is below any notice.
    QTest::newRow("a year in the past") << QList<Appointment>{at(today.addYears(-1), "Anno scorso")}
                                        << QStringList{"Anno scorso"};
    // The date comes first and then the time. The appointment of 10 April leads, followed by 09:30
    // and 10:00 of today, although the file holds 10:00 first.
    QTest::newRow("one day in time order whatever the file order")
        << QList<Appointment>{at(today, "Alle dieci", "10:00"), at(today.addDays(-40), "Prima"),
                              at(today, "Alle nove e mezza", "09:30")}
        << QStringList{"Prima", "Alle nove e mezza", "Alle dieci"};
    QTest::newRow("damaged records between two imminent")
        << QList<Appointment>{at(today, "Secondo", "11:00"), damagedDate, damagedNotice, at(today, "Primo", "08:00")}
        << QStringList{"Primo", "Secondo"};
    QTest::newRow("none imminent") << QList<Appointment>{done, at(today.addDays(3), "Fra tre giorni")} << QStringList{};
}

void TestAgenda::imminentList()
{
    QFETCH(QList<Appointment>, archive);
    QFETCH(QStringList, listed);
    writeAppointments(archive);
    showAgenda();

    QCOMPARE(contactsOf(list()->lines()), listed);
    // Pictures and sound follow the list they were counted with.
    const bool any = !listed.isEmpty();
    QCOMPARE(visible("imgPresenti"), any);
    QCOMPARE(visible("imgAppuntamentiSI"), any);
    QCOMPARE(visible("imgAssenti"), !any);
    QCOMPARE(visible("imgAppuntamentiNO"), !any);
    // Exactly one Play for a list with entries, however many there are, and none for an empty one.
    QCOMPARE(plays(), any ? 1 : 0);
}

void TestAgenda::lineShowsThirtyCharactersOfTheNameAndAnEmptyAmount()
{
    Appointment a = at(today, QStringLiteral("Abcdefghij Klmnopqrst Uvwxyzabcd Ef"), QStringLiteral("16:05"));
    a.importo.clear();
    writeAppointments({a});
    showAgenda();
    // The name has 35 characters and is cut after "Uvwxyzab", the thirtieth. The ID is the date
    // turned round plus the time without its colon: 20140520 and 1605. With no amount, the euro
    // sign and its blank remain.
    QCOMPARE(list()->lines(),
             QStringList{QStringLiteral("ID: 201405201605  Data: 20/05/2014  Ora: 16:05  Abcdefghij Klmnopqrst Uvwxyzab"
                                        "  Cel. 3331234567      Orlo pantaloni                              \u20AC ")});
    QCOMPARE(list()->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(list()->font().pointSize(), 14);
}

void TestAgenda::missingArchiveIsCreatedAndNothingAnnounced()
{
    // No archive was written here, so the file of 0 bytes found below was made by showing the
    // window.
    showAgenda();
    QCOMPARE(list()->count(), 0);
    QCOMPARE(m_folder->fileSize(AppointmentRecord::fileName()), 0);
    QVERIFY(visible("imgAssenti"));
    QVERIFY(!visible("imgPresenti"));
    QCOMPARE(plays(), 0);
}

void TestAgenda::soundOnceWhenShownStoppedOnClose()
{
    // Nothing imminent: no sound; once an appointment becomes imminent, the next
    // opening plays it, once, from the program folder.
    writeAppointments({at(today.addDays(1), "Domani")});
    showAgenda();
    QCOMPARE(plays(), 0);
    QVERIFY(m_agenda->close());
    QVERIFY(!m_agenda->isVisible());
    // The whole log is compared, so closing must show the launcher once and nothing else.
    QCOMPARE(Navigation::shownLog(), QList<Navigation::Screen>{Navigation::Screen::Launcher});

    // One day later the appointment written for 21 May, with notice 0, falls on the current day
    // and becomes imminent without any change to the archive.
    Clock::setFixed(QDateTime(today.addDays(1), QTime(8, 0)));
    Sound::clearLog();
    showAgenda();
    // Put back before the first check: a failed check leaves the function, and the tests that
    // follow count on 20 May.
    Clock::setFixed(QDateTime(today, QTime(23, 59)));
    QCOMPARE(Sound::log().size(), 1);
    QCOMPARE(Sound::log().first().kind, Sound::Request::Play);
    QCOMPARE(Sound::log().first().filePath, m_folder->filePath(QStringLiteral("Avviso.mp3")));
    QVERIFY(visible("imgPresenti"));

    click("imgEsci");
    QVERIFY(!m_agenda->isVisible());
    // The log was cleared before the second opening, so it now holds the Play of that opening and
    // the Stop asked for on closing.
    QCOMPARE(Sound::log().size(), 2);
    QCOMPARE(Sound::log().last().kind, Sound::Request::Stop);
    QCOMPARE(Navigation::shownLog().last(), Navigation::Screen::Launcher);
}

void TestAgenda::calendarKeepsTheDayAndTheExportsReadIt()
{
    auto *calendar = m_agenda->findChild<QCalendarWidget *>("calAppuntamenti");
    // A new window starts on the day of the clock, even before it is shown.
    QCOMPARE(calendar->selectedDate(), today);
    Appointment done = at(QDate(2014, 6, 26), "Fatto il 26");
    done.ottemperata = AppointmentRecord::done;
    writeAppointments({at(QDate(2014, 6, 27), "Il 27"), done, at(QDate(2014, 6, 3), "Il 3"), at(today, "Oggi")});

    showAgenda();
    pageCalendar(calendar, "qt_calendar_nextmonth");
    clickDay(calendar, 26);
    // The same window object is closed and shown again, and the chosen day must survive that.
    QVERIFY(m_agenda->close());
    showAgenda();
    QCOMPARE(calendar->selectedDate(), QDate(2014, 6, 26));

    // Unlike the list of imminent appointments, the exports include those already done. The month
    // comes out in date order, 3, 26, 27, although the file holds 27, 26, 3.
    QCOMPARE(exportedClients("btnGiorno"), QStringList{"Fatto il 26"});
    QCOMPARE(exportedClients("btnMese"), (QStringList{"Il 3", "Fatto il 26", "Il 27"}));
}

// The client column of the day or month screen that the button opens.
QStringList TestAgenda::exportedClients(const char *button)
{
    QStringList clients;
    // Must exist before the click, because a modal window keeps the click from returning until it
    // is closed. The names are collected by reference and are complete once click() is back.
    const AnswerNextModal answer([&clients](QWidget *modal) {
        // If some other window opens, it is closed all the same and the empty list fails the
        // caller's comparison instead of leaving the test waiting.
        if (auto *screen = qobject_cast<AgendaExportScreen *>(modal)) {
            for (const QStringList &row : screen->grid()->rows())
                clients.append(row.at(6));
        }
        modal->close();
    });
    click(button);
    return clients;
}

// Paging moves the chosen day into the month shown, kept within a shorter month, so
// the day and month buttons use what the calendar shows.
void TestAgenda::pagingCarriesTheChosenDay()
{
    // The records for 25 and 31 May and 3 February are decoys: they would appear in an export that
    // still used the old month or the wrong day.
    writeAppointments({at(QDate(2014, 6, 30), "Il 30 giugno"), at(QDate(2014, 2, 25), "Il 25 febbraio"),
                       at(QDate(2014, 5, 25), "Il 25 maggio"), at(QDate(2014, 2, 3), "Il 3 febbraio"),
                       at(QDate(2014, 5, 31), "Il 31 maggio")});
    showAgenda();
    QCalendarWidget *cal = calendar();
    clickDay(cal, 31);
    pageCalendar(cal, "qt_calendar_nextmonth");
    QCOMPARE(cal->monthShown(), 6);
    // June has no 31st, so the choice falls back to its last day, the 30th.
    QCOMPARE(m_agenda->chosenDay(), QDate(2014, 6, 30));
    QCOMPARE(exportedClients("btnGiorno"), QStringList{"Il 30 giugno"});

    clickDay(cal, 25);
    // Four pages back from June lead through May, April and March to February. Day 25 exists in
    // each of them, so it arrives unchanged.
    pageCalendar(cal, "qt_calendar_prevmonth", 4);
    QCOMPARE(cal->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"))->text(),
             QStringLiteral("febbraio"));
    QCOMPARE(m_agenda->chosenDay(), QDate(2014, 2, 25));
    QCOMPARE(exportedClients("btnGiorno"), QStringList{"Il 25 febbraio"});
    QCOMPARE(exportedClients("btnMese"), (QStringList{"Il 3 febbraio", "Il 25 febbraio"}));
}

void TestAgenda::whatsAppWarnings()
{
    writeAppointments({at(today, "Oggi")});
    showAgenda();
    click("btnWhatsApp");
    QCOMPARE(Messages::log().size(), 1);
    QCOMPARE(Messages::log().first().kind, Messages::Kind::Warning);
    QCOMPARE(Messages::log().first().text, TfrmAgenda::msgNoSelection);

    // An earlier selection does not survive a list that has become empty.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualRect(list()->model()->index(0, 0)).center());
    // Confirms that the click really chose something; otherwise the missing selection after
    // reopening would prove nothing.
    QVERIFY(m_agenda->selectedAppointment().has_value());
    QVERIFY(m_agenda->close());
    Appointment kept = at(today, "Oggi");
    // Marked as done, the only appointment leaves the list, which is empty at the next opening.
    kept.ottemperata = AppointmentRecord::done;
    writeAppointments({kept});
    showAgenda();
    QVERIFY(!m_agenda->selectedAppointment().has_value());
    Messages::clearLog();
    click("btnWhatsApp");
    QCOMPARE(Messages::log().size(), 1);
    QCOMPARE(Messages::log().first().kind, Messages::Kind::Warning);
    // An empty list has a warning of its own, different from the one for a list in which nothing
    // is chosen.
    QCOMPARE(Messages::log().first().text, TfrmAgenda::msgEmptyList);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(Shell::opened().isEmpty());
}

void TestAgenda::reminderReachesTheShellExactly()
{
    // 26 May is 6 days ahead and the notice is 6, so it is just listed, on the second line because
    // today's appointment comes before it.
    Appointment a = at(QDate(2014, 5, 26), "D'Amico Luca", "10:30", "6");
    a.cel = QStringLiteral(" +39 333 1234567 ");
    writeAppointments({at(today, "Altro cliente"), a});
    showAgenda();
    QCOMPARE(list()->count(), 2);

    // A real click on the second line.
    const QModelIndex second = list()->model()->index(1, 0);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualRect(second).center());
    QCOMPARE(list()->currentRow(), 1);

    // "Annulla" sends nothing.
    {
        // The braces end this answer before the next one is created, so that each click has a
        // single answer waiting for its window.
        const AnswerNextModal answer([](QWidget *modal) { modal->findChild<QPushButton *>("btnChiudi")->click(); });
        click("btnWhatsApp");
    }
    QVERIFY(Shell::opened().isEmpty());

    QStringList fields;
    const AnswerNextModal answer4([&fields](QWidget *modal) {
        auto *reminder = qobject_cast<TfrmWhatsApp_Message *>(modal);
        if (!reminder) {
            modal->close();
            return;
        }
        for (QLineEdit *f : {reminder->txtData, reminder->txtOra, reminder->txtContatto, reminder->txtCel}) {
            fields.append(f->text());
            // A field that can be edited adds an extra entry, so the comparison with exactly four
            // texts also proves that all four are read-only. The blanks around the stored phone
            // number must be gone by then.
            if (!f->isReadOnly())
                fields.append(QStringLiteral("editable"));
        }
        QWidget *send = reminder->findChild<QWidget *>("btnWhatsApp");
        QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
    });
    click("btnWhatsApp");
    QCOMPARE(fields, (QStringList{"26/05/2014", "10:30", "D'Amico Luca", "+39 333 1234567"}));
    QVERIFY(Messages::log().isEmpty());

    // What the browser receives: the send page with exactly two query items, the plus
    // sign, the blanks and the apostrophe intact.
    QCOMPARE(Shell::openedUrls().size(), 1);
    const QUrl url = Shell::openedUrls().first();
    QCOMPARE(url.toString(QUrl::RemoveQuery), QStringLiteral("https://web.whatsapp.com/send"));
    const QUrlQuery query(url);
    QCOMPARE(query.queryItems().size(), 2);
    QCOMPARE(query.queryItemValue(QStringLiteral("phone"), QUrl::FullyDecoded), QStringLiteral("+39 333 1234567"));
    QCOMPARE(query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded),
             QStringLiteral("Gentile Cliente, le ricordiamo l'appuntamento presso la nostra sartoria alle ore 10:30 "
                            "del giorno 26/05/2014"));
    // The encoded form matters because a bare plus in a query may be read as a blank; it has to
    // travel as %2B and the blanks as %20.
    QVERIFY(url.toEncoded().contains("phone=%2B39%20333%201234567&text="));
    // A number holding "&" or "#" (a damaged record) still gives one number, never a new item.
    const QUrlQuery odd(TfrmWhatsApp_Message::reminderAddress(QStringLiteral("333 & text=x#y"), QStringLiteral("10:30"),
                                                              QStringLiteral("26/05/2014")));
    // Left unencoded, the ampersand would start a third item and the hash sign would cut the rest
    // off as a fragment.
    QCOMPARE(odd.queryItems().size(), 2);
    QCOMPARE(odd.queryItemValue(QStringLiteral("phone"), QUrl::FullyDecoded), QStringLiteral("333 & text=x#y"));
}

void TestAgenda::keyboardSelectionIsTheReminded()
{
    writeAppointments({at(today, "Secondo", "11:00"), at(today, "Primo", "08:00")});
    showAgenda();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualRect(list()->model()->index(0, 0)).center());
    QCOMPARE(list()->currentRow(), 0);
    QCOMPARE(m_agenda->selectedAppointment()->contatto, QStringLiteral("Primo"));
    // The arrow key moves the current row without a click, and the chosen appointment must follow
    // it.
    QTest::keyClick(list(), Qt::Key_Down);
    QCOMPARE(list()->currentRow(), 1);
    QCOMPARE(m_agenda->selectedAppointment()->contatto, QStringLiteral("Secondo"));
    QCOMPARE(m_agenda->selectedAppointment()->ora, QStringLiteral("11:00"));
}

// The line shows 30 characters of the name: a later record, done and so not listed,
// whose line is the same is the one the line stands for; a record before it is not.
void TestAgenda::aLineChoosesTheLastRecordWithItsLine()
{
    // These are 31 characters, so the cut at 30 falls before the text in brackets and the three
    // records give the same line.
    const QString name = QStringLiteral("Bianchi Rossi Verdi Neri Gialli");
    Appointment earlier = at(today, name + QStringLiteral(" (prima)"));
    earlier.ottemperata = QStringLiteral("S\u00EC");
    Appointment later = at(today, name + QStringLiteral(" (dopo)"));
    later.ottemperata = QStringLiteral("S\u00EC");
    // Only "(elenco)" and "Altro" are open, hence two lines. With equal date and time "Altro" is
    // listed first although it comes later in the file, so the shared line is row 1.
    writeAppointments({earlier, at(today, name + QStringLiteral(" (elenco)")), at(today, "Altro"), later});
    showAgenda();
    QCOMPARE(list()->count(), 2);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualRect(list()->model()->index(1, 0)).center());
    QCOMPARE(list()->currentRow(), 1);
    QCOMPARE(m_agenda->selectedAppointment()->contatto, name + QStringLiteral(" (dopo)"));
    QTest::keyClick(list(), Qt::Key_Up);
    QCOMPARE(m_agenda->selectedAppointment()->contatto, QStringLiteral("Altro"));
}

void TestAgenda::printsTheListInItsOrder()
{
    writeAppointments({at(today, "Secondo", "11:00"), at(today, "Primo", "08:00")});
    showAgenda();
    const QString pdf = m_folder->filePath(QStringLiteral("agenda.pdf"));
    // Set before the click, so that the print job writes its PDF where the test then reads it.
    Printing::setTestOutput(pdf);
    click("btnStampa");
    QCOMPARE(Printing::jobs().size(), 1);
    QCOMPARE(Printing::jobs().first().request, Printing::Request::Print);
    QVERIFY(Printing::jobs().first().written);

    const QList<ReportPdf::Page> pages = ReportPdf::read(pdf);
    QCOMPARE(pages.size(), 1);
    const QList<ReportPdf::Line> lines = ReportPdf::lines(pages.first());
    QVERIFY(ReportPdf::find(lines, QStringLiteral("Riepilogo appuntamenti imminenti")));
    const ReportPdf::Line *first = ReportPdf::find(lines, QStringLiteral("ID: 201405200800"));
    const ReportPdf::Line *second = ReportPdf::find(lines, QStringLiteral("ID: 201405201100"));
    // Both lines must have been found before their positions are compared.
    QVERIFY(first && second);
    // A smaller top lies higher on the page: 08:00 is printed above 11:00, although the file holds
    // them the other way round.
    QVERIFY(first->top < second->top);
    QVERIFY(first->text().contains(QStringLiteral("Primo")));
}

void TestAgenda::appointmentCardReplacesTheAgenda()
{
    showAgenda();
    for (const char *name : {"btnArchivio", "appApriArchivio"}) {
        Navigation::clearLog();
        // Needed on every pass, since the click on the first button has hidden the window.
        showAgenda();
        click(name);
        // Only the appointment card is recorded: here the agenda goes away without showing the
        // launcher, as it does when it is closed.
        QCOMPARE(Navigation::shownLog(), QList<Navigation::Screen>{Navigation::Screen::AppointmentCard});
        QVERIFY(!m_agenda->isVisible());
    }
}

void TestAgenda::helpTopic()
{
    showAgenda();
    QString title, text;
    const AnswerNextModal answer5([&](QWidget *modal) {
        if (auto *help = qobject_cast<TfrmGuida *>(modal)) {
            title = help->lblTitolo->text();
            text = help->txtGuida->toPlainText();
        }
        modal->close();
    });
    click("imgGuida");
    QCOMPARE(title, TfrmAgenda::helpTitle);
    // A blank line separates the paragraphs of the help text, so seven parts mean seven
    // paragraphs.
    QCOMPARE(text.split(QStringLiteral("\n\n")).size(), 7);
}

QTEST_MAIN(TestAgenda)
#include "tst_agenda.moc"
