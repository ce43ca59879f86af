/*
 * Shows the appointments of one selection in an editable grid and exports what the grid holds. The
 * selection given at construction picks the columns, the rows and the export description, so the
 * three belong together. The rows are read on the first show only, and a chosen day therefore has
 * to be set before that. From then on the grid is the sole source: sorting, editing and exporting
 * work on it and do not go back to the archive.
 */
#include "agenda/AgendaExport.h"

#include "common/Text.h"
#include "common/Clock.h"
#include "widgets/ExportGridView.h"
#include "widgets/Guida.h"
#include "widgets/Picture.h"
#include "widgets/HoverHints.h"
#include "widgets/ItalianFormats.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QShowEvent>

namespace {
// The panel sits in an 862 by 560 dialog with a 10 pixel margin all round. The grid ends at 68 +
// 409 = 477, 7 above the information strip, which takes the remaining 540 - 484 = 56 pixels.
constexpr int panelWidth = 842;
constexpr int panelHeight = 540;
constexpr int bandHeight = 62;
constexpr int gridTop = 68;
constexpr int gridWidth = 821;
constexpr int gridHeight = 409;
constexpr int stripTop = 484;

} // namespace

AgendaExportScreen::AgendaExportScreen(Selection selection, const QString &name, const QString &caption,
                                       QWidget *parent)
    : QDialog(parent)
    , m_selection(selection)
{
    // Set before buildLayout, which puts the object name into its style sheet selector.
    setObjectName(name);
    if (selection != Selection::Imminent)
        Screen::applyFormats();
    Screen::setupCompanion(this, QSize(862, 560), caption);
    // The picture folder is the object name without its first three characters: a name of the form
    // frmAgenda would give Agenda. A name without a three-letter prefix would lose part of itself
    // and lead to another path.
    buildLayout(Screen::picturePath(name.mid(3), QStringLiteral("imgTitolo")));
}

void AgendaExportScreen::buildLayout(const QString &titlePicture)
{
    // The selector names this one dialog, so the grey background is not passed down to the widgets
    // inside it, as an unqualified rule would be.
    setStyleSheet(QStringLiteral("QDialog#%1 { background-color: #EEEDED; }").arg(objectName()));
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("panContainer"));
    panel->setGeometry((862 - panelWidth) / 2, (560 - panelHeight) / 2, panelWidth, panelHeight);

    // Created ahead of its place in the layout, because the hints need their label at once and the
    // surfaces built below are registered with the hints as they are made. The label moves into
    // the strip at the end.
    m_panInfo = new QLabel(panel);
    m_hints = new HoverHints(m_panInfo, startText, this);
    m_hints->addBackground(this);
    m_hints->addBackground(panel);

    QFrame *top = Screen::styledFrame(panel, QStringLiteral("shpIntestazione"), QRect(0, 0, panelWidth, bandHeight),
                                      QStringLiteral("#FFFFFF"));
    m_hints->addBackground(top);
    auto *title = new Picture(titlePicture, top);
    title->setObjectName(QStringLiteral("imgTitolo"));
    title->setGeometry(10, 6, 420, 50);
    m_hints->addBackground(title);
    auto *hand = new Picture(Screen::picturePath(QStringLiteral("AgendaExport_imgMano")), top);
    hand->setObjectName(QStringLiteral("imgMano"));
    // Stands just left of the buttons: 842 - 129 - 52 = 661, so it ends at 693, 12 pixels before
    // the first button at 705.
    hand->setGeometry(panelWidth - 3 * 43 - 52, 15, 32, 32);
    m_hints->addBackground(hand);

    const struct {
        const char *name;
        const char *picture;
        const char *hint;
        void (AgendaExportScreen::*slot)();
    } commands[] = {
        {"cmdEsporta", "Clienti_cmdExcel", "Esporta l'archivio in formato Microsoft Excel.",
         &AgendaExportScreen::cmdEsportaClick},
        {"cmdGuida", "Clienti_cmdGuida", "Visualizza la pagina della guida sensibile al contesto.",
         &AgendaExportScreen::cmdGuidaClick},
        {"cmdEsci", "Clienti_cmdEsci", "Esci da questo ambiente di lavoro.", &AgendaExportScreen::cmdEsciClick},
    };
    // Three steps of 43, a 37 pixel button and a gap of 6, put the buttons at 705, 748 and 791. A
    // fourth command needs the 3 changed here and in the place of imgMano.
    int x = panelWidth - 3 * 43 - 8;
    for (const auto &command : commands) {
        auto *button = new PictureButton(top);
        button->setObjectName(QLatin1String(command.name));
        button->setGeometry(x, (bandHeight - 39) / 2, 37, 39);
        button->setPicture(Screen::picturePath(QLatin1String(command.picture)));
        // Read as UTF-8, so a hint may hold accented letters; the object and picture names are
        // plain ASCII and do not need it.
        m_hints->addHint(button, QString::fromUtf8(command.hint));
        connect(button, &PictureButton::clicked, this, command.slot);
        // The export button is recognised by its slot and not by its place in the table, so the
        // commands can be reordered freely.
        if (command.slot == &AgendaExportScreen::cmdEsportaClick)
            ExportRoutine::addFormatChoice(button);
        x += 43;
    }

    m_grid = new ExportGridView(panel);
    m_grid->setGeometry((panelWidth - gridWidth) / 2, gridTop, gridWidth, gridHeight);
    // The columns come first, since the loop below takes both their count and their widths from
    // the grid's model.
    m_grid->setColumns(gridColumns(m_selection));
    for (int c = 0; c < m_grid->gridModel()->columnCount(); ++c)
        m_grid->setColumnWidth(c, m_grid->gridModel()->columns().at(c).width);
    for (QWidget *surface : m_grid->hoverSurfaces())
        m_hints->addBackground(surface);

    QFrame *strip = Screen::styledFrame(panel, QStringLiteral("shpInfo"),
                                        QRect(0, stripTop, panelWidth, panelHeight - stripTop),
                                        QStringLiteral("#6A5ACD"));
    m_hints->addBackground(strip);
    // Moved before its geometry is set, as the coordinates are those of the strip. The dialog is
    // not visible yet; Qt hides a visible widget when its parent changes, so a later move would
    // need a show() as well.
    m_panInfo->setParent(strip);
    m_panInfo->setObjectName(QStringLiteral("panInfo"));
    m_panInfo->setGeometry(12, 0, panelWidth - 24, panelHeight - stripTop);
    m_panInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont infoFont(QStringLiteral("Tahoma"));
    infoFont.setPointSize(12);
    m_panInfo->setFont(infoFont);
    m_panInfo->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));
    m_hints->addBackground(m_panInfo);
}

