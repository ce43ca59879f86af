/*
 * Builds the agenda window and answers its buttons, working from a list of imminent appointments
 * that is read again each time the window is opened. The list's lines and the archive positions
 * behind them come from one walk and are kept in parallel, so a row number leads to its record.
 * Selecting a line reads that record and keeps four of its texts, which the WhatsApp reminder
 * later uses. The calendar supplies the date for the day and month screens. Closing the window
 * leads to the launcher, while the archive buttons hide it and show the appointment card.
 */
#include "agenda/Agenda.h"

#include "agenda/ExpGiornaliere.h"
#include "agenda/ExpImminenti.h"
#include "agenda/ExpMensili.h"
#include "agenda/Promemoria.h"
#include "agenda/WhatsApp_Message.h"
#include "appointments/AppointmentArchive.h"
#include "appointments/AppointmentRules.h"
#include "widgets/ListReport.h"
#include "common/Text.h"
#include "common/Clock.h"
#include "platform/Messages.h"
#include "platform/Navigation.h"
#include "platform/Sound.h"
#include "widgets/Guida.h"
#include "widgets/LinesList.h"
#include "widgets/Picture.h"
#include "widgets/ItalianFormats.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QFrame>
#include <QItemSelectionModel>
#include <QShowEvent>

#include <algorithm>

using namespace AppointmentRecord;

namespace {
// The constants are pixels inside the fixed panel and depend on each other. The left column ends
// at 14 + 262 = 276, which leaves 14 before the right area at 290; that one ends at 290 + 694 =
// 984, 10 short of the panel's edge. Both columns end at 594 (416 + 178 and 96 + 498), 10 above
// the bottom band, so changing one value means checking the others.
constexpr int panelWidth = 994;
constexpr int panelHeight = 692;
constexpr int leftColumn = 14;
constexpr int leftWidth = 262;
constexpr int rightArea = 290;
constexpr int rightWidth = 694;
constexpr int bottomTop = 604;

// The name serves both as the picture's file name and as its object name. The geometry is relative
// to the parent, which also owns the picture.
Picture *placePicture(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *p = new Picture(Screen::picturePath(QStringLiteral("Agenda"), QLatin1String(name)), parent);
    p->setObjectName(QLatin1String(name));
    p->setGeometry(geometry);
    return p;
}

// Unlike placePicture, it takes the picture's path ready made, because the buttons of the bottom
// band use pictures whose names differ from their object names.
PictureButton *placeButton(QWidget *parent, const char *name, const QString &resource, const QRect &geometry)
{
    auto *button = new PictureButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setPicture(resource);
    return button;
}
} // namespace

// The layout must come first: the calendar and the four notice pictures are null until buildLayout
// has made them. The notice starts as "none" and gets its real state from FormShow when the window
// is shown.
TfrmAgenda::TfrmAgenda(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAgenda"));
    Screen::applyFormats();
    buildLayout();
    calAppuntamenti->setSelectedDate(Clock::today());
    showNotice(false);
}

