/*
 * Runs a client search dialog made of two panels laid over the same rectangle, one with the filter
 * fields and one with the lines found. While the user types, LiveSearch runs a walk over the
 * archive and its signals fill a preview list where the picture stands. The search button runs the
 * same search directly, fills the result list and swaps the panels. A line activated in either
 * list ends in chooseLine, which hands the record and its position to the callback and closes the
 * dialog. Both searches pair m_filters with filterPlaces by index, so the two must keep the same
 * order.
 */
#include "clients/TrovaClienti.h"

#include "clients/ClientArchive.h"
#include "clients/ClientLists.h"
#include "common/FindNext.h"
#include "widgets/ListReport.h"
#include "common/Text.h"
#include "platform/Messages.h"
#include "widgets/LinesList.h"
#include "widgets/FieldKeys.h"
#include "widgets/FocusHighlights.h"
#include "widgets/ItalianFormats.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"
#include "widgets/LiveSearch.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSvgWidget>

namespace {
// One row of the filter panel. The name is only a suffix: "Taglia" gives the object names
// lblTaglia and txtTaglia, and effTaglia for the frame highlight.
struct FilterPlace {
    const char *label;
    const char *name;
    ClientRecord::Field field;
};

// The filters in Enter order, each searched in the record field of the same meaning.
constexpr FilterPlace filterPlaces[] = {
    {"Cognome e nome:", "Nome", ClientRecord::Nome},
    {"Taglia:", "Taglia", ClientRecord::Taglia},
    {"Partita IVA:", "PartitaIva", ClientRecord::PartitaIva},
    {"Codice fiscale:", "CodFisc", ClientRecord::CodFisc},
    {"Cellulare:", "Cel", ClientRecord::Cel},
    {"Sarto assegnato:", "Sarto", ClientRecord::Sarto},
    {"Abiti di interesse:", "Abiti", ClientRecord::Abiti},
    {"Stato pagamenti:", "Stato", ClientRecord::Stato},
    {"Questioni in sospeso:", "Questioni", ClientRecord::Questioni},
    {"Note:", "Note", ClientRecord::Note},
};

using Screen::makeLabel;

using Screen::makeButton;

QLineEdit *makeField(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setGeometry(geometry);
    field->setFont(Screen::font(10, true));
    return field;
}

// Any purpose other than ClientCard gives "scadenze".
QString memoryText(Navigation::ClientSearchFor purpose)
{
    return purpose == Navigation::ClientSearchFor::ClientCard ? QStringLiteral("clienti") : QStringLiteral("scadenze");
}
} // namespace

// The delegated constructor needs some purpose and writes its text, so the label is cleared
// afterwards. With the null callback, chooseLine has nobody to deliver to.
TfrmTrovaClienti::TfrmTrovaClienti(QWidget *parent)
    : TfrmTrovaClienti(parent, Navigation::ClientSearchFor::ClientCard, nullptr)
{
    lblMemory->clear();
}

TfrmTrovaClienti::TfrmTrovaClienti(QWidget *caller, Navigation::ClientSearchFor purpose,
                                   Navigation::ClientChosen chosen)
    : QDialog(caller)
    , m_chosen(std::move(chosen))
{
    setObjectName(QStringLiteral("frmTrovaClienti"));
    Screen::setupCompanion(this, QSize(862, 560), caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);
    Screen::applyFormats();

    // The order matters: buildFilterPanel creates lblMemory, which is written next, and also
    // panAvvio, m_filters and lblAttendere, which buildLivePreview uses.
    buildFilterPanel();
    buildResultPanel();
    lblMemory->setText(memoryText(purpose));
    buildLivePreview();

    // The press already stops the live search and paints the waiting notice; the search itself
    // starts with the click, when the button is released.
    connect(btnCerca, &QPushButton::pressed, this, &TfrmTrovaClienti::btnCercaMouseDown);
    connect(btnCerca, &QPushButton::clicked, this, &TfrmTrovaClienti::btnCercaClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnTrova, &QPushButton::clicked, this, &TfrmTrovaClienti::btnTrovaClick);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmTrovaClienti::btnStampaClick);
    connect(lstRecords, &LinesList::lineActivated, this, &TfrmTrovaClienti::lstRecordsDblClick);
}

void TfrmTrovaClienti::open(QWidget *caller, Navigation::ClientSearchFor purpose,
                            const Navigation::ClientChosen &chosen)
{
    // Each call builds a new dialog, so no filter or result of an earlier search carries over.
    Screen::runCompanion(new TfrmTrovaClienti(caller, purpose, chosen));
}

