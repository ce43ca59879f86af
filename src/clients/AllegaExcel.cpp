/*
 * Builds and drives a dialog that lists the services given to one client, shows their total,
 * searches and prints them, and adds or changes single records. Two panels of the same size lie on
 * top of each other: the list comes first, and adding or changing swaps it for the entry form,
 * from which no slot leads back. On the first show the list and total are read from the client's
 * file, so the client must be set before that. A hidden label holds the position of the record
 * being edited, and saving reads it to choose between appending and overwriting.
 */
#include "clients/AllegaExcel.h"

#include "clients/ClientServices.h"
#include "common/Amount.h"
#include "common/DateRules.h"
#include "common/FindNext.h"
#include "common/ListLines.h"
#include "widgets/ListReport.h"
#include "widgets/AmountField.h"
#include "widgets/FieldKeys.h"
#include "widgets/FocusHighlights.h"
#include "widgets/ItalianFormats.h"
#include "widgets/Picture.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"
#include "widgets/StoredTextInput.h"
#include "common/Text.h"
#include "platform/Messages.h"
#include "widgets/LinesList.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

const QString TfrmAllegaExcel::titlePrefix = QStringLiteral("Servizi forniti a ");
const QString TfrmAllegaExcel::reportTitlePrefix = QStringLiteral("Riepilogo servizi forniti a ");
const QString TfrmAllegaExcel::reportRule = QStringLiteral("--------------------------");
// The trailing spaces are part of the printed line, because reportLines() appends the trimmed
// total directly after them.
const QString TfrmAllegaExcel::reportTotalPrefix = QStringLiteral("TOTALE IMPORTI:    ");
const QString TfrmAllegaExcel::unsavedCardMessage = QStringLiteral(
    "Attenzione: il riepilogo dei servizi può essere visualizzato soltanto dopo aver salvato la scheda del cliente.");
const QString TfrmAllegaExcel::modifyOnEmptyListMessage = QStringLiteral(
    "Modifica non applicabile: la lista non contiene nessuna voce.");
const QString TfrmAllegaExcel::modifyWithoutSelectionMessage = QStringLiteral(
    "Attenzione: selezionare una voce dall'elenco prima di premere il pulsante di modifica.");
const QString TfrmAllegaExcel::savedChangesMessage = QStringLiteral(
    "Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
const QString TfrmAllegaExcel::insertedMessage = QStringLiteral("La scheda corrente è stata inserita in archivio.");
const QString TfrmAllegaExcel::missingDataMessage = QStringLiteral(
    "Attenzione: per salvare la scheda è necessario indicare la data in cui è stato fornito il servizio.");
const QString TfrmAllegaExcel::missingOraMessage = QStringLiteral(
    "Attenzione: per salvare la scheda è necessario indicare l'ora in cui è stato fornito il servizio.");
const QString TfrmAllegaExcel::missingServiziMessage = QStringLiteral(
    "Attenzione: per salvare la scheda è necessario indicare i servizi forniti.");
const QString TfrmAllegaExcel::missingSartoMessage = QStringLiteral(
    "Attenzione: per salvare la scheda è necessario indicare il nome del sarto che ha servito il cliente.");
// Shown when the amount is blank. The preset "0,00" counts as filled in, so a zero amount passes
// the required check.
const QString TfrmAllegaExcel::missingImportoMessage = QStringLiteral(
    "Attenzione: per salvare la scheda è necessario indicare l'importo pagato dal cliente.");

namespace {
// Goes before the total when the services were read without failure; the starting total and a
// partial one are shown without it.
const QString euroPrefix = QStringLiteral("€ ");

using Screen::makeLabel;

using Screen::makeButton;

// The parent owns the field. The length limit holds for setText() too, so a stored value longer
// than maxLength is cut when btnModificaClick() loads it.
QLineEdit *makeField(QWidget *parent, const char *name, int maxLength, const QRect &geometry)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setMaxLength(maxLength);
    field->setGeometry(geometry);
    field->setFont(Screen::font(11, true));
    return field;
}
} // namespace