// Called once, from the constructor. Positions are relative to the enclosing frame, not to the
// panel, so moving a frame moves all it holds.
void TfrmAgenda::buildLayout()
{
    Screen::setGradient(this, QColor(0x42, 0x7A, 0xA8), Qt::white);
    panContainer = new QWidget(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    panContainer->setFixedSize(panelWidth, panelHeight);
    Screen::setupWorking(this, panContainer, caption);
    Screen::setGradient(panContainer, Screen::steelBlue, Qt::white);

    // Left column: instructions, the calendar and its two buttons, the archive box.
    placePicture(panContainer, "imgIstruzioni", QRect(leftColumn, 14, leftWidth, 96));
    QFrame *calendarBox = Screen::styledFrame(panContainer, QStringLiteral("shpCalendario"),
                                              QRect(leftColumn, 118, leftWidth, 236), QStringLiteral("#D6DCE1"), 8);
    calAppuntamenti = new QCalendarWidget(calendarBox);
    calAppuntamenti->setObjectName(QStringLiteral("calAppuntamenti"));
    calAppuntamenti->setGeometry(6, 6, leftWidth - 12, 224);
    calAppuntamenti->setGridVisible(true);
    calAppuntamenti->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calAppuntamenti->setFirstDayOfWeek(Qt::Monday);
    // Paging the calendar carries the chosen day along, kept within the shorter
    // months, so the day and month buttons always use the month in view.
    connect(calAppuntamenti, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        const QDate chosen = calAppuntamenti->selectedDate();
        // When the page changed because a day in it was selected, there is nothing to carry along.
        // This also ends the round started by the setSelectedDate below.
        if (chosen.year() == year && chosen.month() == month)
            return;
        const QDate first(year, month, 1);
        // With 31 January chosen, paging to a February of 28 days gives min(31, 28) - 1 = 27 days
        // after the 1st, so the 28th. The original day is not remembered: paging on to March gives
        // 28 March.
        calAppuntamenti->setSelectedDate(first.addDays(std::min(chosen.day(), first.daysInMonth()) - 1));
    });
    auto *btnGiorno = placeButton(panContainer, "btnGiorno",
                                  Screen::picturePath(QStringLiteral("Agenda"), QStringLiteral("btnGiorno")),
                                  QRect(leftColumn, 362, 128, 44));
    connect(btnGiorno, &PictureButton::clicked, this, &TfrmAgenda::btnGiornoClick);
    auto *btnMese = placeButton(panContainer, "btnMese",
                                Screen::picturePath(QStringLiteral("Agenda"), QStringLiteral("btnMese")),
                                QRect(leftColumn + leftWidth - 128, 362, 128, 44));
    connect(btnMese, &PictureButton::clicked, this, &TfrmAgenda::btnMeseClick);
    QFrame *archiveBox = Screen::styledFrame(panContainer, QStringLiteral("shpArchivio"),
                                             QRect(leftColumn, 416, leftWidth, 178), QStringLiteral("#FFFFFF"), 8);
    // The picture and the button below it lead to the same slot. The picture is centred in the
    // box: (262 - 96) / 2 = 83.
    auto *appApriArchivio = placeButton(
        archiveBox, "appApriArchivio", Screen::picturePath(QStringLiteral("Agenda"), QStringLiteral("appApriArchivio")),
        QRect((leftWidth - 96) / 2, 12, 96, 96));
    connect(appApriArchivio, &PictureButton::clicked, this, &TfrmAgenda::btnArchivioClick);
    auto *btnArchivio = placeButton(archiveBox, "btnArchivio",
                                    Screen::picturePath(QStringLiteral("Agenda"), QStringLiteral("btnArchivio")),
                                    QRect(16, 120, leftWidth - 32, 44));
    connect(btnArchivio, &PictureButton::clicked, this, &TfrmAgenda::btnArchivioClick);

    // Right area: title, then the notice pictures, the WhatsApp icon and the list.
    QFrame *titleBand = Screen::styledFrame(panContainer, QStringLiteral("shpTitolo"),
                                            QRect(rightArea, 14, rightWidth, 74), QStringLiteral("#FFFFFF"), 8);
    placePicture(titleBand, "imgTitolo", QRect(12, 6, rightWidth - 24, 62));
    QFrame *listBox = Screen::styledFrame(panContainer, QStringLiteral("shpElenco"),
                                          QRect(rightArea, 96, rightWidth, 498), QStringLiteral("#FFFFFF"), 8);
    // The pictures form two pairs, each pair sharing one rectangle. showNotice must keep exactly
    // one of each pair visible, or one would cover the other.
    imgPresenti = placePicture(listBox, "imgPresenti", QRect(6, 10, 271, 215));
    imgAssenti = placePicture(listBox, "imgAssenti", QRect(6, 10, 271, 215));
    imgAppuntamentiSI = placePicture(listBox, "imgAppuntamentiSI", QRect(289, 10, 311, 215));
    imgAppuntamentiNO = placePicture(listBox, "imgAppuntamentiNO", QRect(289, 10, 311, 215));
    auto *btnWhatsApp = placeButton(listBox, "btnWhatsApp",
                                    Screen::picturePath(QStringLiteral("Agenda"), QStringLiteral("btnWhatsApp")),
                                    QRect(rightWidth - 64 - 14, 161, 64, 64));
    connect(btnWhatsApp, &PictureButton::clicked, this, &TfrmAgenda::btnWhatsAppClick);
    // A frame of the list's size, 4 pixels further right and down, which shows as the list's
    // shadow. It is made before the list because later siblings are painted on top.
    Screen::styledFrame(listBox, QStringLiteral("shpOmbra"), QRect(10, 244, 682, 192), QStringLiteral("#A9C6DF"));
    lstRecords = new LinesList(listBox, 14);
    lstRecords->setObjectName(QStringLiteral("lstRecords"));
    // The walk gives its lines in the list's order (sorted, ASCII letters folded), so
    // the list does not sort them a second time.
    lstRecords->setSorted(false);
    lstRecords->setGeometry(6, 240, 682, 192);
    // Tomorrow's appointments with their reminders, in one pass.
    auto *btnPromemoria = placeButton(listBox, "btnPromemoria",
                                      Screen::picturePath(QStringLiteral("Agenda"), QStringLiteral("btnPromemoria")),
                                      QRect(rightWidth - 260 - 14, 444, 260, 44));
    btnPromemoria->setToolTip(QStringLiteral("Promemoria di WhatsApp per gli appuntamenti di domani."));
    connect(btnPromemoria, &PictureButton::clicked, this, &TfrmAgenda::btnPromemoriaClick);

    // Bottom band: help, print, export, close.
    QFrame *bottom = Screen::styledFrame(panContainer, QStringLiteral("shpComandi"),
                                         QRect(0, bottomTop, panelWidth, panelHeight - bottomTop), QString());
    Screen::setGradient(bottom, Screen::steelBlue, Qt::white);
    const struct {
        const char *name;
        QString resource;
        int width;
        void (TfrmAgenda::*slot)();
    } commands[] = {
        {"imgGuida", Screen::picturePath(QStringLiteral("Clienti_cmdGuida")), 37, &TfrmAgenda::imgGuidaClick},
        {"btnStampa", Screen::picturePath(QStringLiteral("Clienti_cmdStampa")), 148, &TfrmAgenda::btnStampaClick},
        {"btnExcel", Screen::picturePath(QStringLiteral("Clienti_cmdExcel")), 37, &TfrmAgenda::btnExcelClick},
        {"imgEsci", Screen::picturePath(QStringLiteral("Clienti_cmdEsci")), 37, &TfrmAgenda::imgEsciClick},
    };
    // Centres the row: the four widths make 259 and the three gaps 72, so it starts at (994 - 331)
    // / 2 = 331. The widths are repeated here by hand and must follow any change to the table
    // above.
    int x = (panelWidth - (37 + 148 + 37 + 37) - 3 * 24) / 2;
    for (const auto &command : commands) {
        // The width tells the two picture shapes apart: only the 148 wide print button is 32 high.
        // A new entry of another width gets a height of 39.
        const int height = command.width == 148 ? 32 : 39;
        PictureButton *button = placeButton(bottom, command.name, command.resource,
                                            QRect(x, (bottom->height() - height) / 2, command.width, height));
        connect(button, &PictureButton::clicked, this, command.slot);
        x += command.width + 24;
    }
    // A line chosen by click or by the arrow keys is the one the reminder is for.
    connect(lstRecords->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmAgenda::lstRecordsClick);
}

