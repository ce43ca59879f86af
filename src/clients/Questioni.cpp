/*
 * Lists the clients with pending issues and lets the user search the lines, print them or pick
 * one. Each opening fills the list afresh, and closing by whatever route passes through done,
 * which empties it. A double-click turns the line back into a client, gives it to the callback
 * received at construction and then closes the window.
 */
#include "clients/Questioni.h"

#include "clients/ClientLists.h"
#include "common/FindNext.h"
#include "widgets/ListReport.h"
#include "platform/Messages.h"
#include "widgets/LinesList.h"
#include "widgets/FieldKeys.h"
#include "widgets/ItalianFormats.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {
using Screen::makeButton;
} // namespace

TfrmQuestioni::TfrmQuestioni(QWidget *parent)
    : TfrmQuestioni(parent, nullptr)
{
}

// The caller becomes the parent and so owns the window. An empty callback is allowed: the
// double-click checks for it before calling.
TfrmQuestioni::TfrmQuestioni(QWidget *caller, Navigation::ClientChosen chosen)
    : QDialog(caller)
    , m_chosen(std::move(chosen))
{
    setObjectName(QStringLiteral("frmQuestioni"));
    Screen::setupCompanion(this, QSize(862, 560), caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);
    Screen::applyFormats();

    txtTrova = new QLineEdit(this);
    txtTrova->setObjectName(QStringLiteral("txtTrova"));
    txtTrova->setGeometry(16, 16, 700, 28);
    txtTrova->setFont(Screen::font(10, true));
    btnTrova = makeButton(this, "btnTrova", QStringLiteral("Trova"), QRect(726, 16, 120, 28));
    // Enter on the focused "Trova" presses it, as the user expects after Enter in the find field.
    btnTrova->setAutoDefault(true);
    installEnterMove(txtTrova, btnTrova);

    lstRecords = new LinesList(this);
    // The double-click handler relies on this order: it looks for identical lines only in
    // neighbouring rows.
    lstRecords->setSorted(true);
    lstRecords->setGeometry(16, 54, 830, 412);

    auto *hint = new QLabel(QStringLiteral("Fare doppio clic su una voce in elenco per richiamare la scheda"), this);
    hint->setObjectName(QStringLiteral("lblDoppioClic"));
    hint->setGeometry(16, 472, 830, 22);
    hint->setAlignment(Qt::AlignCenter);
    hint->setFont(Screen::font(10, true));
    hint->setStyleSheet(QStringLiteral("QLabel { color: #DC143C; }"));

    btnChiudi = makeButton(this, "btnChiudi", QStringLiteral("Chiudi"), QRect(16, 502, 160, 40));
    btnStampa = makeButton(this, "btnStampa", QStringLiteral("Stampa"), QRect(686, 502, 160, 40));

    connect(btnTrova, &QPushButton::clicked, this, &TfrmQuestioni::btnTrovaClick);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmQuestioni::btnStampaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstRecords, &LinesList::lineActivated, this, &TfrmQuestioni::lstRecordsDblClick);
}

void TfrmQuestioni::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window also sends a show event, but a spontaneous one. Skipping it
    // keeps the search text and the list as the user left them.
    if (!event->spontaneous())
        FormShow();
}

void TfrmQuestioni::FormShow()
{
    lstRecords->resetFindKey();
    txtTrova->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A failure stops the fill silently: what was read before it stays listed.
    ClientLists::ClientLines filled = ClientLists::pendingIssuesLines();
    // Lines and positions come from the same fill and go in together, so that each line stays tied
    // to its client. Both are moved out, which leaves nothing to use in filled afterwards.
    lstRecords->setLines(std::move(filled.lines), std::move(filled.positions));
    QApplication::restoreOverrideCursor();
    txtTrova->setFocus(Qt::OtherFocusReason);
}

void TfrmQuestioni::btnTrovaClick()
{
    if (!lstRecords->findNext(txtTrova->text()))
        Messages::plain(findOnEmptyListMessage, this);
}

void TfrmQuestioni::btnStampaClick()
{
    // Prints the full list in its present order, whatever the find field holds.
    ListReport::print(this, reportTitle, lstRecords->lines());
}

// A row outside the list skips the lookup but still closes the window.
void TfrmQuestioni::lstRecordsDblClick(int row)
{
    if (row >= 0 && row < lstRecords->count()) {
        try {
            // Identical lines sit together in file order: from the last of them, only the
            // clients after it need walking for a later one with the line.
            const QString line = lstRecords->line(row);
            // With the lines A, B, B, B, C and a double-click on row 1, last goes from 1 to 3 and
            // the key of row 3 is the one passed on. The bound is tested before the line is read,
            // so a run that reaches the end of the list stops there.
            int last = row;
            while (last + 1 < lstRecords->count() && lstRecords->line(last + 1) == line)
                ++last;
            const auto match = ClientLists::clientOfLine(line, lstRecords->lineKey(last),
                                                         ClientLists::LineKind::PendingIssues);
            if (match && m_chosen)
                m_chosen(match->record, match->position);
        } catch (const std::exception &) {
            // Closes without a message.
        }
    }
    // Must stay after the lookup and the callback, because accept leads to done, which clears the
    // list they read from.
    accept();
}

// Accept, reject and the window's close button all end here, so the clearing is written once. The
// next opening fills the list again in FormShow.
void TfrmQuestioni::done(int result)
{
    lstRecords->clearLines();
    QDialog::done(result);
}
