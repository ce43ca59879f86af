#include "agenda/AgendaExport.h"

#include "archive/AppointmentRecord.h"
#include "archive/ArchiveFile.h"
#include "archive/Windows1252.h"
#include "common/DateRules.h"
#include "common/Imminent.h"
#include "common/Text.h"
#include "common/Clock.h"
#include "widgets/ExportRoutine.h"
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

using namespace AppointmentRecord;

namespace {
constexpr int panelWidth = 842;
constexpr int panelHeight = 540;
constexpr int bandHeight = 62;
constexpr int gridTop = 68;
constexpr int gridWidth = 821;
constexpr int gridHeight = 409;
constexpr int stripTop = 484;

// The grid's columns after "N.", in order: the record field shown, its header and
// its width on screen. The last column is the sort key, built from three fields.
struct ColumnPlace {
    int field; // -1: the sort key
    const char *header;
    int width;
};
const ColumnPlace columnPlaces[] = {
    {Data, "Data appuntamento", 140},
    {Ora, "Ora", 100},
    {Tipologia, "Sarto", 200},
    {Causale, "Servizi richiesti", 300},
    {Dettagli, "Dettagli", 300},
    {Contatto, "Cliente", 250},
    {Tel, "Telefono", 150},
    {Cel, "Cellulare", 150},
    {Email, "E-mail", 200},
    {Luogo, "Modalit\u00E0 di pagamento", 250},
    {Importo, "Importo", 180},
    {Ottemperata, "Impegno assolto", 150},
    {Note, "Note", 300},
    {-1, "Codice univoco", 150},
};

QStringList editableHeaders(AgendaExportScreen::Selection selection)
{
    if (selection == AgendaExportScreen::Selection::Imminent)
        return {QStringLiteral("Dettagli"), QStringLiteral("Cliente"), QStringLiteral("Cellulare"), QStringLiteral("Codice univoco")};
    return {QStringLiteral("Dettagli"), QStringLiteral("Cliente"), QStringLiteral("Telefono"), QStringLiteral("Codice univoco")};
}

constexpr int pieceCount = int(std::size(columnPlaces));

// The row of a record: the shown fields' stored bytes and the sort key.
void appendRow(StoredRows &rows, const Record &record)
{
    std::string_view pieces[pieceCount];
    QByteArray key;
    for (int i = 0; i < pieceCount; ++i) {
        const int field = columnPlaces[i].field;
        if (field < 0) {
            // Made of the record's own characters, so its code page bytes read back the same.
            key = Windows1252::encode(Imminent::sortKey(record));
            pieces[i] = std::string_view(key.constData(), size_t(key.size()));
        } else {
            const auto &place = layout().field(field);
            pieces[i] = storedFieldBytes(record.bytes().constData() + place.offset, place.capacity);
        }
    }
    rows.append(rows.count() + 1, pieces);
}

} // namespace

AgendaExportScreen::AgendaExportScreen(Selection selection, const QString &name, const QString &caption, QWidget *parent)
    : QDialog(parent)
    , m_selection(selection)
{
    setObjectName(name);
    if (selection != Selection::Imminent)
        Screen::applyFormats();
    Screen::setupCompanion(this, QSize(862, 560), caption);
    buildLayout(Screen::picturePath(name.mid(3), QStringLiteral("imgTitolo")));
}