QDate TfrmAgenda::chosenDay() const
{
    return calAppuntamenti->selectedDate();
}

// The window is hidden and shown again rather than rebuilt, so the list is refreshed here and not
// in the constructor. Coming back from the appointment card therefore reads the archive anew.
void TfrmAgenda::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window restored from the task bar is the same view, not a new opening.
    if (!event->spontaneous())
        FormShow();
}

void TfrmAgenda::FormShow()
{
    // The old selection belongs to the previous list and must not survive into the new one.
    m_selected.reset();
    // One walk gives the list and the notice, so the two can never disagree; a
    // damaged record is skipped without hiding the appointments after it.
    Imminent::Walk walk = Imminent::imminentLines(Clock::today());
    // Taken before the lines are moved into the list, since their content can no longer be relied
    // on after that.
    const bool imminentExist = !walk.lines.isEmpty();
    // The walk gives the lines in the list's own order, so a row's record is its place.
    m_positions = std::move(walk.positions);
    // The positions are already in place at this point. Should replacing the lines change the
    // selection, lstRecordsClick would look up its row in m_positions and must find the new ones.
    lstRecords->setLines(std::move(walk.lines));
    showNotice(imminentExist);
    if (imminentExist)
        Sound::playProgramFile(soundFile);
}

void TfrmAgenda::showNotice(bool imminentExist)
{
    imgPresenti->setVisible(imminentExist);
    imgAppuntamentiSI->setVisible(imminentExist);
    imgAssenti->setVisible(!imminentExist);
    imgAppuntamentiNO->setVisible(!imminentExist);
}

void TfrmAgenda::closeEvent(QCloseEvent *event)
{
    // The notice sound started by FormShow may still be playing when the user leaves.
    Sound::stop();
    // Closing a working area leads back to the launcher, never out of the program.
    Navigation::show(Navigation::Screen::Launcher);
    event->accept();
}

// Runs on every change of selection, including one that leaves no row. The selection is cleared
// first, so each early return and a caught exception end with nothing selected instead of the
// previous client.
void TfrmAgenda::lstRecordsClick()
{
    m_selected.reset();
    const int row = lstRecords->currentRow();
    // The row is negative when no line is current. The upper check keeps at() within the
    // positions, where an index out of range is not allowed.
    if (row < 0 || row >= m_positions.size())
        return;
    try {
        // Both the line's text and its archive position are passed. An empty result leaves the
        // line highlighted but without an appointment, a case btnWhatsAppClick checks for.
        const auto match = AppointmentRules::recordOfLine(lstRecords->line(row), m_positions.at(row),
                                                          AppointmentRules::LineKind::Agenda);
        if (!match)
            return;
        const Record &appointment = match->record;
        m_selected = SelectedAppointment{appointment.text(Data), appointment.text(Ora), appointment.text(Contatto),
                                         appointment.text(Cel)};
    } catch (const std::exception &) {
        // The agenda ignores a failure here: nothing is selected.
    }
}