QString TfrmTrovaClienti::countText(qsizetype count)
{
    return QStringLiteral("Il presente riepilogo contiene ") + QString::number(count) + QStringLiteral(" schede.");
}

void TfrmTrovaClienti::buildFilterPanel()
{
    panAvvio = new QWidget(this);
    panAvvio->setObjectName(QStringLiteral("panAvvio"));
    panAvvio->setGeometry(0, 0, 862, 560);

    imgAvvio = new QSvgWidget(Screen::picturePath(QStringLiteral("TrovaClienti_imgAvvio")), panAvvio);
    imgAvvio->setObjectName(QStringLiteral("imgAvvio"));
    imgAvvio->setGeometry(24, 24, 260, 420);

    const QFont labelFont = Screen::font(10, true);
    const int labelLeft = 304, fieldLeft = 500, fieldWidth = 330, top = 24, step = 40;
    QList<QWidget *> chain;
    for (int i = 0; i < int(std::size(filterPlaces)); ++i) {
        const FilterPlace &place = filterPlaces[i];
        // Rows are 40 apart and 26 high: the tenth starts at 24 + 9 × 40 = 384 and ends at 410,
        // above the waiting notice at 440.
        const int y = top + i * step;
        auto *label = makeLabel(panAvvio, QString::fromUtf8(place.label), QRect(labelLeft, y, 186, 26),
                                Qt::AlignRight | Qt::AlignVCenter);
        label->setFont(labelFont);
        label->setObjectName(QStringLiteral("lbl") + QLatin1String(place.name));
        QLineEdit *field = makeField(panAvvio, QStringLiteral("txt") + QLatin1String(place.name),
                                     QRect(fieldLeft, y, fieldWidth, 26));
        attachFrameHighlight(field, QStringLiteral("eff") + QLatin1String(place.name));
        // The position in this list is the index into filterPlaces: btnCercaClick and the live
        // search both use it to find the record field of a text.
        m_filters.append(field);
        chain.append(field);
    }
    // An alias of the first filter, not a further field; FormShow gives it the focus.
    txtNome = m_filters.first();
    installEnterChain(chain);

    lblAttendere = makeLabel(panAvvio, waitNotice, QRect(304, 440, 526, 26), Qt::AlignCenter);
    lblAttendere->setObjectName(QStringLiteral("lblAttendere"));
    lblAttendere->setFont(Screen::font(11, true));
    lblAttendere->setStyleSheet(QStringLiteral("QLabel { color: #B22222; }"));
    lblAttendere->hide();

    lblConta = makeLabel(panAvvio, QStringLiteral("0"), QRect(24, 500, 40, 20));
    lblConta->setObjectName(QStringLiteral("lblConta"));
    lblConta->hide();
    lblMemory = makeLabel(panAvvio, QString(), QRect(70, 500, 80, 20));
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->hide();

    btnAnnulla = makeButton(panAvvio, "btnAnnulla", QStringLiteral("Chiudi"), QRect(500, 490, 160, 40));
    btnCerca = makeButton(panAvvio, "btnCerca", QStringLiteral("Cerca"), QRect(670, 490, 160, 40));
}