TfrmAllegaExcel::TfrmAllegaExcel(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAllegaExcel"));
    Screen::setupCompanion(this, QSize(863, 616), QStringLiteral(" Riepilogo servizi forniti"));
    Screen::setGradient(this, QColor(0x42, 0x7A, 0xA8), Qt::white);
    Screen::applyFormats();

    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->hide();
    // Never visible: its text is the state that links btnAggiungiClick(), btnModificaClick() and
    // btnSalvaClick(). Empty means a new record, a number is the position in the services file to
    // overwrite.
    lblPosizione = new QLabel(this);
    lblPosizione->setObjectName(QStringLiteral("lblPosizione"));
    lblPosizione->hide();

    // The panels create the buttons and pictures connected below, so they have to be built first;
    // connecting earlier would pass null pointers.
    buildListPanel();
    buildEntryPanel();

    connect(btnTrova, &QPushButton::clicked, this, &TfrmAllegaExcel::btnTrovaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmAllegaExcel::btnChiudiClick);
    connect(btnAggiungi, &QPushButton::clicked, this, &TfrmAllegaExcel::btnAggiungiClick);
    connect(btnModifica, &QPushButton::clicked, this, &TfrmAllegaExcel::btnModificaClick);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmAllegaExcel::btnStampaClick);
    connect(btnSalva, &QPushButton::clicked, this, &TfrmAllegaExcel::btnSalvaClick);
    // Closing from the entry form ends the whole dialog, as it does from the list; text typed but
    // not saved is dropped without a question.
    connect(cmdClose, &QPushButton::clicked, this, &TfrmAllegaExcel::btnChiudiClick);
    connect(impData, &PictureButton::clicked, this, &TfrmAllegaExcel::impDataClick);
    connect(impOra, &PictureButton::clicked, this, &TfrmAllegaExcel::impOraClick);
}

TfrmAllegaExcel::TfrmAllegaExcel(QWidget *parent, ServicesClient client)
    : TfrmAllegaExcel(parent)
{
    // The delegated constructor never reads m_client, so setting it here is early enough: its
    // first use is in FormShow(). A dialog made with the other constructor keeps position 0 and is
    // turned away there as an unsaved card.
    m_client = std::move(client);
}