void TfrmAgenda::btnStampaClick()
{
    // Prints the lines as they stand in the list, without a new walk of the archive.
    ListReport::print(this, printTitle, lstRecords->lines());
}

void TfrmAgenda::btnExcelClick()
{
    Screen::runCompanion(new TfrmExpImminenti(this));
}

void TfrmAgenda::btnGiornoClick()
{
    auto *screen = new TfrmExpGiornaliere(this);
    // The day has to be set before the screen runs, because without it the screen falls back to
    // today.
    screen->setChosenDay(chosenDay());
    Screen::runCompanion(screen);
}

void TfrmAgenda::btnMeseClick()
{
    auto *screen = new TfrmExpMensili(this);
    // A full date is passed although the screen covers a month; the paging rule in buildLayout
    // keeps that date within the month in view.
    screen->setChosenDay(chosenDay());
    Screen::runCompanion(screen);
}

void TfrmAgenda::btnWhatsAppClick()
{
    // Checked before the selection, because an empty list has no selected row either and would
    // otherwise get the message asking to choose one.
    if (lstRecords->count() == 0) {
        Messages::warning(msgEmptyList, this);
        return;
    }
    // A current row is not enough: m_selected stays empty when the row's record could not be read
    // or matched.
    if (lstRecords->currentRow() < 0 || !m_selected) {
        Messages::warning(msgNoSelection, this);
        return;
    }
    auto *reminder = new TfrmWhatsApp_Message(this);
    // Uses the texts kept when the line was selected; the archive is not read again here.
    reminder->setAppointment(m_selected->data, m_selected->ora, m_selected->contatto, m_selected->cel);
    Screen::runCompanion(reminder);
}

void TfrmAgenda::btnPromemoriaClick()
{
    // Needs no selected line and no filled list, since that screen collects tomorrow's
    // appointments itself.
    Screen::runCompanion(new TfrmPromemoria(this));
}

void TfrmAgenda::btnArchivioClick()
{
    Navigation::show(Navigation::Screen::AppointmentCard);
    // Hides instead of closing, because closeEvent would bring up the launcher over the
    // appointment card.
    hide();
}

void TfrmAgenda::imgGuidaClick()
{
    showHelp(this, helpTitle, helpText());
}

void TfrmAgenda::imgEsciClick()
{
    // Goes through closeEvent, so this button and the window's own close control behave alike.
    close();
}

QString TfrmAgenda::helpText()
{
    const QStringList paragraphs{
        QStringLiteral("L'app \"Agenda Appuntamenti\" gestisce gli appuntamenti: per ognuno si registrano data e "
                       "ora, giorni di preavviso, servizi richiesti, sarto incaricato, recapiti del cliente, "
                       "modalità di pagamento e note."),
        QStringLiteral("La schermata iniziale dell'agenda mostra gli appuntamenti imminenti e i riepiloghi di un "
                       "giorno o di un mese. I dati si inseriscono nella scheda degli appuntamenti, che si apre "
                       "con il pulsante dell'archivio."),
        QStringLiteral("All'apertura dell'agenda un'immagine e un breve suono avvisano se ci sono appuntamenti "
                       "imminenti. L'elenco si può stampare oppure esportare in Excel, dove la griglia mostra "
                       "tutti i dettagli di ogni appuntamento."),
        QStringLiteral("L'agenda è di sola consultazione. Il suo calendario permette di scegliere un giorno o un "
                       "mese di qualsiasi anno; i due pulsanti sotto il calendario mostrano gli appuntamenti del "
                       "giorno o del mese scelto."),
        QStringLiteral("L'elenco degli appuntamenti imminenti tiene conto dei giorni di preavviso di ciascun "
                       "appuntamento: per questo può mostrare anche appuntamenti non ancora vicini, se per essi "
                       "è stato chiesto un preavviso lungo."),
        QStringLiteral("Gli appuntamenti imminenti sono ordinati per data e ora, qualunque sia l'ordine in cui "
                       "sono stati archiviati. Se non ce ne sono l'elenco resta vuoto."),
        QStringLiteral(
            "Per inviare un promemoria con WhatsApp selezionare l'appuntamento nell'elenco, premere "
            "l'icona di WhatsApp, controllare i dati del cliente e premere il pulsante di invio. "
            "Il pulsante Promemoria di domani elenca gli appuntamenti di domani non ancora assolti, con il cliente e il "
            "cellulare: per ognuno il pulsante Invia apre WhatsApp Web con il promemoria pronto, che parte soltanto "
            "quando lo si invia da WhatsApp. I promemoria già aperti dall'avvio del programma sono segnati come "
            "inviati; gli appuntamenti senza cellulare sono indicati come tali."),
    };
    return paragraphs.join(Text::paragraphBreak);
}
