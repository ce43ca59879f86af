/*
 * Finds appointments by the criteria typed into ten fields and hands a chosen one to the loader
 * given at construction. Typing runs a live search whose hits fill a preview band, while the
 * search button runs the same search synchronously and swaps the criteria panel for the results
 * panel. On both paths the lines and their positions come from one search, so a row number indexes
 * both. Accepting or rejecting the dialog ends in done, which stops the live search and empties
 * the lists.
 */
#include "appointments/TrovaScadenze.h"

#include "appointments/AppointmentSummary.h"
#include "appointments/AppointmentRules.h"
#include "common/FindNext.h"
#include "widgets/ListReport.h"
#include "platform/Messages.h"
#include "widgets/LinesList.h"
#include "widgets/LiveSearch.h"
#include "widgets/Picture.h"
#include "widgets/FieldKeys.h"
#include "widgets/FocusHighlights.h"
#include "widgets/ItalianFormats.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

using namespace AppointmentRecord;

namespace {
// Ties a record field to its label and its cell in the criteria grid; the order of the table also
// sets the Enter chain and the order of m_criteria.
struct CriterionPlace {
    Field field;
    const char *caption; // UTF-8
    int column; // 0 left, 1 right
    int row;
};

// Listed in the Enter order: date, time, tailor, services, details, client,
// telephone, mobile, payment method, notes.
const CriterionPlace criterionPlaces[] = {
    {Data, "Data appuntamento (gg/mm/aaaa):", 0, 0},
    {Ora, "Ora (hh:mm):", 1, 0},
    {Tipologia, "Sarto:", 0, 1},
    {Causale, "Servizi richiesti dal cliente:", 1, 1},
    {Dettagli, "Dettagli:", 0, 2},
    {Contatto, "Cognome e nome cliente:", 1, 2},
    {Tel, "Telefono:", 0, 3},
    {Cel, "Cellulare:", 1, 3},
    {Luogo, "Modalità di pagamento:", 0, 4},
    {Note, "Note:", 1, 4},
};

QPushButton *button(QWidget *parent, const char *name, const QString &text, const QRect &place)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    // In a QDialog a push button is auto-default unless told otherwise, so Enter in a text field
    // would click it instead of just moving along the Enter chain.
    b->setAutoDefault(false);
    return b;
}
} // namespace