void TfrmAllegaExcel::buildListPanel()
{
    panContainer = new QWidget(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    panContainer->setGeometry(0, 0, 863, 616);

    lblTitolo = makeLabel(panContainer, QStringLiteral("Servizi forniti al cliente"), QRect(16, 12, 831, 38),
                          Qt::AlignCenter);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    lblTitolo->setFont(Screen::font(18));
    lblTitolo->setStyleSheet(QStringLiteral("QLabel { background-color: black; color: white; }"));

    auto *findHint = makeLabel(
        panContainer,
        QStringLiteral(
            "Immettere una o più parole consecutive presenti nella scheda in elenco da cercare e premere il pulsante Trova."),
        QRect(16, 56, 831, 20));
    findHint->setObjectName(QStringLiteral("lblIstruzioni"));
    findHint->setFont(Screen::font(9));
    findHint->setStyleSheet(QStringLiteral("QLabel { color: white; }"));

    txtTrova = makeField(panContainer, "txtTrova", 32767, QRect(16, 80, 700, 28));
    btnTrova = makeButton(panContainer, "btnTrova", QStringLiteral("Trova"), QRect(726, 80, 121, 28));
    // Enter on the focused "Trova" presses it, as the user expects after Enter in the find field.
    btnTrova->setAutoDefault(true);
    installEnterMove(txtTrova, btnTrova);

    lstRecords = new LinesList(panContainer);
    lstRecords->setGeometry(16, 118, 831, 352);
    lstRecords->setStyleSheet(QStringLiteral("QListView { background-color: white; }"));

    auto *modifyHint = makeLabel(
        panContainer,
        QStringLiteral(
            "Per modificare una scheda in elenco, selezionarla con un clic e premere il pulsante Modifica voce."),
        QRect(16, 476, 831, 20), Qt::AlignCenter);
    modifyHint->setObjectName(QStringLiteral("lblModifica"));
    modifyHint->setFont(Screen::font(9, true));
    modifyHint->setStyleSheet(QStringLiteral("QLabel { color: #DC143C; }"));

    auto *totalBar = new QWidget(panContainer);
    totalBar->setObjectName(QStringLiteral("panTotale"));
    totalBar->setGeometry(16, 502, 831, 36);
    totalBar->setAttribute(Qt::WA_StyledBackground, true);
    // The #panTotale selector keeps the black background on the bar itself instead of passing it
    // to the widgets inside.
    totalBar->setStyleSheet(QStringLiteral("QWidget#panTotale { background-color: black; }"));
    lblTotale = makeLabel(totalBar, QStringLiteral("0,00"), QRect(8, 0, 815, 36), Qt::AlignRight | Qt::AlignVCenter);
    lblTotale->setObjectName(QStringLiteral("lblTotale"));
    lblTotale->setFont(Screen::font(14, true));
    lblTotale->setStyleSheet(QStringLiteral("QLabel { color: white; }"));

    btnChiudi = makeButton(panContainer, "btnChiudi", QStringLiteral("Chiudi"), QRect(16, 556, 150, 40));
    btnAggiungi = makeButton(panContainer, "btnAggiungi", QStringLiteral("Aggiungi voce"), QRect(377, 556, 150, 40));
    btnModifica = makeButton(panContainer, "btnModifica", QStringLiteral("Modifica voce"), QRect(537, 556, 150, 40));
    btnStampa = makeButton(panContainer, "btnStampa", QStringLiteral("Stampa riepilogo"), QRect(697, 556, 150, 40));
}

void TfrmAllegaExcel::buildEntryPanel()
{
    panCosti = new QWidget(this);
    panCosti->setObjectName(QStringLiteral("panCosti"));
    panCosti->setGeometry(0, 0, 863, 616);
    // Created after the list panel, so it lies above it, and hidden until showEntryPanel() swaps
    // the two.
    panCosti->hide();

    auto *header = makeLabel(panCosti, QStringLiteral("Immettere i dati nei campi sottostanti e premere Salva."),
                             QRect(16, 12, 831, 38), Qt::AlignCenter);
    header->setObjectName(QStringLiteral("lblIntestazione"));
    header->setFont(Screen::font(14));
    header->setStyleSheet(QStringLiteral("QLabel { background-color: black; color: white; }"));

    const QFont labelFont = Screen::font(11, true);
    const int labelLeft = 60, labelWidth = 170, fieldLeft = 240, rowTop = 110, rowStep = 56;
    // Adds the label of row i and returns the row's top, so that each call can sit inside the
    // geometry of the field it belongs to. Row 2 gives 110 + 2 * 56 = 222, the y of the services
    // field.
    const auto row = [&](int i, const QString &caption) {
        auto *label = makeLabel(panCosti, caption, QRect(labelLeft, rowTop + i * rowStep, labelWidth, 28),
                                Qt::AlignRight | Qt::AlignVCenter);
        label->setFont(labelFont);
        return rowTop + i * rowStep;
    };

    txtData = makeField(panCosti, "txtData", 10, QRect(fieldLeft, row(0, QStringLiteral("Data:")), 140, 28));
    txtData->setAlignment(Qt::AlignCenter);
    impData = new PictureButton(panCosti);
    impData->setObjectName(QStringLiteral("impData"));
    impData->setGeometry(fieldLeft + 148, txtData->y(), 28, 28);
    impData->setPicture(Screen::picturePath(QStringLiteral("AllegaExcel_impData")));
    impData->setToolTip(QStringLiteral("Oggi"));

    txtOra = makeField(panCosti, "txtOra", 5, QRect(fieldLeft, row(1, QStringLiteral("Ora:")), 90, 28));
    txtOra->setAlignment(Qt::AlignCenter);
    impOra = new PictureButton(panCosti);
    impOra->setObjectName(QStringLiteral("impOra"));
    impOra->setGeometry(fieldLeft + 98, txtOra->y(), 28, 28);
    impOra->setPicture(Screen::picturePath(QStringLiteral("AllegaExcel_impOra")));
    impOra->setToolTip(QStringLiteral("Adesso"));

    txtServizi = makeField(panCosti, "txtServizi", 54, QRect(fieldLeft, row(2, QStringLiteral("Servizi:")), 580, 28));
    txtSarto = makeField(panCosti, "txtSarto", 28, QRect(fieldLeft, row(3, QStringLiteral("Sarto:")), 340, 28));
    txtImporto = makeField(panCosti, "txtImporto", 15, QRect(fieldLeft, row(4, QStringLiteral("Importo: €")), 180, 28));
    txtImporto->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    txtImporto->setText(QStringLiteral("0,00"));

    // The casts below rely on each entry being a QLineEdit; a widget of another type added here
    // would make them undefined behaviour. The order of the list is the order handed to the Enter
    // chain.
    const QList<QWidget *> chain{txtData, txtOra, txtServizi, txtSarto, txtImporto};
    for (QWidget *field : chain)
        CardHighlight::attach(static_cast<QLineEdit *>(field));
    installEnterChain(chain);
    installAmountFilter(txtImporto, txtData);
    // Qt calls the filter installed last first, so this dialog's eventFilter() sees the field's
    // events before the filters installed on it earlier.
    txtImporto->installEventFilter(this);
    for (QWidget *field : chain) // after the amount filter, which keeps judging its field
        StoredTextInput::install(static_cast<QLineEdit *>(field));

    btnSalva = makeButton(panCosti, "btnSalva", QStringLiteral("Salva"), QRect(537, 556, 150, 40));
    cmdClose = makeButton(panCosti, "cmdClose", QStringLiteral("Chiudi"), QRect(697, 556, 150, 40));
}

QString TfrmAllegaExcel::clientName() const
{
    // An empty std::function throws when called, so a dialog without a client gets an empty name
    // instead.
    return m_client.name ? Text::trimmed(m_client.name()) : QString();
}

void TfrmAllegaExcel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored after being minimised gets a show event as well. Without the flag
    // FormShow() would run again, clear the search text and read the file once more.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

bool TfrmAllegaExcel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtImporto && event->type() == QEvent::KeyPress) {
        // The amount field lets no key without a character through, Tab included:
        // it is left with Enter or the mouse.
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Shift+Tab arrives as Key_Backtab, so both are tested. Returning true drops the key
        // before the field or Qt's focus handling gets it.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return true;
    }
    if (watched == txtImporto && event->type() == QEvent::FocusOut) {
        // The event is not consumed: after the exit step it goes on through the base class to the
        // field, which needs it for its own focus handling.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Another window taking over (a message, the print dialog) is not leaving the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            txtImportoExit();
    }
    return QDialog::eventFilter(watched, event);
}

