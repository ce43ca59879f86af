// Shows the program's screens one after another on a generated shop-size archive and
// saves a picture of each as the display shows it, window manager frame included.
// Prints, for every window, the frame the window manager drew around it.
//
//   cucivo_screenshots --out DIR [--clients N] [--appointments N]

#include "access/CambiaPassword.h"
#include "access/Password.h"
#include "agenda/Agenda.h"
#include "agenda/Promemoria.h"
#include "agenda/WhatsApp_Message.h"
#include "app/Screens.h"
#include "app/Wiring.h"
#include "appointments/Archivio_Scadenze.h"
#include "appointments/Calendario.h"
#include "appointments/Confermati.h"
#include "appointments/StampaScadenza.h"
#include "appointments/Startup.h"
#include "appointments/TrovaScadenze.h"
#include "archive/AppointmentRecord.h"
#include "archive/ArchiveFile.h"
#include "archive/ClientRecord.h"
#include "archive/ProgramFolder.h"
#include "archive/Record.h"
#include "clients/AllegaCartella.h"
#include "clients/Clienti.h"
#include "clients/ExpClienti.h"
#include "clients/TrovaClienti.h"
#include "platform/FileDialog.h"
#include "platform/Translations.h"
#include "shell/Avvio.h"
#include "validators/CodFisc.h"
#include "validators/Iban.h"
#include "validators/PartitaIVA.h"
#include "widgets/ExportGridView.h"
#include "widgets/ScreenWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QProcess>
#include <QScreen>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cstdio>
#include <functional>