// Builds both panels at the same size and place, one over the other; showing one and hiding the
// other is what changes the page. Without a loader the window still searches, and the memory label
// stays empty.
TfrmTrovaScadenze::TfrmTrovaScadenze(QWidget *parent, LoadAppointment load)
    : QDialog(parent)
    , m_load(std::move(load))
{
    setObjectName(QStringLiteral("frmTrovaScadenze"));
    Screen::applyFormats();
    Screen::setupCompanion(this, QSize(862, 560), caption);

    // Criteria panel.
    panAvvio = new QWidget(this);
    panAvvio->setObjectName(QStringLiteral("panAvvio"));
    panAvvio->setGeometry(0, 0, 862, 560);
    Screen::setGradient(panAvvio, QColor(0xAD, 0xD8, 0xE6), Qt::white);
    auto *imgSpiegazione = new Picture(Screen::picturePath(QStringLiteral("Scadenze_imgRicerca")), panAvvio);
    imgSpiegazione->setObjectName(QStringLiteral("imgSpiegazione"));
    imgSpiegazione->setGeometry(10, 8, 842, 56);
    auto *imgLaterale = new Picture(Screen::picturePath(QStringLiteral("Scadenze_imgLaterale")), panAvvio);
    imgLaterale->setObjectName(QStringLiteral("imgLaterale"));
    imgLaterale->setGeometry(10, 74, 150, 410);

    QList<QWidget *> chain;
    for (const CriterionPlace &place : criterionPlaces) {
        // Cells are 340 apart across and 80 down. Notes, at column 1 and row 4, gets left 520 and
        // top 398; its edit spans 424 to 452, just above the preview band that starts at 456.
        const int left = 180 + place.column * 340;
        const int top = 78 + place.row * 80;
        auto *label = new QLabel(QString::fromUtf8(place.caption), panAvvio);
        label->setGeometry(left, top, 320, 20);
        label->setFont(Screen::font(9));
        auto *field = new QLineEdit(panAvvio);
        // The object names come from the record layout, so renaming a field there also renames its
        // edit and highlight here.
        field->setObjectName(QStringLiteral("txt") + AppointmentRecord::layout().field(place.field).name);
        field->setGeometry(left, top + 26, 320, 28);
        field->setFont(Screen::font(12, true));
        attachFrameHighlight(field, QStringLiteral("eff") + AppointmentRecord::layout().field(place.field).name);
        m_criteria.append({place.field, field});
        chain.append(field);
    }
    installEnterChain(chain);

    auto *btnAnnulla = button(panAvvio, "btnAnnulla", QStringLiteral("Chiudi"), QRect(10, 516, 110, 32));
    btnCerca = button(panAvvio, "btnCerca", QStringLiteral("Cerca"), QRect(742, 516, 110, 32));
    lblAttesa = new QLabel(QStringLiteral("Ricerca schede in corso. Attendere..."), panAvvio);
    lblAttesa->setObjectName(QStringLiteral("lblAttesa"));
    lblAttesa->setGeometry(180, 516, 520, 32);
    lblAttesa->setAlignment(Qt::AlignCenter);
    lblAttesa->setStyleSheet(QStringLiteral("QLabel { color: #008B8B; }"));
    lblAttesa->setFont(Screen::font(10, true));
    lblAttesa->hide();
    lblCriteri = new QLabel(panAvvio);
    lblCriteri->setObjectName(QStringLiteral("lblCriteri"));
    lblCriteri->hide();

    // Results panel.
    panContainer = new QWidget(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    panContainer->setGeometry(0, 0, 862, 560);
    Screen::setGradient(panContainer, Screen::steelBlue, Qt::white);
    auto *imgLogo = new Picture(Screen::picturePath(QStringLiteral("Cucivo_logo")), panContainer);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(10, 8, 180, 44);
    auto *imgIstruzioni = new Picture(Screen::picturePath(QStringLiteral("Scadenze_imgRiepilogo")), panContainer);
    imgIstruzioni->setObjectName(QStringLiteral("imgIstruzioni"));
    imgIstruzioni->setGeometry(200, 8, 652, 44);
    auto *imgLente = new Picture(Screen::picturePath(QStringLiteral("Scadenze_imgLente")), panContainer);
    imgLente->setGeometry(10, 62, 28, 28);
    txtTrova = new QLineEdit(panContainer);
    txtTrova->setObjectName(QStringLiteral("txtTrova"));
    txtTrova->setGeometry(44, 62, 600, 28);
    txtTrova->setFont(Screen::font(12, true));
    btnTrova = button(panContainer, "btnTrova", QStringLiteral("Trova"), QRect(654, 62, 100, 28));
    installEnterMove(txtTrova, btnTrova);
    lstRecords = new LinesList(panContainer);
    lstRecords->setGeometry(10, 100, 842, 376);
    auto *lblIstruzioni = new QLabel(QStringLiteral("Fare doppio clic sulla voce in elenco per richiamare la scheda"),
                                     panContainer);
    lblIstruzioni->setObjectName(QStringLiteral("lblIstruzioni"));
    lblIstruzioni->setGeometry(10, 480, 842, 22);
    lblIstruzioni->setStyleSheet(QStringLiteral("QLabel { color: #DC143C; }"));
    auto *btnChiudi = button(panContainer, "btnChiudi", QStringLiteral("Chiudi"), QRect(10, 516, 110, 32));
    lblTrovate = new QLabel(panContainer);
    lblTrovate->setObjectName(QStringLiteral("lblTrovate"));
    lblTrovate->setGeometry(130, 516, 602, 32);
    lblTrovate->setAlignment(Qt::AlignCenter);
    lblTrovate->setStyleSheet(QStringLiteral("QLabel { color: #008B8B; }"));
    lblTrovate->setFont(Screen::font(10, true));
    auto *btnStampa = button(panContainer, "btnStampa", QStringLiteral("Stampa"), QRect(742, 516, 110, 32));
    panContainer->hide();

    lblMemory = new QLabel(this);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->hide();
    if (m_load)
        lblMemory->setText(QStringLiteral("scadenze"));

    // Search as you type, in the band under the criteria: the same search "Cerca" runs.
    lstAnteprima = new LinesList(panAvvio, 9);
    lstAnteprima->setObjectName(QStringLiteral("lstAnteprima"));
    lstAnteprima->setGeometry(180, 456, 672, 56);
    lstAnteprima->setFocusPolicy(Qt::ClickFocus); // the criteria keep the Tab and Enter order
    lstAnteprima->hide();
    lblAnteprima = new QLabel(panAvvio);
    lblAnteprima->setObjectName(QStringLiteral("lblAnteprima"));
    // Takes the same rectangle as lblAttesa, so the two labels must not be visible together.
    lblAnteprima->setGeometry(180, 516, 520, 32);
    lblAnteprima->setAlignment(Qt::AlignCenter);
    lblAnteprima->setStyleSheet(QStringLiteral("QLabel { color: #008B8B; }"));
    lblAnteprima->setFont(Screen::font(10, true));
    lblAnteprima->hide();
    // Called to prepare a walk from what the fields hold at that moment. An empty Walk means that
    // no criterion is given, so there is nothing to search for.
    m_live = new LiveSearch(this, [this]() -> LiveSearch::Walk {
        QList<AppointmentRules::Criterion> criteria;
        for (const auto &[field, edit] : m_criteria)
            criteria.append({field, edit->text()});
        AppointmentRules::Search search(criteria);
        if (!search.givenCount())
            return {};
        // The walk owns a copy of the search and touches no widget, so later typing cannot change
        // it while it runs. The cancel flag is handed down to searchLines.
        return [search](const std::atomic<bool> &cancelled) {
            AppointmentRules::Lines found = AppointmentRules::searchLines(search, &cancelled);
            return LiveSearch::Result{std::move(found.lines), found.failed, std::move(found.positions)};
        };
    });
    for (const auto &[field, edit] : m_criteria)
        m_live->watch(edit);
    connect(m_live, &LiveSearch::found, this, &TfrmTrovaScadenze::liveFound);
    connect(m_live, &LiveSearch::cleared, this, &TfrmTrovaScadenze::liveCleared);
    // When a walk turns slow, the wait text replaces the count in their shared place. When it is
    // over only the wait text goes; liveFound brings the count back.
    connect(m_live, &LiveSearch::slowWalk, this, [this](bool slow) {
        lblAttesa->setVisible(slow);
        if (slow)
            lblAnteprima->hide();
    });
    // A double-click on an appointment found brings it into the card, as on the result list.
    connect(lstAnteprima, &LinesList::lineActivated, this, [this](int row) {
        if (row < 0)
            return;
        // The row is loaded before accept, because accept leads to done, which clears the list
        // that the line is read from. A row with no position loads nothing but still closes the
        // dialog.
        if (row < m_livePositions.size())
            loadChosenAppointment(m_load, lstAnteprima->line(row), m_livePositions.at(row));
        accept();
    });

    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmTrovaScadenze::btnChiudiClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmTrovaScadenze::btnChiudiClick);
    // The press comes before the click, so the wait text is already on screen when the click
    // handler blocks in the search.
    connect(btnCerca, &QPushButton::pressed, this, &TfrmTrovaScadenze::btnCercaMouseDown);
    connect(btnCerca, &QPushButton::clicked, this, &TfrmTrovaScadenze::btnCercaClick);
    connect(btnTrova, &QPushButton::clicked, this, &TfrmTrovaScadenze::btnTrovaClick);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmTrovaScadenze::btnStampaClick);
    connect(lstRecords, &LinesList::lineActivated, this, &TfrmTrovaScadenze::lstRecordsDblClick);
}