// Fills the list panel and has three ways out: an unsaved client gets a warning and the dialog
// closes, a failed read leaves what was listed without moving the focus, and a complete read ends
// with the cursor in the search field.
void TfrmAllegaExcel::FormShow()
{
    lstRecords->resetFindKey();
    txtTrova->clear();
    lblTotale->setText(QStringLiteral("0,00"));

    lblTitolo->setText(titlePrefix + clientName());

    // Only a client saved in the archive has a services file.
    if (m_client.position <= 0) {
        // After the show has finished, so a modal run has its loop to leave.
        QTimer::singleShot(0, this, [this] {
            // The timer is tied to this dialog, so if the dialog is destroyed before the event
            // loop gets here, the call is dropped and never touches a dead object.
            Messages::warning(unsavedCardMessage, this);
            done(QDialog::Rejected);
        });
        return;
    }
    lblFile->setText(ServiceArchive::filePath(m_client.position));

    ClientServices::ServicesList services = ClientServices::servicesList(m_client.position);
    // Only the lines are moved out of the result; failed, counted and total are still read below.
    lstRecords->setLines(std::move(services.lines));
    if (services.failed) {
        // Silent stop: what was listed so far stays, with the running total.
        if (services.counted)
            lblTotale->setText(Amount::format(services.total));
        return;
    }
    // Normalising the sum's text hides the floating-point error of the addition.
    lblTotale->setText(euroPrefix + Amount::normalise(Amount::format(services.total)));
    txtTrova->setFocus();
}

void TfrmAllegaExcel::showEntryPanel()
{
    panCosti->show();
    panContainer->hide();
    // Comes last because hiding the list panel takes the focus from the button just pressed, and
    // Qt may then pick another widget.
    txtData->setFocus();
}

void TfrmAllegaExcel::btnAggiungiClick()
{
    txtData->clear();
    txtOra->clear();
    txtServizi->clear();
    txtSarto->clear();
    // The empty position is what makes btnSalvaClick() append a new record.
    lblPosizione->clear();
    txtImporto->setText(QStringLiteral("0,00"));
    showEntryPanel();
}

void TfrmAllegaExcel::btnModificaClick()
{
    if (lstRecords->count() == 0) {
        Messages::information(modifyOnEmptyListMessage, this);
        return;
    }
    if (lstRecords->currentRow() < 0) {
        Messages::warning(modifyWithoutSelectionMessage, this);
        return;
    }
    try {
        // The list gives back only the text of the selected line, so the record is looked up again
        // in the client's file. The match brings both the fields and the position that saving
        // needs.
        const auto match = ClientServices::findServiceOfLine(m_client.position, lstRecords->currentLine());
        if (match) {
            using namespace ServiceRecord;
            txtData->setText(match->record.text(Data));
            txtOra->setText(match->record.text(Ora));
            txtServizi->setText(match->record.text(Servizi));
            txtSarto->setText(match->record.text(Sarto));
            txtImporto->setText(match->record.text(Importo));
            lblPosizione->setText(QString::number(match->position));
        }
    } catch (const std::exception &) {
        // A failed lookup ends the dialog without a message, and the return keeps the entry form
        // from opening on it.
        done(QDialog::Rejected);
        return;
    }
    showEntryPanel();
}

