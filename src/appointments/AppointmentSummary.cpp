/*
 * Lists the appointments of one status in a dialog where they can be searched, printed or
 * double-clicked to bring a record into the card. Showing the dialog walks the archive and fills
 * two parallel sequences, the list's lines and m_positions, so a row number indexes both. A double
 * click passes that row's line and position to loadChosenAppointment, which looks the record up
 * again and hands it to the callback given at construction.
 */
#include "appointments/AppointmentSummary.h"

#include "common/DateRules.h"
#include "common/FindNext.h"
#include "widgets/ListReport.h"
#include "platform/Messages.h"
#include "widgets/LinesList.h"
#include "widgets/Picture.h"
#include "widgets/FieldKeys.h"
#include "widgets/ItalianFormats.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

// The record loaded may lie after the given position: if positions 3 and 8 give the same line,
// choosing the row of 3 loads 8. The callback therefore gets match->position, not the position
// passed in.
void loadChosenAppointment(const LoadAppointment &load, const QString &line, qint64 position)
{
    // Without a callback or a line there is nothing to deliver, so the archive is not opened.
    if (!load || line.isEmpty())
        return;
    // The callback runs inside the try too, so a std::exception it throws also ends here.
    try {
        if (auto match = AppointmentRules::recordOfLine(line, position, AppointmentRules::LineKind::Summary))
            load(match->record, match->position);
    } catch (const std::exception &) {
        // The card keeps what it showed; the list closes all the same.
    }
}

AppointmentSummary::AppointmentSummary(AppointmentRules::Status status, const QString &caption,
                                       const QString &printTitle, QWidget *parent, LoadAppointment load)
    : QDialog(parent)
    , m_status(status)
    , m_printTitle(printTitle)
    , m_load(std::move(load))
{
    Screen::applyFormats();
    // The geometry below is absolute and tied to this size: the list at x 10, 842 wide, leaves a
    // margin of 10 out of 862.
    Screen::setupCompanion(this, QSize(862, 560), caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);

    auto *imgLogo = new Picture(Screen::picturePath(QStringLiteral("Cucivo_logo")), this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(10, 8, 180, 44);
    auto *imgIstruzioni = new Picture(Screen::picturePath(QStringLiteral("Scadenze_imgRiepilogo")), this);
    imgIstruzioni->setObjectName(QStringLiteral("imgIstruzioni"));
    imgIstruzioni->setGeometry(200, 8, 652, 44);

    auto *imgLente = new Picture(Screen::picturePath(QStringLiteral("Scadenze_imgLente")), this);
    imgLente->setObjectName(QStringLiteral("imgLente"));
    imgLente->setGeometry(10, 62, 28, 28);
    txtTrova = new QLineEdit(this);
    txtTrova->setObjectName(QStringLiteral("txtTrova"));
    txtTrova->setGeometry(44, 62, 600, 28);
    txtTrova->setFont(Screen::font(12, true));
    btnTrova = new QPushButton(QStringLiteral("Trova"), this);
    btnTrova->setObjectName(QStringLiteral("btnTrova"));
    btnTrova->setGeometry(654, 62, 100, 28);
    installEnterMove(txtTrova, btnTrova);

    lstRecords = new LinesList(this);
    lstRecords->setGeometry(10, 100, 842, 376);
    auto *lblIstruzioni = new QLabel(QStringLiteral("Fare doppio clic su una voce in elenco per richiamare la scheda"),
                                     this);
    lblIstruzioni->setObjectName(QStringLiteral("lblIstruzioni"));
    lblIstruzioni->setGeometry(10, 480, 842, 22);
    lblIstruzioni->setStyleSheet(QStringLiteral("QLabel { color: #DC143C; }"));

    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    btnChiudi->setGeometry(10, 516, 110, 32);
    btnStampa = new QPushButton(QStringLiteral("Stampa"), this);
    btnStampa->setObjectName(QStringLiteral("btnStampa"));
    btnStampa->setGeometry(742, 516, 110, 32);
    // QDialog makes its push buttons auto-default, which would let Enter in the search box click
    // one of them.
    for (QPushButton *b : {btnTrova, btnChiudi, btnStampa})
        b->setAutoDefault(false);

    connect(btnTrova, &QPushButton::clicked, this, &AppointmentSummary::btnTrovaClick);
    connect(btnStampa, &QPushButton::clicked, this, &AppointmentSummary::btnStampaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &AppointmentSummary::btnChiudiClick);
    connect(lstRecords, &LinesList::lineActivated, this, &AppointmentSummary::lstRecordsDblClick);
}

void AppointmentSummary::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising; the
    // list and the typed search text are kept then.
    if (event->spontaneous())
        return;
    lstRecords->resetFindKey();
    txtTrova->clear();
    fillList();
    txtTrova->setFocus(Qt::OtherFocusReason);
}

void AppointmentSummary::fillList()
{
    // A failure ends the walk quietly: the lines built so far are shown.
    AppointmentRules::Lines filled = AppointmentRules::fillSummary(m_status, DateRules::today());
    // Lines and positions come from one walk and must be replaced together, or a row would point
    // at another record.
    m_positions = std::move(filled.positions);
    lstRecords->setLines(std::move(filled.lines));
}

void AppointmentSummary::closeEvent(QCloseEvent *event)
{
    lstRecords->clearLines();
    QDialog::closeEvent(event);
}

// accept() and reject() both end here, so the Chiudi button and a double click empty the list too.
// m_positions stays until the next fill.
void AppointmentSummary::done(int result)
{
    lstRecords->clearLines();
    QDialog::done(result);
}

void AppointmentSummary::btnTrovaClick()
{
    if (!lstRecords->findNext(txtTrova->text()))
        Messages::plain(findOnEmptyListMessage, this);
}

void AppointmentSummary::btnStampaClick()
{
    // Prints the lines the list holds, without walking the archive again.
    ListReport::print(this, m_printTitle, lstRecords->lines());
}

void AppointmentSummary::btnChiudiClick()
{
    reject();
}

void AppointmentSummary::lstRecordsDblClick()
{
    // The list is in archive order: a line's row is its place among the positions.
    const int row = lstRecords->currentRow();
    // The line must be read before accept(), whose done() clears the list. With no current row
    // nothing is loaded, yet the dialog still closes.
    if (row >= 0 && row < m_positions.size())
        loadChosenAppointment(m_load, lstRecords->line(row), m_positions.at(row));
    accept();
}