// Scans the criteria for the field's edit; a field that is not in criterionPlaces gives nullptr.
QLineEdit *TfrmTrovaScadenze::criterion(Field field) const
{
    for (const auto &[f, edit] : m_criteria)
        if (f == field)
            return edit;
    return nullptr;
}

void TfrmTrovaScadenze::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimized
    // window; the find text and the focus must then stay as the user left them.
    if (event->spontaneous())
        return;
    lstRecords->resetFindKey();
    txtTrova->clear();
    // Focus goes to the first criterion, the date, only while the criteria panel is the one
    // showing.
    if (panAvvio->isVisible())
        m_criteria.first().second->setFocus(Qt::OtherFocusReason);
}

// Both accept and reject pass through here, so the clean-up belongs here and not in the button
// handlers. The live search is stopped before the lists are cleared, and the base call comes last.
void TfrmTrovaScadenze::done(int result)
{
    m_live->stop();
    lstAnteprima->clearLines();
    lstRecords->clearLines();
    lblAttesa->hide();
    QDialog::done(result);
}

void TfrmTrovaScadenze::btnCercaMouseDown()
{
    m_live->stop();
    lblAttesa->show();
    // Paints at once: a normal update would wait for the event loop, which the search in the click
    // handler holds up.
    lblAttesa->repaint();
}