// Checks first and writes afterwards: the file is not opened until all five fields are filled in
// and the amount can be read. The form stays open with its text after a success as well as after
// an error.
void TfrmAllegaExcel::btnSalvaClick()
{
    // The order decides which warning appears, since the first blank field stops the check: with
    // date and tailor both blank, only the date is reported. The warnings are references to static
    // members, which outlive this table.
    const struct {
        QLineEdit *field;
        const QString &warning;
    } required[] = {
        {txtData, missingDataMessage},   {txtOra, missingOraMessage},         {txtServizi, missingServiziMessage},
        {txtSarto, missingSartoMessage}, {txtImporto, missingImportoMessage},
    };
    for (const auto &r : required) {
        if (Text::isBlank(r.field->text())) {
            Messages::warning(r.warning, this);
            r.field->setFocus();
            return;
        }
    }
    // Never saved as "0,00" behind the user's back.
    if (amountUnreadable(txtImporto->text())) {
        Messages::warning(unreadableAmountMessage, this);
        txtImporto->setFocus();
        // Selected so that the next key typed replaces the whole amount.
        txtImporto->selectAll();
        return;
    }

    using namespace ServiceRecord;
    Record service(ServiceRecord::layout());
    service.setText(Data, Text::trimmed(txtData->text()));
    service.setText(Ora, Text::trimmed(txtOra->text()));
    service.setText(Servizi, Text::trimmed(txtServizi->text()));
    service.setText(Sarto, Text::trimmed(txtSarto->text()));
    service.setText(Importo, Text::trimmed(txtImporto->text()));

    const QString position = Text::trimmed(lblPosizione->text());
    try {
        // Both branches call close() before their message, so that a failure while closing reaches
        // the catch and the user sees the access warning instead of a confirmation.
        ServiceArchive services(m_client.position);
        if (!position.isEmpty()) {
            // If a first save appended at position 5, the label now holds "5" and the next press
            // comes here, rewriting that record instead of adding a duplicate.
            services.saveOver(position.toLongLong(), service);
            services.close();
            Messages::information(savedChangesMessage, this);
        } else {
            // The record is in the file from here on: a second "Salva" must overwrite
            // it, even if closing the file then fails.
            lblPosizione->setText(QString::number(services.append(service)));
            services.close();
            Messages::information(insertedMessage, this);
        }
    } catch (const ArchiveError &) {
        Messages::warning(accessErrorMessage(), this);
    }
}

void TfrmAllegaExcel::btnTrovaClick()
{
    if (!lstRecords->findNext(txtTrova->text()))
        Messages::plain(findOnEmptyListMessage, this);
}

// Asks the card for the name again, so a name changed while the dialog is open appears in the
// report, although lblTitolo keeps the one read on show.
QString TfrmAllegaExcel::reportTitle() const
{
    return reportTitlePrefix + clientName();
}

QStringList TfrmAllegaExcel::reportLines() const
{
    // Works on a copy, so the two closing lines never enter the visible list. Three services give
    // five lines. The total is taken from the label and not added up again, so with "€ 150,00" on
    // screen the last line ends in the same text.
    QStringList lines = lstRecords->lines();
    lines << reportRule << reportTotalPrefix + Text::trimmed(lblTotale->text());
    return lines;
}

void TfrmAllegaExcel::btnStampaClick()
{
    ListReport::print(this, reportTitle(), reportLines());
}

void TfrmAllegaExcel::btnChiudiClick()
{
    // Serves both close buttons. The result is Accepted, while an unsaved card or a failed lookup
    // ends with Rejected.
    lstRecords->clearLines();
    done(QDialog::Accepted);
}

void TfrmAllegaExcel::impDataClick()
{
    // Replaces a date already typed; like any other edit, it reaches the file only through
    // btnSalvaClick().
    txtData->setText(DateRules::dateText(DateRules::today()));
}

void TfrmAllegaExcel::impOraClick()
{
    txtOra->setText(DateRules::currentTimeText());
}

// Called from eventFilter() and not connected to a signal, because the filter sees why the focus
// was lost, which editingFinished does not tell.
void TfrmAllegaExcel::txtImportoExit()
{
    leaveAmountField(txtImporto);
}