void AgendaExportScreen::buildLayout(const QString &titlePicture)
{
    setStyleSheet(QStringLiteral("QDialog#%1 { background-color: #EEEDED; }").arg(objectName()));
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("panContainer"));
    panel->setGeometry((862 - panelWidth) / 2, (560 - panelHeight) / 2, panelWidth, panelHeight);

    m_panInfo = new QLabel(panel);
    m_hints = new HoverHints(m_panInfo, startText, this);
    m_hints->addBackground(this);
    m_hints->addBackground(panel);

    QFrame *top = Screen::styledFrame(panel, QStringLiteral("shpIntestazione"), QRect(0, 0, panelWidth, bandHeight), QStringLiteral("#FFFFFF"));
    m_hints->addBackground(top);
    auto *title = new Picture(titlePicture, top);
    title->setObjectName(QStringLiteral("imgTitolo"));
    title->setGeometry(10, 6, 420, 50);
    m_hints->addBackground(title);
    auto *hand = new Picture(Screen::picturePath(QStringLiteral("AgendaExport_imgMano")), top);
    hand->setObjectName(QStringLiteral("imgMano"));
    hand->setGeometry(panelWidth - 3 * 43 - 52, 15, 32, 32);
    m_hints->addBackground(hand);

    const struct {
        const char *name;
        const char *picture;
        const char *hint;
        void (AgendaExportScreen::*slot)();
    } commands[] = {
        {"cmdEsporta", "Clienti_cmdExcel", "Esporta l'archivio in formato Microsoft Excel.", &AgendaExportScreen::cmdEsportaClick},
        {"cmdGuida", "Clienti_cmdGuida", "Visualizza la pagina della guida sensibile al contesto.", &AgendaExportScreen::cmdGuidaClick},
        {"cmdEsci", "Clienti_cmdEsci", "Esci da questo ambiente di lavoro.", &AgendaExportScreen::cmdEsciClick},
    };
    int x = panelWidth - 3 * 43 - 8;
    for (const auto &command : commands) {
        auto *button = new PictureButton(top);
        button->setObjectName(QLatin1String(command.name));
        button->setGeometry(x, (bandHeight - 39) / 2, 37, 39);
        button->setPicture(Screen::picturePath(QLatin1String(command.picture)));
        m_hints->addHint(button, QString::fromUtf8(command.hint));
        connect(button, &PictureButton::clicked, this, command.slot);
        if (command.slot == &AgendaExportScreen::cmdEsportaClick)
            ExportRoutine::addFormatChoice(button);
        x += 43;
    }

    m_grid = new ExportGridView(panel);
    m_grid->setGeometry((panelWidth - gridWidth) / 2, gridTop, gridWidth, gridHeight);
    m_grid->setColumns(gridColumns(m_selection));
    for (int c = 0; c < m_grid->gridModel()->columnCount(); ++c)
        m_grid->setColumnWidth(c, m_grid->gridModel()->columns().at(c).width);
    for (QWidget *surface : m_grid->hoverSurfaces())
        m_hints->addBackground(surface);

    QFrame *strip = Screen::styledFrame(panel, QStringLiteral("shpInfo"), QRect(0, stripTop, panelWidth, panelHeight - stripTop), QStringLiteral("#6A5ACD"));
    m_hints->addBackground(strip);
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

QDate AgendaExportScreen::chosenDay() const
{
    return m_chosenDay.isValid() ? m_chosenDay : Clock::today();
}

const ExportDescription &AgendaExportScreen::description() const
{
    return descriptionOf(m_selection);
}

const ExportDescription &AgendaExportScreen::descriptionOf(Selection selection)
{
    switch (selection) {
    case Selection::Day:
        return SpreadsheetExport::dayAppointments();
    case Selection::Month:
        return SpreadsheetExport::monthAppointments();
    case Selection::Imminent:
        break;
    }
    return SpreadsheetExport::imminentAppointments();
}

QList<GridColumn> AgendaExportScreen::gridColumns(Selection selection)
{
    const QStringList editable = editableHeaders(selection);
    QList<GridColumn> columns{{QStringLiteral("N."), 60, false}};
    for (const ColumnPlace &place : columnPlaces) {
        const QString header = QString::fromUtf8(place.header);
        columns.append({header, place.width, editable.contains(header)});
    }
    return columns;
}

std::unique_ptr<StoredRows> AgendaExportScreen::selectedRows(Selection selection, const QDate &chosenDay,
                                                             const QDate &today)
{
    // The chosen day's date text is built once, not for every record.
    const QString dayText = DateRules::dateText(chosenDay);
    const auto takes = [&](const Record &record) {
        switch (selection) {
        case Selection::Imminent:
            return Imminent::isImminent(record, today); // unreadable records are skipped
        case Selection::Day:
            return Imminent::isOfDay(record, dayText);
        case Selection::Month:
            return Imminent::isOfMonth(record, dayText);
        }
        return false;
    };

    std::vector<StoredRows::Column> columns;
    for (int piece = 0; piece < pieceCount; ++piece)
        columns.push_back({piece});
    auto rows = std::make_unique<StoredRows>(pieceCount, std::move(columns));
    try {
        ArchiveFile file(AppointmentRecord::fileName(), AppointmentRecord::Size);
        walkArchive(file, AppointmentRecord::layout(), [&](const Record &record, qint64) {
            if (takes(record))
                appendRow(*rows, record);
        });
        file.close();
    } catch (const ArchiveError &) {
        // Silent stop: the grid shows what was read.
    }
    return rows;
}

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
    m_grid->setRows(selectedRows(m_selection, chosenDay(), Clock::today()));
    m_grid->gridModel()->sortByColumn(keyColumn);
}

void AgendaExportScreen::cmdEsportaClick()
{
    runExport(this, description(), m_grid->shownRows());
}

void AgendaExportScreen::cmdGuidaClick()
{
    showHelp(this, helpTitle, helpText());
}

void AgendaExportScreen::cmdEsciClick()
{
    close();
}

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