// Runs the search on the calling thread with no cancel flag, so the window does not respond until
// it returns. With no criterion filled in it still searches, unlike the live search.
void TfrmTrovaScadenze::btnCercaClick()
{
    m_live->stop(); // also when "Cerca" is pressed from the keyboard
    QList<AppointmentRules::Criterion> criteria;
    for (const auto &[field, edit] : m_criteria)
        criteria.append({field, edit->text()});
    const AppointmentRules::Search search(criteria);
    lblCriteri->setText(QString::number(search.givenCount()));

    QApplication::setOverrideCursor(Qt::WaitCursor);
    AppointmentRules::Lines found = AppointmentRules::searchLines(search);
    QApplication::restoreOverrideCursor();
    // The count is taken before the lines are moved into the list.
    const qsizetype foundCount = found.lines.size();
    // Positions and lines are replaced together, since a row of lstRecords is looked up in
    // m_positions by its number.
    m_positions = std::move(found.positions);
    lstRecords->setLines(std::move(found.lines));
    // On failure the criteria panel stays up for another try; whatever was found sits in the
    // results list, whose panel is not brought forward by this search.
    if (found.failed) {
        lblAttesa->hide();
        Messages::plain(AppointmentArchive::accessMessage(), this);
        return;
    }
    lblTrovate->setText(QStringLiteral("Il presente riepilogo contiene ") + QString::number(foundCount)
                        + QStringLiteral(" schede."));
    // The wait text is not hidden here, because it belongs to panAvvio and disappears with it.
    panContainer->show();
    panAvvio->hide();
    txtTrova->clear();
    txtTrova->setFocus(Qt::OtherFocusReason);
}

void TfrmTrovaScadenze::liveFound(const PackedLines &lines, bool failed)
{
    if (failed) {
        // "Cerca" says why; while typing, the band empties.
        liveCleared();
        return;
    }
    // The signal carries the lines only, so the matching positions are fetched from m_live and
    // kept for a double-click on the band.
    m_livePositions = m_live->foundPositions();
    lstAnteprima->setLines(lines);
    lblAnteprima->setText(QStringLiteral("Il presente riepilogo contiene ") + QString::number(lines.size())
                          + QStringLiteral(" schede."));
    lstAnteprima->show();
    lblAnteprima->show();
}

// Empties the positions along with the lines, so that no row can lead to a record of an earlier
// search. It serves both the cleared signal and a failed walk.
void TfrmTrovaScadenze::liveCleared()
{
    m_livePositions.clear();
    lstAnteprima->clearLines();
    lblAnteprima->clear();
    lstAnteprima->hide();
    lblAnteprima->hide();
}

void TfrmTrovaScadenze::btnTrovaClick()
{
    if (!lstRecords->findNext(txtTrova->text()))
        Messages::plain(findOnEmptyListMessage, this);
}

void TfrmTrovaScadenze::btnStampaClick()
{
    ListReport::print(this, reportTitle, lstRecords->lines());
}

// Serves the close buttons of both panels; reject reaches done, so closing also stops a running
// live search.
void TfrmTrovaScadenze::btnChiudiClick()
{
    reject();
}

void TfrmTrovaScadenze::lstRecordsDblClick()
{
    // Only a search the card opened delivers into the card; the list is in archive order.
    const int row = lstRecords->currentRow();
    // Row 2 loads the record at m_positions[2]. With no current row, -1, nothing is loaded, yet
    // the dialog is still accepted. As in the preview, loading comes before accept because done
    // clears the list.
    if (row >= 0 && row < m_positions.size())
        loadChosenAppointment(m_load, lstRecords->line(row), m_positions.at(row));
    accept();
}