namespace {
// Shared by all the helpers. The stream keeps its text in a buffer until shoot flushes it, so a
// warning printed while a window is being prepared comes out together with that window's own line.
QTextStream out(stdout);

// Pads with a leading zero to at least two digits: 9 gives "09", 15 stays "15". A longer number
// would not be cut.
QString two(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// The file is nothing but the records one after the other, from record(0) to record(count - 1),
// with no header or separator added here. An existing file is truncated, and a count of zero or
// less leaves it empty.
void writeArchive(const QString &fileName, qint64 count, const std::function<QByteArray(qint64)> &record)
{
    QFile file(ProgramFolder::filePath(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(file.fileName()));
    QByteArray block;
    for (qint64 i = 0; i < count; ++i) {
        block += record(i);
        // Records are gathered into blocks of about 4 MiB (1 << 22 is 4194304 bytes), so a large
        // archive needs few writes and never sits in memory whole. The test comes after the
        // append, so a block can pass the limit by up to one record.
        if (block.size() > (1 << 22)) {
            file.write(block);
            block.clear();
        }
    }
    // What is left below the limit. For a small count this is the only write.
    file.write(block);
}

// Every field filled to a length a shop would type, the fixed-length ones whole.
QByteArray client(qint64 i)
{
    static const QStringList surnames{QStringLiteral("Rossi"),   QStringLiteral("Bianchi"), QStringLiteral("Esposito"),
                                      QStringLiteral("Ferrari"), QStringLiteral("Colombo"), QStringLiteral("D'Angelo")};
    static const QStringList names{QStringLiteral("Mario"),     QStringLiteral("Giulia"), QStringLiteral("Niccolò"),
                                   QStringLiteral("Francesca"), QStringLiteral("Lucia"),  QStringLiteral("Andrea")};
    using namespace ClientRecord;
    Record r(layout());
    // The surname changes with every record and the first name after every six, so the 36 pairs
    // repeat only after 36 clients, and the number keeps the names distinct. For i = 7 the indexes
    // are 1 and 1, which gives "Bianchi Giulia 8".
    r.setText(Nome, surnames.at(i % 6) + QLatin1Char(' ') + names.at((i / 6) % 6) + QStringLiteral(" %1").arg(i + 1));
    r.setText(Sesso, i % 2 ? QStringLiteral("Femmina") : QStringLiteral("Maschio"));
    // Ages run from 20 to 79 and then start again.
    r.setText(Eta, QString::number(20 + i % 60));
    r.setText(Taglia, QStringLiteral("48"));
    r.setText(Indirizzo, QStringLiteral("Via Giuseppe Garibaldi %1").arg(1 + i % 200));
    r.setText(Citta, QStringLiteral("Reggio nell'Emilia"));
    r.setText(Prov, QStringLiteral("RE"));
    r.setText(Cap, QStringLiteral("42121"));
    r.setText(Altezza, QStringLiteral("178"));
    r.setText(Peso, QStringLiteral("74"));
    r.setText(Corporatura, QStringLiteral("Normale"));
    r.setText(Torace, QStringLiteral("98"));
    r.setText(Vita, QStringLiteral("84"));
    r.setText(Fianchi, QStringLiteral("100"));
    r.setText(Collo, QStringLiteral("40"));
    r.setText(Email, QStringLiteral("cliente%1@posta.example.it").arg(i + 1));
    // The modulo keeps the number at six digits, 400000 to 499998, however many clients are asked
    // for. The mobile number below stays at seven digits in the same way.
    r.setText(Tel, QStringLiteral("0522 %1").arg(400000 + i % 99999));
    r.setText(Cel, QStringLiteral("+39 333 %1").arg(1000000 + i % 8999999));
    // Only clients with i divisible by 3 have this text; for the others it is empty, so the
    // archive holds both cases.
    r.setText(Questioni, i % 3 ? QString() : QStringLiteral("Consegna dell'abito da sposa da concordare"));
    r.setText(Iban, QStringLiteral("IT60X0542811101000000123456"));
    r.setText(CodFisc, QStringLiteral("RSSMRA85T10A562S"));
    r.setText(PartitaIva, QStringLiteral("12345678903"));
    r.setText(Braccia, QStringLiteral("Braccia 62, gambe 104"));
    r.setText(Misure, QStringLiteral("Spalle 46, torace 98, vita 84, fianchi 100"));
    r.setText(Sarto, QStringLiteral("Anna"));
    r.setText(Orari, QStringLiteral("Mattina, dopo le 10"));
    r.setText(Modalita, QStringLiteral("Bonifico"));
    r.setText(Stato, QStringLiteral("In regola"));
    r.setText(Abiti, QStringLiteral("Completo grigio, camicie su misura"));
    r.setText(Note, QStringLiteral("Preferisce tessuti naturali; allergico alla lana grezza."));
    return r.bytes();
}

// One in twenty imminent today; the rest done in the past or weeks ahead.
QByteArray appointment(qint64 i)
{
    using namespace AppointmentRecord;
    // Everything is dated relative to the day of the run, so the pictures keep the same mix of
    // past, present and future appointments whenever they are taken.
    const QDate today = QDate::currentDate();
    Record r(layout());
    // The default, which stays in force for odd i: 30 to 429 days ahead and not yet done. The
    // branches below replace it for even i.
    QDate day = today.addDays(30 + i % 400);
    QString flag = notDone;
    // These stay not done although their day has come: i = 0 falls today, i = 20 two days ago (20
    // % 3 is 2) and i = 40 yesterday.
    if (i % 20 == 0)
        day = today.addDays(-(i % 3));
    else if (i % 2 == 0) {
        // The remaining even numbers, 45 in every 100, lie in the past and are marked done. For i
        // = 2 the day is three days ago.
        day = today.addDays(-1 - i % 700);
        flag = done;
    }
    // Hours go from 09 to 17 and minutes through 00, 15, 30 and 45. For i = 5 this gives 14 and
    // 15. The record keeps the two parts and also the joined "14:15", so all three must come from
    // the same values.
    const QString hour = two(9 + int(i % 9)), minute = two(int(i % 4) * 15);
    r.setText(Data, day.toString(QStringLiteral("dd/MM/yyyy")));
    r.setText(OreApp, hour);
    r.setText(MinutiApp, minute);
    r.setText(Ora, hour + QLatin1Char(':') + minute);
    r.setText(Avviso, QStringLiteral("2"));
    r.setText(Tipologia, QStringLiteral("Prova"));
    r.setText(Causale, QStringLiteral("Prova dell'abito da cerimonia"));
    r.setText(Dettagli, QStringLiteral("Portare le scarpe della cerimonia"));
    // Every generated contact is Rossi Mario with a running number; the appointment searches in
    // main count on that.
    r.setText(Contatto, QStringLiteral("Rossi Mario %1").arg(i + 1));
    r.setText(Tel, QStringLiteral("0522 412345"));
    r.setText(Cel, QStringLiteral("+39 333 1234567"));
    r.setText(Email, QStringLiteral("mario.rossi@posta.example.it"));
    r.setText(Luogo, QStringLiteral("Laboratorio"));
    r.setText(Importo, QStringLiteral("120,50"));
    r.setText(Note, QStringLiteral("Acconto versato"));
    r.setText(Ottemperata, flag);
    return r.bytes();
}

// Asks the external xprop tool for the window's property and returns what follows the equals sign,
// for instance "1, 1, 37, 5". When the property is not set, xprop's answer has no equals sign and
// the result is "none".
QString frameExtents(QWidget *window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("_NET_FRAME_EXTENTS")});
    // False both when xprop cannot be started and when it takes more than three seconds, so a
    // machine without the tool still gets its pictures.
    if (!xprop.waitForFinished(3000))
        return QStringLiteral("(xprop not available)");
    const QString text = QString::fromLocal8Bit(xprop.readAllStandardOutput()).trimmed();
    const int eq = text.indexOf(QLatin1Char('='));
    return eq < 0 ? QStringLiteral("none") : text.mid(eq + 1).trimmed();
}

// Waits for the window to be drawn (and framed, when a window manager runs) and saves
// what the screen shows in the window's frame.
void shoot(QWidget *window, const QString &dir, const QString &name)
{
    if (!window->isVisible())
        window->show();
    // The picture is copied from the screen, so a window lying on top of this one would end up in
    // it.
    window->raise();
    window->activateWindow();
    // A timeout is only reported. The picture is still attempted, so one slow window does not stop
    // the run.
    if (!QTest::qWaitForWindowExposed(window, 5000))
        out << name << ": the window was not shown in time\n";
    // Exposed means that the window is on the screen, not that its frame and contents are
    // finished. The event loop keeps running during this pause, so late repaints and timers still
    // get their turn.
    QTest::qWait(900);
    // Read after the pause, because the frame's size is known only once the window manager has
    // added it. Until then this can equal the bare window.
    QRect area = window->frameGeometry();
    QScreen *screen = window->screen();
    // A window larger than the screen, or partly outside it, is pictured only as far as it can be
    // seen.
    area = area.intersected(screen->geometry());
    // Window id 0 stands for the whole screen. Grabbing by the window's own id would leave out the
    // frame.
    QPixmap picture = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    // Wayland gives no client a picture of the screen: the window's own drawing is what
    // can be had there (without any decoration the compositor adds).
    const bool whole = !picture.isNull();
    if (!whole)
        picture = window->grab();
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    if (!picture.save(path))
        out << name << ": the picture could not be saved in " << path << "\n";
    out << name << ": " << path << "  ";
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        out << "window-manager frame (left, right, top, bottom): " << frameExtents(window);
    else if (!whole)
        out << "the window's own drawing (" << QGuiApplication::platformName() << " gives no screen picture)";
    out << "  caption \"" << window->windowTitle() << "\"\n";
    // Each line appears as soon as its picture is done, so if a later screen ends the program the
    // output still shows how far it got.
    out.flush();
}

// Takes ownership of the companion, which must come from new and must not be used after the call.
// Callers wrap their lambda in std::function themselves, because Screen is also deduced from that
// argument and a bare lambda would not match it.
template<typename Screen>
void shootCompanion(Screen *companion, const QString &dir, const QString &name,
                    const std::function<void(Screen *)> &prepare = {})
{
    // If prepare or a handler closed the window with this attribute set, Qt would delete it, and
    // the hide and delete below would then work on a destroyed object.
    companion->setAttribute(Qt::WA_DeleteOnClose, false);
    companion->show();
    // Runs once the window is shown, since clicks and focus need visible widgets, and before the
    // picture, so its effects are in it.
    if (prepare)
        prepare(companion);
    shoot(companion, dir, name);
    companion->hide();
    // Deleted at once instead of with its parent, so the companions do not pile up under a screen
    // that stays alive to the end.
    delete companion;
}

// Key by key, each press carrying its character (letters of any script too).
void typeKeys(QWidget *widget, const QString &text)
{
    // The upper-case character code equals the Qt key code for plain letters and digits, while the
    // text argument carries the character as written. The loop goes by UTF-16 unit, so a character
    // outside the basic plane would arrive as two separate events.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// A person's hand: a click in the middle of the widget, then the keys.
void clickAndType(QWidget *widget, const QString &text)
{
    // Focus given by the click takes effect only in an active window, so activation comes first.
    // If it does not happen within three seconds this is reported and the typing goes ahead
    // anyway.
    widget->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(widget->window(), 3000))
        out << "the window did not become active in time\n";
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    typeKeys(widget, text);
}

void clickButton(QWidget *parent, const char *name)
{
    // Looks through all descendants for the object name, whatever the widget's class. When there
    // is no such widget, nothing is clicked and nothing is reported.
    if (auto *button = parent->findChild<QWidget *>(QLatin1String(name)))
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Wiring::prepareApplication(app);

    QCommandLineParser options;
    options.addOption({QStringLiteral("out"), QStringLiteral("Folder of the pictures."), QStringLiteral("dir")});
    options.addOption({QStringLiteral("clients"), QStringLiteral("Clients in the archive."), QStringLiteral("n"),
                       QStringLiteral("100000")});
    options.addOption({QStringLiteral("appointments"), QStringLiteral("Appointments in the archive."),
                       QStringLiteral("n"), QStringLiteral("100000")});
    options.addHelpOption();
    // Ends the program by itself for --help and for an unknown option.
    options.process(app);
    const QString dir = options.value(QStringLiteral("out"));
    // showHelp exits with code 2, so nothing below runs without a usable folder. mkpath creates
    // missing parents and also succeeds when the folder already exists.
    if (dir.isEmpty() || !QDir().mkpath(dir))
        options.showHelp(2);

    // Removed with all its contents when main returns. The override must be set before the first
    // writeArchive, which asks ProgramFolder for the path.
    QTemporaryDir folder;
    ProgramFolder::setOverride(folder.path());
    QElapsedTimer clock;
    clock.start();
    // Both archives are complete before Wiring::start, so the screens find them from the
    // beginning. A count that is not a number converts to 0 and gives an empty archive.
    writeArchive(ClientRecord::fileName(), options.value(QStringLiteral("clients")).toLongLong(), client);
    writeArchive(AppointmentRecord::fileName(), options.value(QStringLiteral("appointments")).toLongLong(),
                 appointment);
    out << "Archive written in " << clock.elapsed() << " ms in " << folder.path() << "\n";

    Wiring::start();
    // Screens hands out long-lived windows that are asked for again later, so they are only hidden
    // here, while the companions further down are deleted after their picture.
    shoot(Screens::password(), dir, QStringLiteral("01-accesso"));
    Screens::password()->hide();
    shoot(Screens::cambiaPassword(), dir, QStringLiteral("02-cambia-password"));
    Screens::cambiaPassword()->hide();

    TfrmClienti *card = Screens::clienti();
    Screen::showWorking(card);
    // The slot is looked up by name at run time. If it were renamed, this would still compile and
    // Qt would only print a warning.
    QMetaObject::invokeMethod(card, "cmdUltimoClick");
    shoot(card, dir, QStringLiteral("03-scheda-cliente"));

    // The values given to these three companions are the ones client() writes into every record.
    shootCompanion(new TfrmCodFisc(card, QStringLiteral("RSSMRA85T10A562S")), dir, QStringLiteral("04-codice-fiscale"));
    shootCompanion(new TfrmIban(card, QStringLiteral("IT60X0542811101000000123456")), dir, QStringLiteral("05-iban"));
    shootCompanion(new TfrmPartitaIva(card, QStringLiteral("12345678903")), dir, QStringLiteral("06-partita-iva"));
    shootCompanion(new TfrmTrovaClienti(card, Navigation::ClientSearchFor::ClientCard, {}), dir,
                   QStringLiteral("07-trova-clienti"),
                   std::function<void(TfrmTrovaClienti *)>([](TfrmTrovaClienti *search) {
                       // Set in one go, then searched with the button. One generated client in 36
                       // is a Rossi Mario (numbers 1, 37, 73 and so on), about 2778 of the default
                       // 100000.
                       if (auto *name = search->findChild<QLineEdit *>(QStringLiteral("txtNome")))
                           name->setText(QStringLiteral("rossi mario"));
                       if (auto *find = search->findChild<QPushButton *>(QStringLiteral("btnCerca")))
                           find->click();
                   }));
    // Search as you type: the clients found while the name is typed, before "Cerca".
    shootCompanion(new TfrmTrovaClienti(card, Navigation::ClientSearchFor::ClientCard, {}), dir,
                   QStringLiteral("07b-trova-clienti-digitando"),
                   std::function<void(TfrmTrovaClienti *)>([](TfrmTrovaClienti *search) {
                       if (auto *name = search->findChild<QLineEdit *>(QStringLiteral("txtNome"))) {
                           name->setFocus();
                           // The 40 ms between keys let the event loop run, so the window can
                           // react while the name is still being typed. Rossi Giulia has the
                           // numbers 7, 43, 79 and so on; the first that begins with 10 is 1015,
                           // so a smaller archive has no such name.
                           QTest::keyClicks(name, QStringLiteral("rossi giulia 10"), Qt::NoModifier, 40);
                       }
                   }));
    shootCompanion(new TfrmExpClienti(card), dir, QStringLiteral("08-esporta-clienti"));
    // A cell typed into as a person does: the editor shows what the file will get.
    shootCompanion(new TfrmExpClienti(card), dir, QStringLiteral("08b-esporta-clienti-cella"),
                   std::function<void(TfrmExpClienti *)>([](TfrmExpClienti *exporter) {
                       ExportGridView *grid = exporter->grid();
                       const QModelIndex cell = grid->model()->index(0, 25);
                       // Must come before visualRect, which answers for the current scroll
                       // position; a cell out of view would give a point outside the viewport and
                       // the clicks would miss it.
                       grid->scrollTo(cell);
                       const QPoint at = grid->visualRect(cell).center();
                       QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
                       QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
                       for (QLineEdit *editor : grid->viewport()->findChildren<QLineEdit *>())
                           if (editor->isVisible()) {
                               // Selects the whole content, so the typed text replaces it. No
                               // Enter follows, so the editor is still open for the picture. If no
                               // editor opened, the loop has nothing to do.
                               QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
                               typeKeys(editor, QStringLiteral("Ζήνων 李 Müller"));
                           }
                   }));
    {
        // Two documents whose names the code page cannot hold, attached one after the
        // other: the second gets a name of its own instead of replacing the first.
        QTemporaryDir documents;
        const QStringList names{QStringLiteral("Ζήνων 李 prova.txt"), QStringLiteral("Ωμέγα 王 prova.txt")};
        for (const QString &name : names) {
            QFile file(QDir(documents.path()).filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write(name.toUtf8()) < 0)
                out << "cannot write " << file.fileName() << "\n";
        }
        // In test mode the path given to setNextResult stands in for the user's choice, so no
        // dialog waits for an answer. It is switched off again after the picture.
        FileDialog::setTestMode(true);
        shootCompanion(new TfrmAllegaCartella(card, AttachmentValues{}, [](const AttachmentValues &) {}), dir,
                       QStringLiteral("08c-allegati"),
                       std::function<void(TfrmAllegaCartella *)>([&](TfrmAllegaCartella *attach) {
                           // Each result is set just before the click that uses it, as the click
                           // is handled before clickButton returns. The lambda may hold names and
                           // documents by reference because shootCompanion runs it before
                           // returning.
                           FileDialog::setNextResult(QDir(documents.path()).filePath(names.at(0)));
                           clickButton(attach, "btnSfoglia01");
                           FileDialog::setNextResult(QDir(documents.path()).filePath(names.at(1)));
                           clickButton(attach, "btnSfoglia02");
                       }));
        FileDialog::setTestMode(false);
    }
    card->hide();

    TfrmArchivio_Scadenze *appointments = Screens::archivioScadenze();
    Screen::showWorking(appointments);
    QMetaObject::invokeMethod(appointments, "cmdUltimoClick");
    shoot(appointments, dir, QStringLiteral("09-scheda-appuntamento"));
    {
        // A long name and e-mail loaded by the program show their beginning; an amount
        // reached with a click and typed is what was typed.
        ArchiveFile file(AppointmentRecord::fileName(), AppointmentRecord::Size);
        Record r(AppointmentRecord::layout());
        using namespace AppointmentRecord;
        r.setText(Data, QDate::currentDate().addDays(3).toString(QStringLiteral("dd/MM/yyyy")));
        r.setText(OreApp, QStringLiteral("10"));
        r.setText(MinutiApp, QStringLiteral("30"));
        r.setText(Ora, QStringLiteral("10:30"));
        r.setText(Causale, QStringLiteral("Orlo dei pantaloni"));
        r.setText(Contatto, QStringLiteral("Nome Lunghissimo Oltre Trenta Caratteri Xyz"));
        r.setText(Email, QStringLiteral("cliente10018@posta.example.it"));
        r.setText(Importo, QStringLiteral("0,00"));
        r.setText(Ottemperata, notDone);
        // Appended at the end and closed before the slot is invoked again below; the card was
        // filled before this record existed and has to load it anew.
        file.append(r.bytes());
        file.close();
    }
    QMetaObject::invokeMethod(appointments, "cmdUltimoClick");
    // The stored amount is "0,00", so the picture tells whether the typed figure took its place or
    // was mixed with it.
    if (auto *amount = appointments->findChild<QLineEdit *>(QStringLiteral("txtImporto")))
        clickAndType(amount, QStringLiteral("12,50"));
    shoot(appointments, dir, QStringLiteral("09b-scheda-appuntamento-nome-lungo-importo"));
    shootCompanion(new TfrmStampaScadenza(appointments), dir, QStringLiteral("09c-stampa-scheda"));
    shootCompanion(new TfrmStartup(appointments), dir, QStringLiteral("09d-anteprima-di-stampa"));
    shootCompanion(new TfrmCalendario(appointments), dir, QStringLiteral("10-calendario"));
    shootCompanion(new TfrmTrovaScadenze(appointments), dir, QStringLiteral("11-trova-appuntamenti"));
    shootCompanion(new TfrmTrovaScadenze(appointments), dir, QStringLiteral("11b-trova-appuntamenti-digitando"),
                   std::function<void(TfrmTrovaScadenze *)>([](TfrmTrovaScadenze *search) {
                       QLineEdit *name = search->criterion(AppointmentRecord::Contatto);
                       name->setFocus();
                       // Among the generated contacts this text begins numbers 12, 120 to 129,
                       // 1200 to 1299 and so on. The button is not pressed here, unlike in the
                       // results picture further down.
                       QTest::keyClicks(name, QStringLiteral("rossi mario 12"), Qt::NoModifier, 40);
                   }));
    shootCompanion(new TfrmConfermati(appointments), dir, QStringLiteral("11c-impegni-da-assolvere"));
    shootCompanion(new TfrmTrovaScadenze(appointments), dir, QStringLiteral("11d-trova-appuntamenti-risultati"),
                   std::function<void(TfrmTrovaScadenze *)>([](TfrmTrovaScadenze *search) {
                       clickAndType(search->criterion(AppointmentRecord::Contatto), QStringLiteral("rossi mario 12"));
                       clickButton(search, "btnCerca");
                   }));
    appointments->hide();

    TfrmAgenda *agenda = Screens::agenda();
    Screen::showWorking(agenda);
    shoot(agenda, dir, QStringLiteral("12-agenda"));
    if (auto *calendar = agenda->findChild<QCalendarWidget *>(QStringLiteral("calAppuntamenti"))) {
        // The 31st chosen, then two pages back with the arrow: the chosen day follows
        // the page, kept within the shorter month.
        const QDate today = QDate::currentDate();
        // Starting from the first of the month keeps addMonths from shortening the day. Two months
        // without a 31st never follow each other, so the loop moves on once at most: in April it
        // stops at 1 May, and adding 30 days gives 31 May.
        QDate last(today.year(), today.month(), 1);
        while (last.daysInMonth() != 31)
            last = last.addMonths(1);
        calendar->setSelectedDate(last.addDays(30));
        // This is the name Qt itself gives the arrow inside its calendar. If it is not found, the
        // loop makes no clicks and the picture shows the chosen month.
        auto *back = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth"));
        for (int k = 0; back && k < 2; ++k)
            QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
        shoot(agenda, dir, QStringLiteral("12c-agenda-calendario-sfogliato"));
        out << "  the calendar shows " << calendar->monthShown() << "/" << calendar->yearShown() << ", chosen day "
            << calendar->selectedDate().toString(QStringLiteral("dd/MM/yyyy")) << "\n";
        // Puts the selection back, because the agenda stays in use as the parent of the windows
        // below.
        calendar->setSelectedDate(today);
    }
    {
        // A few of tomorrow's appointments, one without a mobile number.
        ArchiveFile file(AppointmentRecord::fileName(), AppointmentRecord::Size);
        // The generated appointments fall today or earlier, or at least 30 days ahead, and the one
        // added above is three days away, so these four are the only ones dated tomorrow.
        const QString tomorrow = QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy"));
        const struct {
            const char *hour, *minute, *client, *mobile, *services;
        } day[] = {{"09", "30", "Bianchi Giulia", "+39 347 5550101", "Prova dell'abito da sposa"},
                   {"10", "45", "Esposito Andrea", "", "Orlo dei pantaloni"},
                   {"11", "30", "Ferrari Lucia", "+39 333 5550202", "Stretta della giacca"},
                   {"15", "00", "Colombo Mario", "+39 320 5550303", "Prova del completo su misura"}};
        for (const auto &a : day) {
            Record r(AppointmentRecord::layout());
            using namespace AppointmentRecord;
            r.setText(Data, tomorrow);
            r.setText(OreApp, QString::fromLatin1(a.hour));
            r.setText(MinutiApp, QString::fromLatin1(a.minute));
            r.setText(Ora, QLatin1String(a.hour) + QLatin1Char(':') + QLatin1String(a.minute));
            r.setText(Avviso, QStringLiteral("1"));
            r.setText(Contatto, QString::fromUtf8(a.client));
            r.setText(Cel, QString::fromUtf8(a.mobile));
            r.setText(Causale, QString::fromUtf8(a.services));
            r.setText(Importo, QStringLiteral("80,00"));
            r.setText(Ottemperata, notDone);
            file.append(r.bytes());
        }
        file.close();
    }
    // The first reminder already opened, as after a click on its button.
    TfrmPromemoria::noteSent(
        TfrmWhatsApp_Message::reminderAddress(QStringLiteral("+39 347 5550101"), QStringLiteral("09:30"),
                                              QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy"))));
    // Built after noteSent, whose address uses the mobile number, time and date of the first of
    // the four appointments. A change to that row must be repeated there, or the two no longer
    // match.
    shootCompanion(new TfrmPromemoria(agenda), dir, QStringLiteral("12b-promemoria-di-domani"));
    {
        auto *reminder = new TfrmWhatsApp_Message(agenda);
        reminder->setAppointment(QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy")),
                                 QStringLiteral("10:30"), QStringLiteral("Nome Lunghissimo Oltre Trenta Caratteri Xyz"),
                                 QStringLiteral("+39 333 5550404"));
        shootCompanion(reminder, dir, QStringLiteral("12d-promemoria-whatsapp-nome-lungo"));
    }
    agenda->hide();

    Screen::showWorking(Screens::avvio());
    shoot(Screens::avvio(), dir, QStringLiteral("13-avvio"));

    // Called while the application object and the temporary folder still exist; both go away only
    // when main returns.
    Wiring::stop();
    return 0;
}