void TfrmTrovaClienti::buildResultPanel()
{
    panContainer = new QWidget(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    panContainer->setGeometry(0, 0, 862, 560);
    panContainer->hide();

    txtTrova = makeField(panContainer, QStringLiteral("txtTrova"), QRect(16, 16, 700, 28));
    btnTrova = makeButton(panContainer, "btnTrova", QStringLiteral("Trova"), QRect(726, 16, 120, 28));
    // Enter on the focused "Trova" presses it, as the user expects after Enter in the find field.
    btnTrova->setAutoDefault(true);
    installEnterMove(txtTrova, btnTrova);

    lstRecords = new LinesList(panContainer);
    lstRecords->setSorted(true);
    lstRecords->setGeometry(16, 54, 830, 384);

    auto *hint = makeLabel(panContainer,
                           QStringLiteral("Fare doppio clic sulla voce in elenco per richiamare la scheda"),
                           QRect(16, 444, 830, 22), Qt::AlignCenter);
    hint->setObjectName(QStringLiteral("lblDoppioClic"));
    hint->setFont(Screen::font(10, true));
    hint->setStyleSheet(QStringLiteral("QLabel { color: #DC143C; }"));

    lblTrovate = makeLabel(panContainer, QStringLiteral("Il presente riepilogo contiene 0 schede"),
                           QRect(16, 468, 830, 22), Qt::AlignCenter);
    lblTrovate->setObjectName(QStringLiteral("lblTrovate"));
    lblTrovate->setFont(Screen::font(10, true));
    lblTrovate->setStyleSheet(QStringLiteral("QLabel { color: #008B8B; }"));

    btnChiudi = makeButton(panContainer, "btnChiudi", QStringLiteral("Chiudi"), QRect(16, 502, 160, 40));
    btnStampa = makeButton(panContainer, "btnStampa", QStringLiteral("Stampa"), QRect(686, 502, 160, 40));
}

void TfrmTrovaClienti::buildLivePreview()
{
    lstAnteprima = new LinesList(panAvvio, 10);
    lstAnteprima->setObjectName(QStringLiteral("lstAnteprima"));
    lstAnteprima->setSorted(false); // the walk gives its lines sorted
    // List and count label together cover the picture's area: the list runs from 24 to 404, the
    // label from 408 to 444, and the picture ends at 24 + 420 = 444.
    lstAnteprima->setGeometry(24, 24, 260, 380);
    lstAnteprima->setFocusPolicy(Qt::ClickFocus); // the filters keep the Tab and Enter order
    lstAnteprima->hide();
    lblAnteprima = makeLabel(panAvvio, QString(), QRect(24, 408, 260, 36), Qt::AlignCenter);
    lblAnteprima->setObjectName(QStringLiteral("lblAnteprima"));
    lblAnteprima->setWordWrap(true);
    lblAnteprima->setFont(Screen::font(8, true));
    lblAnteprima->setStyleSheet(QStringLiteral("QLabel { color: #008B8B; }"));
    lblAnteprima->hide();

    // The same search "Cerca" runs, over the filters as they stand when the pause ends.
    m_live = new LiveSearch(this, [this]() -> LiveSearch::Walk {
        // The field texts are read here and not in the walk returned below, which keeps its own
        // copy of the filter and touches no widget.
        ClientLists::SearchFilter filter;
        for (int i = 0; i < m_filters.size(); ++i)
            filter.add(filterPlaces[i].field, m_filters.at(i)->text());
        // With no filter in use there is no walk to run, so typing alone never lists the whole
        // archive. "Cerca" makes no such test and searches with whatever the filter holds.
        if (!filter.inUse())
            return {};
        return [filter](const std::atomic<bool> &cancelled) {
            LiveSearch::Result result;
            try {
                // The cancel flag goes down into the search, so a walk made stale by further
                // typing can be told to stop. Only the lines are kept; the positions found with
                // them are dropped.
                const PackedLines found = ClientLists::searchLines(filter, &cancelled).lines;
                // Sorted here, as the result list sorts its lines, so the screen only shows them.
                result.lines = found.reordered(found.sortOrder());
            } catch (const std::exception &) {
                // The exception ends here and travels on as a flag, which liveFound tests before
                // it looks at the lines.
                result.failed = true;
            }
            return result;
        };
    });
    for (QLineEdit *filter : std::as_const(m_filters))
        m_live->watch(filter);
    connect(m_live, &LiveSearch::found, this, &TfrmTrovaClienti::liveFound);
    connect(m_live, &LiveSearch::cleared, this, &TfrmTrovaClienti::liveCleared);
    // The notice that "Cerca" shows serves the live search too; the signal's argument shows or
    // hides it.
    connect(m_live, &LiveSearch::slowWalk, lblAttendere, &QWidget::setVisible);
    // A double-click on a client found loads it, as on the result list; on the empty
    // area with nothing selected it does nothing (the filters stay).
    connect(lstAnteprima, &LinesList::lineActivated, this, [this](int row) {
        if (row >= 0)
            chooseLine(lstAnteprima, row);
    });
}

// Puts the preview in the picture's place. A search that finds nobody also gets here, and shows an
// empty list with a count of 0 instead of the picture.
void TfrmTrovaClienti::liveFound(const PackedLines &lines, bool failed)
{
    if (failed) {
        // "Cerca" says why; while typing, the picture comes back.
        liveCleared();
        return;
    }
    lstAnteprima->setLines(lines);
    lblAnteprima->setText(countText(lines.size()));
    imgAvvio->hide();
    lstAnteprima->show();
    lblAnteprima->show();
}

// Undoes liveFound: the old lines are dropped before the list is hidden, so they cannot reappear
// with the next preview.
void TfrmTrovaClienti::liveCleared()
{
    lstAnteprima->clearLines();
    lblAnteprima->clear();
    lstAnteprima->hide();
    lblAnteprima->hide();
    imgAvvio->show();
}

void TfrmTrovaClienti::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Running FormShow for them would wipe the find text and move the focus while the
    // user is working.
    if (!event->spontaneous())
        FormShow();
}