// A day that was never set is an invalid date, and today stands in for it.
QDate AgendaExportScreen::chosenDay() const
{
    return m_chosenDay.isValid() ? m_chosenDay : Clock::today();
}

// Looked up by the same selection as the columns and rows, so the export matches what the grid
// shows.
const ExportDescription &AgendaExportScreen::description() const
{
    return AppointmentExports::description(m_selection);
}

// Puts the read-only number column in front, so column 0 of the selection is column 1 of the grid,
// and so on. Code that addresses a grid column by index has to count this shift.
QList<GridColumn> AgendaExportScreen::gridColumns(Selection selection)
{
    QList<GridColumn> columns{{QStringLiteral("N."), 60, false}};
    for (const AppointmentExports::Column &column : AppointmentExports::columns(selection))
        columns.append({column.header, column.screenWidth, column.editable});
    return columns;
}

// Restoring the window and showing it again both leave the grid alone, otherwise the user's edits
// would be overwritten by a new reading.
void AgendaExportScreen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous() && !m_filled)
        FormShow();
}

void AgendaExportScreen::FormShow()
{
    // Filled once: an export writes what was read at opening, with the user's edits.
    m_filled = true;
    m_hints->reset();
    // Both dates are passed whatever the selection is, so this one call serves all the screens
    // built on this class.
    m_grid->setRows(AppointmentExports::rows(m_selection, chosenDay(), Clock::today()));
    // Sorted after filling, because the order applies to the rows present. The N. column keeps
    // each row's number when the rows move.
    m_grid->gridModel()->sortByColumn(keyColumn);
}

// Takes the rows from the grid, with the edits made in it, instead of reading the archive again.
void AgendaExportScreen::cmdEsportaClick()
{
    runExport(this, description(), m_grid->shownRows());
}

void AgendaExportScreen::cmdGuidaClick()
{
    showHelp(this, helpTitle, helpText());
}

// Closes without asking, even after edits: they exist only in the grid and go with it unless
// exported first.
void AgendaExportScreen::cmdEsciClick()
{
    close();
}

// One text covers the imminent, day and month selections alike, so it has to stay true for each of
// them.
QString AgendaExportScreen::helpText()
{
    const QStringList paragraphs{
        QStringLiteral("Gli appuntamenti imminenti compaiono da soli nell'agenda; il pulsante di esportazione li "
                       "mostra in una griglia con tutti i dettagli, che si può esportare in Excel. Quando un "
                       "appuntamento è stato rispettato spuntare Impegno assolto nella sua scheda e salvarla: "
                       "l'appuntamento esce così dall'elenco degli imminenti."),
        QStringLiteral("L'elenco degli imminenti segue i giorni di preavviso di ciascun appuntamento: per questo "
                       "può mostrare anche appuntamenti non ancora vicini, se per essi è stato chiesto un "
                       "preavviso lungo."),
        QStringLiteral("I due pulsanti sotto il calendario dell'agenda mostrano gli appuntamenti del giorno o del "
                       "mese scelto sul calendario, assolti e non assolti."),
        QStringLiteral("La griglia è ordinata per data e ora degli appuntamenti, qualunque sia l'ordine in cui "
                       "sono stati archiviati; la colonna N. indica l'ordine di archiviazione."),
        QStringLiteral("Un clic sull'icona di esportazione scrive subito il file XLS con i dati della griglia, "
                       "comprese le modifiche fatte nelle colonne modificabili, che non cambiano l'archivio."),
    };
    return paragraphs.join(Text::paragraphBreak);
}