void TfrmTrovaClienti::FormShow()
{
    lstRecords->resetFindKey();
    txtTrova->clear();
    // Once the results are showing, the filter field is hidden and must not be given the focus.
    if (panAvvio->isVisible())
        txtNome->setFocus(Qt::OtherFocusReason);
}

void TfrmTrovaClienti::btnCercaMouseDown()
{
    // Stopped first, so that no preview search goes on beside the full one.
    m_live->stop();
    lblAttendere->show();
    // Painted now: the walk that follows keeps the event loop busy.
    lblAttendere->repaint();
}

void TfrmTrovaClienti::btnCercaClick()
{
    btnCercaMouseDown(); // also when "Cerca" is pressed from the keyboard

    ClientLists::SearchFilter filter;
    for (int i = 0; i < m_filters.size(); ++i)
        filter.add(filterPlaces[i].field, m_filters.at(i)->text());
    lblConta->setText(QString::number(filter.inUse()));

    ClientLists::ClientLines found;
    // The override cursor is a stack in Qt: each path out of the search must restore it exactly
    // once. The failing path does so before its message box, which would otherwise show the
    // waiting cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // No cancel flag is passed here, so this search runs to its end or throws.
        found = ClientLists::searchLines(filter);
    } catch (const std::exception &) {
        QApplication::restoreOverrideCursor();
        // Nothing is searching any more: the notice would say otherwise.
        lblAttendere->hide();
        // Lines of an earlier search must not pass for the result of this one. The panels are not
        // swapped, so the filters stay as typed for another try.
        lstRecords->clearLines();
        Messages::plain(accessErrorMessage(), this);
        return;
    }
    // Taken before the lines are moved into the list, since found.lines cannot be relied on
    // afterwards.
    const qsizetype count = found.lines.size();
    lstRecords->setLines(std::move(found.lines), std::move(found.positions));
    QApplication::restoreOverrideCursor();

    lblTrovate->setText(countText(count));
    panContainer->show();
    panAvvio->hide();
    txtTrova->clear();
    txtTrova->setFocus(Qt::OtherFocusReason);
}

void TfrmTrovaClienti::btnTrovaClick()
{
    if (!lstRecords->findNext(txtTrova->text()))
        Messages::plain(findOnEmptyListMessage, this);
}

void TfrmTrovaClienti::btnStampaClick()
{
    ListReport::print(this, reportTitle, lstRecords->lines());
}

void TfrmTrovaClienti::lstRecordsDblClick(int row)
{
    chooseLine(lstRecords, row);
}

// Common end of both lists. A row outside the list closes the dialog as cancelled; the preview
// filters out negative rows before calling, so there a double-click on the empty area keeps the
// dialog open.
void TfrmTrovaClienti::chooseLine(const LinesList *list, int row)
{
    if (row < 0 || row >= list->count()) {
        reject();
        return;
    }
    // The try also covers the callback, so a standard exception thrown while the caller takes the
    // record ends here too.
    try {
        // The line knows its client: the walk starts there, unless the archive changed since
        // the search.
        const auto match = ClientLists::clientOfLine(list->line(row), list->lineKey(row),
                                                     ClientLists::LineKind::Search);
        // The callback runs while the dialog is still open and the list still holds its lines;
        // accept, through done, clears them afterwards. When no client matches the line, or there
        // is no callback, nothing is delivered and the dialog still closes as accepted.
        if (match && m_chosen)
            m_chosen(match->record, match->position);
    } catch (const std::exception &) {
        // Closes without a message.
    }
    accept();
}

// QDialog's accept and reject both pass through here, so this is the one place for cleaning up.
// The live search stops before the lists are emptied, so that it does not fill the preview again.
void TfrmTrovaClienti::done(int result)
{
    m_live->stop();
    lstAnteprima->clearLines();
    lstRecords->clearLines();
    lblAttendere->hide();
    QDialog::done(result);
}
