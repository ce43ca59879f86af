/*
 * Runs the client card: a window that shows one client record, edits it and saves it to the
 * archive. The constructor builds the layout from the tables below and connects the typing rules;
 * after that, text moves between record and screen through loadRecord and currentRecord. The state
 * shared by the button handlers is the field editors, the hidden labels with the attachment
 * values, and m_position, which decides whether a save adds a client or writes over one. The
 * search and pending issues windows hand their chosen client back through loadRecord, while the
 * attachments window changes only the hidden labels.
 */
#include "clients/Clienti.h"

#include "common/CardRules.h"
#include "clients/AllegaCartella.h"
#include "clients/AllegaExcel.h"
#include "clients/ClientDuplicates.h"
#include "clients/ExpClienti.h"
#include "clients/Questioni.h"
#include "clients/StampaCliente.h"
#include "clients/TrovaClienti.h"
#include "widgets/CardBrowse.h"
#include "widgets/FieldKeys.h"
#include "widgets/FocusHighlights.h"
#include "widgets/HoverHints.h"
#include "widgets/ItalianFormats.h"
#include "widgets/Picture.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"
#include "widgets/WholeValue.h"
#include "widgets/StoredTextInput.h"
#include "common/Text.h"
#include "platform/Messages.h"
#include "platform/Navigation.h"
#include "widgets/Guida.h"
#include "widgets/OpenURL.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

#include <algorithm>

using namespace ClientRecord;

namespace {
const QString caption = QStringLiteral(" Cucivo - Clienti e Servizi");
const QString startText = QStringLiteral("Pronto per registrare una nuova scheda...");
const QString helpTitle = QStringLiteral("App Clienti e Servizi");

// These three texts are paired with their fields in cmdSalvaClick, which holds references to them
// rather than copies.
const QString msgNameRequired = QStringLiteral(
    "Attenzione: per salvare la scheda è necessario indicare il nome del cliente.");
const QString msgSexRequired = QStringLiteral(
    "Attenzione: per salvare la scheda è necessario indicare il sesso del cliente (M o F).");
const QString msgCelRequired = QStringLiteral(
    "Attenzione: per salvare la scheda è necessario indicare il numero di cellulare del cliente.");
const QString msgServicesNeedSave = QStringLiteral(
    "Attenzione: il riepilogo dei servizi può essere visualizzato soltanto dopo aver salvato la scheda del cliente.");
const QString msgServicesNeedName = QStringLiteral(
    "Attenzione: per visualizzare il riepilogo dei servizi è necessario indicare il nome del cliente.");
const QString msgQuestioni =
    QStringLiteral("Annota le eventuali questioni in sospeso con il cliente in questo campo di testo.")
    + QStringLiteral("\n\r\n\r") + QStringLiteral("Se non ci sono questioni in sospeso, lascia il campo non compilato.")
    + QStringLiteral("\n\r\n\r")
    + QStringLiteral(
        "Usa il pulsante con il triangolo giallo per visualizzare l'elenco delle questioni in sospeso con tutti i clienti.");

// Geometry of the content panel. Field positions below are the panel's own.
constexpr int panelWidth = 994;
constexpr int panelHeight = 692;
constexpr int barTop = 6;
constexpr int barHeight = 51;
constexpr int areaTop = 63;
constexpr int stripHeight = 38;
// The strip is anchored to the bottom edge: 692 - 38 = 654. The pale area takes what lies between
// areaTop and this line, 591 pixels.
constexpr int stripTop = panelHeight - stripHeight;
constexpr int whitePanelHeight = 538;
// Centres the white panels in the pale area: 63 + (654 - 63 - 538) / 2 = 63 + 26 = 89. A taller
// white panel must stay within the 591 pixels of the area, or the top moves above it.
constexpr int whitePanelTop = areaTop + (stripTop - areaTop - whitePanelHeight) / 2;
constexpr int figurePanelLeft = 18;
constexpr int fieldsPanelLeft = 232;
constexpr int fieldsPanelWidth = 738;
// A row needs 16 pixels of caption, 1 of space and 22 of field, 39 in all, so a pitch of 47 leaves
// 8 pixels before the next caption.
constexpr int rowPitch = 47;
constexpr int firstRowTop = 8;
constexpr int captionHeight = 16;
constexpr int fieldHeight = 22;
constexpr int pictureWidth = 37;
constexpr int pictureHeight = 39;

// Where one editor and its caption go. The left is measured from the content panel, not from the
// white fields panel, so buildFieldArea subtracts fieldsPanelLeft: 244 becomes 12.
struct FieldPlace {
    Field field;
    const char *label; // UTF-8
    int row; // 1 to 11
    int left;
    int width;
};

// Each visible field needs exactly one row here, because this table is what creates the editors
// and the constructor then uses m_fields for every visible index. The order of the rows does not
// have to follow the Field values, since each row names its field.
const FieldPlace fieldPlaces[VisibleFieldCount] = {
    {Nome, "Cognome e nome:", 1, 244, 300},
    {Sesso, "Sesso:", 1, 554, 70},
    {Eta, "Età:", 1, 634, 118},
    {Taglia, "Taglia:", 1, 762, 196},
    {Indirizzo, "Indirizzo e numero civico:", 2, 244, 300},
    {Citta, "Città:", 2, 554, 198},
    {Prov, "Prov.", 2, 762, 70},
    {Cap, "CAP:", 2, 842, 116},
    {Altezza, "Altezza:", 3, 244, 90},
    {Peso, "Peso:", 3, 344, 90},
    {Corporatura, "Corporatura:", 3, 444, 100},
    {Torace, "Torace:", 3, 554, 94},
    {Vita, "Vita:", 3, 658, 94},
    {Fianchi, "Fianchi:", 3, 762, 92},
    {Collo, "Collo:", 3, 864, 94},
    {Email, "E-mail:", 4, 244, 272},
    {Tel, "Telefono:", 4, 554, 198},
    {Cel, "Cellulare:", 4, 762, 196},
    {Questioni, "Questioni in sospeso:", 5, 244, 686},
    {Iban, "IBAN:", 6, 244, 272},
    {CodFisc, "Codice fiscale:", 6, 554, 180},
    {PartitaIva, "Partita IVA:", 6, 772, 158},
    {Braccia, "Lunghezza braccia e gambe:", 7, 244, 300},
    {Misure, "Altre misure:", 7, 554, 404},
    {Sarto, "Sarto assegnato:", 8, 242, 300},
    {Orari, "Orari preferiti per appuntamenti:", 8, 554, 404},
    {Modalita, "Modalità di pagamento:", 9, 244, 301},
    {Stato, "Stato pagamenti:", 9, 554, 404},
    {Abiti, "Abiti di interesse:", 10, 244, 500},
    {Note, "Note:", 11, 288, 670},
};

// Rows count from 1, so row 1 starts at 8 and row 11 at 8 + 10 * 47 = 478, measured inside the
// fields panel.
int captionTop(int row)
{
    return firstRowTop + (row - 1) * rowPitch;
}
// The editor sits one pixel below its caption: row 1 gives 8 + 16 + 1 = 25, row 2 gives 72.
int fieldTop(int row)
{
    return captionTop(row) + captionHeight + 1;
}

QFont fieldFont()
{
    return Screen::font(12, true);
}

QFont captionFont()
{
    return Screen::font(9);
}

// The text rules applied while the user types: blanks at both ends go, and in
// some fields the letters a-z are raised. The caret stays where the user was.
void applyTypedRule(QLineEdit *field, bool raise)
{
    // Works on the text already in the editor, after the keystroke. A blank typed at the end
    // therefore goes at once, while blanks between other characters stay.
    const QString typed = field->text();
    QString ruled = Text::trimmed(typed);
    if (raise)
        ruled = Text::asciiUpper(ruled);
    // Leaving here when nothing changes matters: QLineEdit::setText moves the caret to the end and
    // drops the undo history, which would otherwise happen at every key.
    if (ruled == typed)
        return;
    // Only blanks removed in front of the caret's text shift it, so they are counted on the typed
    // text, with the same limit of code 32. For two blanks followed by "rm" and the caret at 4,
    // leading is 2 and the caret lands at 2, after "RM".
    int leading = 0;
    while (leading < typed.size() && typed.at(leading).unicode() <= 32)
        ++leading;
    // The bounds cover a caret that stood among the removed blanks. With text made of blanks alone
    // the ruled text is empty and the caret becomes 0.
    const int caret = qBound(0, field->cursorPosition() - leading, int(ruled.size()));
    // setText emits textChanged but not textEdited. The rule is connected to textEdited, so it
    // does not call itself again.
    field->setText(ruled);
    field->setCursorPosition(caret);
}

void runCompanion(QDialog *companion)
{
    Screen::runCompanion(companion);
}
} // namespace

// buildLayout must come first, since it creates the editors that everything after it limits,
// chains and connects.
TfrmClienti::TfrmClienti(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmClienti"));
    Screen::applyFormats();
    buildLayout();

    const auto &recordLayout = ClientRecord::layout();
    QList<QWidget *> chain;
    for (int k = 0; k < VisibleFieldCount; ++k) {
        // The limit on typing comes from the record layout, so a change of a field's capacity
        // reaches the editor without a change here.
        m_fields[k]->setMaxLength(recordLayout.field(k).capacity);
        CardHighlight::attach(m_fields[k]);
        chain.append(m_fields[k]);
    }
    // The chain was filled by field index, so Enter follows the order of the Field values and not
    // the order of the placement table.
    installEnterChain(chain);
    installDigitsOnly(m_fields[Cel]);
    installDigitsOnly(m_fields[PartitaIva]);
    for (QLineEdit *edit : m_fields) // after the digit filters, which keep judging their fields
        StoredTextInput::install(edit);

    // Two signals with different reach: textEdited fires only for the user's typing, so letters
    // are raised there, while textChanged also fires when a record is loaded or the card is
    // emptied, so the figure follows those too.
    connect(m_fields[Sesso], &QLineEdit::textEdited, this, &TfrmClienti::txtSessoChange);
    connect(m_fields[Sesso], &QLineEdit::textChanged, this, &TfrmClienti::updateFigure);
    // QLineEdit has no signal that tells why the focus left, and eventFilter needs the reason to
    // decide whether to correct the value.
    m_fields[Sesso]->installEventFilter(this);
    // The codes the user must check are shown whole, whatever the font's width.
    for (Field f : {Iban, CodFisc, PartitaIva})
        showWholeValue(m_fields[f]);
    // These codes are raised to capitals as they are typed. Text loaded from a record does not
    // emit textEdited and is shown without this rule.
    for (Field f : {Prov, CodFisc, Iban})
        connect(m_fields[f], &QLineEdit::textEdited, this, [this, f] { applyTypedRule(m_fields[f], true); });
    // The e-mail loses its outer blanks only; its letters keep the case the user typed.
    connect(m_fields[Email], &QLineEdit::textEdited, this, [this] { applyTypedRule(m_fields[Email], false); });
    // No text has changed yet, so the first choice between the two figures has to be made by hand.
    updateFigure();
}

// Builds from the outside in. The three parts are placed by the constants above, and each one
// registers its surfaces with m_hints as backgrounds.
void TfrmClienti::buildLayout()
{
    Screen::setGradient(this, QColor(0x42, 0x7A, 0xA8), Qt::white);
    resize(1016, 713);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("panContainer"));
    panel->setFixedSize(panelWidth, panelHeight);
    Screen::setupWorking(this, panel, caption);

    // The label is made before the strip it belongs to, because HoverHints needs it and the button
    // bar needs HoverHints. buildInfoStrip moves it to its place at the end.
    m_panInfo = new QLabel(panel);
    m_hints = new HoverHints(m_panInfo, startText, this);
    m_hints->addBackground(this);
    m_hints->addBackground(panel);

    buildButtonBar(panel);
    buildFieldArea(panel);
    buildInfoStrip(panel);
}

// Six white groups spread across the top of the panel; each button is wired as it is made.
void TfrmClienti::buildButtonBar(QWidget *panel)
{
    using Click = void (TfrmClienti::*)();
    // One place in the bar. The picture file and the object name both come from name, so renaming
    // an item also changes the picture it looks for.
    struct Item {
        const char *name;
        int width;
        int height;
        const char *hint;
        Click click; // nullptr: the position label
    };
    const QList<QList<Item>> groups = {
        {{"cmdNuovo", pictureWidth, pictureHeight, "Prepara la schermata per la registrazione di una nuova scheda.",
          &TfrmClienti::cmdNuovoClick},
         {"cmdDuplica", pictureWidth, pictureHeight,
          "Prepara la schermata per la registrazione di una nuova scheda duplicando i dati correnti.",
          &TfrmClienti::cmdDuplicaClick},
         {"cmdSalva", pictureWidth, pictureHeight, "Salva la scheda corrente in archivio.",
          &TfrmClienti::cmdSalvaClick},
         {"cmdTrova", pictureWidth, pictureHeight, "Trova una scheda in archivio.", &TfrmClienti::cmdTrovaClick}},
        {{"cmdFile", 148, 32, "Allega file alla scheda corrente.", &TfrmClienti::cmdFileClick}},
        {{"cmdStampa", 148, 32, "Stampa la scheda corrente.", &TfrmClienti::cmdStampaClick}},
        {{"cmdPrimo", pictureWidth, pictureHeight, "Visualizza la prima scheda in archivio.",
          &TfrmClienti::cmdPrimoClick},
         {"cmdIndietro", pictureWidth, pictureHeight, "Visualizza la scheda precedente in archivio.",
          &TfrmClienti::cmdIndietroClick},
         {"lblPosizione", 74, 24, nullptr, nullptr},
         {"cmdAvanti", pictureWidth, pictureHeight, "Visualizza la scheda successiva in archivio.",
          &TfrmClienti::cmdAvantiClick},
         {"cmdUltimo", pictureWidth, pictureHeight, "Visualizza l'ultima scheda in archivio.",
          &TfrmClienti::cmdUltimoClick}},
        {{"cmdExcel", pictureWidth, pictureHeight, "Esporta le schede in archivio in un file di Microsoft Excel.",
          &TfrmClienti::cmdExcelClick},
         {"cmdQuestioni", pictureWidth, pictureHeight, "Visualizza il riepilogo dei clienti con questioni in sospeso.",
          &TfrmClienti::cmdQuestioniClick}},
        {{"cmdGuida", pictureWidth, pictureHeight, "Visualizza la pagina della guida sensibile al contesto.",
          &TfrmClienti::cmdGuidaClick},
         {"cmdEsci", pictureWidth, pictureHeight, "Esci da questa schermata.", &TfrmClienti::cmdEsciClick}},
    };
    // First pass: a group is as wide as its items, 4 pixels between them and 6 at each end. The
    // first group gives 4 * 37 + 3 * 4 + 12 = 172, and the six together give 922.
    constexpr int groupPadding = 6;
    constexpr int itemSpacing = 4;
    QList<int> groupWidths;
    int used = 0;
    for (const auto &group : groups) {
        int w = 2 * groupPadding + itemSpacing * int(group.size() - 1);
        for (const Item &item : group)
            w += item.width;
        groupWidths.append(w);
        used += w;
    }
    // The free space is divided as if there were a gap at both ends too: (994 - 922) / 7 = 10,
    // rounded down.
    const int gap = (panelWidth - used) / int(groups.size() + 1);
    // The start is worked out again from the rounded gap, so the pixels lost in the division are
    // shared by the two ends: (994 - 922 - 5 * 10) / 2 = 11 on the left and 11 on the right.
    int x = (panelWidth - used - gap * int(groups.size() - 1)) / 2;
    for (int g = 0; g < groups.size(); ++g) {
        const QByteArray groupName = "shpBarra" + QByteArray::number(g + 1);
        QFrame *box = Screen::styledFrame(panel, QLatin1String(groupName), QRect(x, barTop, groupWidths[g], barHeight),
                                          QStringLiteral("#FFFFFF"), 8);
        m_hints->addBackground(box);
        int ix = groupPadding;
        for (const Item &item : groups[g]) {
            // Items of different heights share one middle line: in a box of 51, a height of 39
            // starts at 6, 32 at 9 and 24 at 13.
            const QRect place(ix, (barHeight - item.height) / 2, item.width, item.height);
            // The position label is the only item without a handler. It has no hint either, so it
            // must not reach the button branch, which reads both.
            if (!item.click) {
                m_lblPosizione = new QLabel(box);
                m_lblPosizione->setObjectName(QLatin1String(item.name));
                m_lblPosizione->setGeometry(place);
                m_lblPosizione->setAlignment(Qt::AlignCenter);
                QFont f = Screen::font(11, true);
                m_lblPosizione->setFont(f);
                m_lblPosizione->setStyleSheet(QStringLiteral(
                    "QLabel { color: #2F4F4F; background-color: #F0F8FF; border: 1px solid #87CEEB; border-radius: 4px; }"));
            } else {
                auto *button = new PictureButton(box);
                button->setObjectName(QLatin1String(item.name));
                button->setGeometry(place);
                button->setPicture(Screen::picturePath(QStringLiteral("Clienti"), QLatin1String(item.name)));
                m_hints->addHint(button, QString::fromUtf8(item.hint));
                connect(button, &PictureButton::clicked, this, item.click);
            }
            ix += item.width + itemSpacing;
        }
        x += groupWidths[g] + gap;
    }
}

// The pale blue area: the figure panel and the fields panel.
void TfrmClienti::buildFieldArea(QWidget *panel)
{
    QFrame *area = Screen::styledFrame(panel, QStringLiteral("shpArea"),
                                       QRect(0, areaTop, panelWidth, stripTop - areaTop), QStringLiteral("#C8D6E3"));
    m_hints->addBackground(area);
    // Children of the area are placed relative to it, hence the subtraction of areaTop: 89 - 63 =
    // 26 pixels from its top.
    QFrame *figures = Screen::styledFrame(area, QStringLiteral("panFigura"),
                                          QRect(figurePanelLeft, whitePanelTop - areaTop, 200, whitePanelHeight),
                                          QStringLiteral("#FFFFFF"), 6);
    m_hints->addBackground(figures);
    QFrame *fields = Screen::styledFrame(
        area, QStringLiteral("panCampi"),
        QRect(fieldsPanelLeft, whitePanelTop - areaTop, fieldsPanelWidth, whitePanelHeight), QStringLiteral("#FFFFFF"),
        6);
    m_hints->addBackground(fields);

    // Both figures take the same rectangle, one over the other; updateFigure keeps exactly one of
    // them visible.
    const QRect figureRect(10, 19, 180, 500);
    m_icoDonna = new Picture(Screen::picturePath(QStringLiteral("Clienti"), QStringLiteral("icoDonna")), figures);
    m_icoDonna->setObjectName(QStringLiteral("icoDonna"));
    m_icoDonna->setGeometry(figureRect);
    m_icoUomo = new Picture(Screen::picturePath(QStringLiteral("Clienti"), QStringLiteral("icoUomo")), figures);
    m_icoUomo->setObjectName(QStringLiteral("icoUomo"));
    m_icoUomo->setGeometry(figureRect);
    m_hints->addBackground(m_icoDonna);
    m_hints->addBackground(m_icoUomo);

    const QFont font = fieldFont();
    const QFont labelFont = captionFont();
    for (const FieldPlace &place : fieldPlaces) {
        const QString name = ClientRecord::layout().field(place.field).name;
        auto *edit = new QLineEdit(fields);
        edit->setObjectName(QStringLiteral("txt") + name);
        edit->setFont(font);
        edit->setTextMargins(2, 0, 2, 0);
        // Turns the table's panel position into one inside the white fields panel, the parent of
        // editor and label.
        const int left = place.left - fieldsPanelLeft;
        auto *label = new QLabel(QString::fromUtf8(place.label), fields);
        label->setFont(labelFont);
        label->setStyleSheet(place.field == Questioni ? QStringLiteral("color: #800000;")
                                                      : QStringLiteral("color: #2F4F4F;"));
        if (place.field == Note) {
            // The one label that stands to the left of its field.
            edit->setGeometry(left, fieldTop(place.row) - 8, place.width, fieldHeight);
            // The Note editor starts at 288 - 232 = 56, so its label runs from 12 to 54: in line
            // with the left edge of the other rows and 2 pixels short of the editor.
            label->setGeometry(left - 44, fieldTop(place.row) - 8, 42, fieldHeight);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        } else {
            edit->setGeometry(left, fieldTop(place.row), place.width, fieldHeight);
            // A caption gets at least 120 pixels, so that a narrow field such as Prov, 70 wide,
            // does not cut its text. It may reach into the space of the caption to its right.
            label->setGeometry(left, captionTop(place.row), qMax(place.width, 120), captionHeight);
        }
        // Stored by Field value, so m_fields can be indexed with the enum and walked in record
        // order, whatever the order of the table.
        m_fields[place.field] = edit;
    }
    m_fields[Sesso]->setAlignment(Qt::AlignCenter);
    // Has to wait until the loop is done, because the small buttons take their places from the
    // geometry of the finished editors.
    buildFieldButtons(fields);
}

// The small pictures right of their fields, the services button and the hidden
// holders of the attachment fields.
void TfrmClienti::buildFieldButtons(QWidget *fields)
{
    struct Beside {
        const char *name;
        Field field;
        const char *hint;
        void (TfrmClienti::*click)();
    };
    // Each button is tied to its field and not to coordinates: moving a field in fieldPlaces moves
    // its button along. The room to the right of the field must still hold it.
    const Beside besides[] = {
        {"btnEmail", Email, "Invia una e-mail all'indirizzo indicato.", &TfrmClienti::btnEmailClick},
        {"icoQuestioni", Questioni, "Informazioni sulle questioni in sospeso.", &TfrmClienti::icoQuestioniClick},
        {"btnIban", Iban, "Controlla l'IBAN.", &TfrmClienti::btnIbanClick},
        {"btnCodFisc", CodFisc, "Controlla il codice fiscale.", &TfrmClienti::btnCodFiscClick},
        {"btnPartitaIva", PartitaIva, "Controlla il numero di partita IVA.", &TfrmClienti::btnPartitaIvaClick},
    };
    for (const Beside &b : besides) {
        auto *button = new PictureButton(fields);
        button->setObjectName(QLatin1String(b.name));
        const QRect g = m_fields[b.field]->geometry();
        // QRect::right is the last pixel inside the rectangle, so adding 5 leaves 4 free pixels.
        // For the e-mail, left 12 and width 272 give right 283 and a button from 288 to 309, short
        // of the next field at 322.
        button->setGeometry(g.right() + 5, g.top(), 22, 22);
        button->setPicture(Screen::picturePath(QStringLiteral("Clienti"), QLatin1String(b.name)));
        m_hints->addHint(button, QString::fromUtf8(b.hint));
        connect(button, &PictureButton::clicked, this, b.click);
    }
    auto *servizi = new PictureButton(fields);
    servizi->setObjectName(QStringLiteral("btnServizi"));
    // The right edge falls on 958, where the fields at the end of the other rows stop: 958 - 232 -
    // 197 = 529 inside the fields panel. The top is 448 - 9 = 439.
    servizi->setGeometry(958 - fieldsPanelLeft - 197, fieldTop(10) - 9, 197, 40);
    servizi->setPicture(Screen::picturePath(QStringLiteral("Clienti"), QStringLiteral("btnServizi")));
    m_hints->addHint(servizi, QStringLiteral("Visualizza il riepilogo dei servizi forniti al cliente."));
    connect(servizi, &PictureButton::clicked, this, &TfrmClienti::btnServiziClick);

    // Record fields from VisibleFieldCount on have no editor. Their text is kept in labels that
    // are never shown, so that a loaded card can be saved again without losing its attachments.
    // The index into m_hidden starts from 0.
    for (int k = VisibleFieldCount; k < FieldCount; ++k) {
        auto *label = new QLabel(fields);
        label->setObjectName(QStringLiteral("lbl") + ClientRecord::layout().field(k).name);
        label->hide();
        m_hidden[k - VisibleFieldCount] = label;
    }
}

// The information strip along the bottom, where the hover hints are shown.
void TfrmClienti::buildInfoStrip(QWidget *panel)
{
    QFrame *strip = Screen::styledFrame(panel, QStringLiteral("shpInfo"), QRect(0, stripTop, panelWidth, stripHeight),
                                        QStringLiteral("#3030DD"));
    m_hints->addBackground(strip);
    // Moves the label from the content panel, where buildLayout made it, into the strip; its
    // geometry is then relative to the strip.
    m_panInfo->setParent(strip);
    m_panInfo->setObjectName(QStringLiteral("panInfo"));
    m_panInfo->setGeometry(12, 0, panelWidth - 24, stripHeight);
    m_panInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont infoFont = Screen::font(12);
    m_panInfo->setFont(infoFont);
    m_panInfo->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));
    m_hints->addBackground(m_panInfo);
}

// Gives the editor of a visible field and null for any other value, so a caller that may pass an
// attachment field must check the result.
QLineEdit *TfrmClienti::field(ClientRecord::Field f) const
{
    return (f >= 0 && f < VisibleFieldCount) ? m_fields[f] : nullptr;
}

// The counterpart of field for the values kept in hidden labels; it gives null for a field that
// has an editor.
QLabel *TfrmClienti::hiddenLabel(ClientRecord::Field f) const
{
    return (f >= VisibleFieldCount && f < FieldCount) ? m_hidden[f - VisibleFieldCount] : nullptr;
}

// Replaces the whole card, typed changes included, without asking. The editors and the hidden
// labels must both be filled: a label left over from the previous client would be written into
// this one at the next save.
void TfrmClienti::loadRecord(const Record &record, qint64 position)
{
    for (int k = 0; k < VisibleFieldCount; ++k)
        m_fields[k]->setText(record.text(k));
    for (int k = VisibleFieldCount; k < FieldCount; ++k)
        m_hidden[k - VisibleFieldCount]->setText(record.text(k));
    // From here on a save writes over the client at this position, so the position has to belong
    // to the record just shown.
    setPosition(position);
}

// Binds the position and rewrites its label together, so the number on screen is the one the next
// save uses. Callers pass 0 for a card that is not in the archive yet.
void TfrmClienti::setPosition(qint64 position)
{
    m_position.bind(position);
    m_lblPosizione->setText(m_position.labelText());
}

// Builds a record from what is on screen, attachments included, starting from an empty one of the
// client layout. It checks nothing: the required fields are tested by cmdSalvaClick before it is
// called.
Record TfrmClienti::currentRecord() const
{
    Record record(ClientRecord::layout());
    for (int k = 0; k < VisibleFieldCount; ++k)
        record.setText(k, m_fields[k]->text());
    for (int k = VisibleFieldCount; k < FieldCount; ++k)
        record.setText(k, m_hidden[k - VisibleFieldCount]->text());
    return record;
}

// Clears the attachments as well as the visible fields and lets go of the position, so the next
// save adds a client. Clearing the sex also changes the figure, through textChanged.
void TfrmClienti::emptyCard()
{
    for (QLineEdit *edit : m_fields)
        edit->clear();
    for (QLabel *label : m_hidden)
        label->clear();
    setPosition(0);
}

void TfrmClienti::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window restored from the task bar is the same card, not a new one.
    if (event->spontaneous())
        return;
    // A show asked for by the program starts a new card. Hiding this window and showing it again
    // therefore drops what was typed and not saved.
    emptyCard();
    m_hints->reset();
    m_fields[Nome]->setFocus(Qt::OtherFocusReason);
}

void TfrmClienti::closeEvent(QCloseEvent *event)
{
    // The launcher is called up before the close is accepted. By default Qt ends the application
    // when its last visible window closes.
    Navigation::show(Navigation::Screen::Launcher);
    event->accept();
}

// Watches the sex field for the moment the user leaves it. The event is passed on in every case,
// so the editor still handles its own loss of focus.
bool TfrmClienti::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_fields[Sesso] && event->type() == QEvent::FocusOut) {
        // Switching to another window (a message, a companion) is not leaving the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Without this test, a message opening over a half-finished entry would turn it into M
        // behind the user's back.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            txtSessoExit();
    }
    return QWidget::eventFilter(watched, event);
}

// Raises a typed "f" to "F" at once. The comparisons in txtSessoExit and updateFigure know
// capitals only and rely on it.
void TfrmClienti::txtSessoChange()
{
    applyTypedRule(m_fields[Sesso], true);
}

// Any entry other than F or M becomes M when the field is left: "X" ends as "M". An empty field
// stays empty, so that cmdSalvaClick can still ask for the value.
void TfrmClienti::txtSessoExit()
{
    const QString sex = Text::trimmed(m_fields[Sesso]->text());
    if (!sex.isEmpty() && sex != QLatin1String("F") && sex != QLatin1String("M"))
        m_fields[Sesso]->setText(QStringLiteral("M"));
}

// Only F shows the woman. An empty field, or one with another value, shows the man, so one figure
// is visible at all times.
void TfrmClienti::updateFigure()
{
    const bool woman = Text::trimmed(m_fields[Sesso]->text()) == QLatin1String("F");
    m_icoDonna->setVisible(woman);
    m_icoUomo->setVisible(!woman);
}

void TfrmClienti::cmdNuovoClick()
{
    emptyCard();
    m_fields[Nome]->setFocus(Qt::OtherFocusReason);
}

// Turns the card on screen into a new one by letting go of its position. The visible fields stay
// as they are, and the stored client is not touched, because the next save adds a record.
void TfrmClienti::cmdDuplicaClick()
{
    if (m_position.isNew()) {
        Messages::warning(CardMessages::duplicateNeedsSave, this);
        return;
    }
    // Attachments belong to the card they were added to, so the copy starts without them.
    for (QLabel *label : m_hidden)
        label->clear();
    setPosition(0);
    try {
        // Opens the archive only to learn whether it can be reached, before the user starts on the
        // copy. The position is already 0 here, so after a failure the card stays on screen as a
        // new one.
        ClientArchive().close();
    } catch (const ArchiveError &) {
        Messages::error(accessErrorMessage(), this);
        return;
    }
    m_fields[Nome]->setFocus(Qt::OtherFocusReason);
    Messages::information(CardMessages::duplicated, this);
}

// Checks the required fields, asks about duplicates for a new card, then writes. Each step that
// stops leaves the text on screen as it was, so the user can correct it and save again.
void TfrmClienti::cmdSalvaClick()
{
    // The order of this table is the order of the warnings: only the first blank field is
    // reported, and it gets the focus.
    const struct {
        Field field;
        const QString &message;
    } required[] = {{Nome, msgNameRequired}, {Sesso, msgSexRequired}, {Cel, msgCelRequired}};
    for (const auto &r : required) {
        if (Text::isBlank(m_fields[r.field]->text())) {
            Messages::warning(r.message, this);
            m_fields[r.field]->setFocus(Qt::OtherFocusReason);
            return;
        }
    }

    try {
        // The record is on disk once bound: the position must say so at once, or the
        // next save would add the client a second time.
        const bool inserted = m_position.isNew();
        // Only a new card is compared with the others; saving changes to a stored client asks
        // nothing. The question comes before the archive is opened for the save, so a No returns
        // without reaching it.
        if (inserted && !confirmNotDuplicate(currentRecord()))
            return;
        ClientArchive clients;
        // The position is handed back through the callback while the save is still running, not
        // after it. Should closing the archive then fail, the error is shown but the card already
        // has its position, and a second save writes over the same record.
        saveCardRecord(clients.store(), currentRecord(), m_position.value(),
                       [this](qint64 bound) { setPosition(bound); });
        clients.close();
        // The message relies on the value read before the save. By now m_position is bound, so
        // isNew would no longer tell an added client from a changed one.
        Messages::information(inserted ? CardMessages::inserted : CardMessages::changesSaved, this);
    } catch (const ArchiveError &) {
        Messages::error(accessErrorMessage(), this);
    }
}

// A new card whose codice fiscale or mobile is another card's asks first; No writes nothing.
bool TfrmClienti::confirmNotDuplicate(const Record &card)
{
    const auto duplicate = ClientDuplicates::find(card, 0);
    // Without a duplicate the result is true and no message appears. With one, only Yes lets the
    // save go on; every other answer counts as No.
    return !duplicate
        || Messages::show(Messages::Kind::Confirmation, ClientDuplicates::question(*duplicate), this)
        == Messages::Answer::Yes;
}

// The four arrow buttons differ only in the move they pass here. A record that is found replaces
// the card through loadRecord; the last callback lets go of the position alone and leaves the text
// in the fields.
void TfrmClienti::browse(BrowseMove move)
{
    browseCard(
        this, &ClientArchive::open, ClientRecord::layout(), move, m_position.value(),
        [this](const Record &record, qint64 position) { loadRecord(record, position); }, [this] { setPosition(0); });
}

void TfrmClienti::cmdPrimoClick()
{
    browse(BrowseMove::First);
}
void TfrmClienti::cmdIndietroClick()
{
    browse(BrowseMove::Previous);
}
void TfrmClienti::cmdAvantiClick()
{
    browse(BrowseMove::Next);
}
void TfrmClienti::cmdUltimoClick()
{
    browse(BrowseMove::Last);
}

// A client chosen in the search replaces the card together with its position, so a save after that
// goes to the chosen client.
void TfrmClienti::cmdTrovaClick()
{
    runCompanion(new TfrmTrovaClienti(this, Navigation::ClientSearchFor::ClientCard,
                                      [this](const Record &client, qint64 position) { loadRecord(client, position); }));
}

// Hands copies of the attachment values to the companion and takes them back when it applies them.
// They return to the hidden labels only, and reach the archive with the next save.
void TfrmClienti::cmdFileClick()
{
    AttachmentValues values;
    for (int i = 0; i < 3; ++i) {
        // Adding i to File01 and to Desc01 relies on the three files, and likewise the three
        // descriptions, having consecutive Field values beyond the visible ones. Otherwise
        // hiddenLabel would give another field's label or null.
        values.files[i] = Text::trimmed(hiddenLabel(Field(File01 + i))->text());
        values.descriptions[i] = Text::trimmed(hiddenLabel(Field(Desc01 + i))->text());
    }
    runCompanion(new TfrmAllegaCartella(this, values, [this](const AttachmentValues &applied) {
        for (int i = 0; i < 3; ++i) {
            hiddenLabel(Field(File01 + i))->setText(applied.files[i]);
            hiddenLabel(Field(Desc01 + i))->setText(applied.descriptions[i]);
        }
    }));
}

// Prints what is on screen, saved or not. The texts go in Field order, so the companion can find
// each by its index; the attachments are not among them.
void TfrmClienti::cmdStampaClick()
{
    QStringList texts;
    for (const QLineEdit *field : m_fields)
        texts << field->text();
    runCompanion(new TfrmStampaCliente(this, texts));
}

void TfrmClienti::cmdExcelClick()
{
    runCompanion(new TfrmExpClienti(this));
}

// Choosing a client in this list works as in the search: it replaces the card and its position,
// and changes not yet saved are lost.
void TfrmClienti::cmdQuestioniClick()
{
    runCompanion(
        new TfrmQuestioni(this, [this](const Record &client, qint64 position) { loadRecord(client, position); }));
}

void TfrmClienti::cmdGuidaClick()
{
    showHelp(this, helpTitle, helpText());
}

// Goes through close and so through closeEvent, which brings the launcher back just as the
// window's own close button does.
void TfrmClienti::cmdEsciClick()
{
    close();
}

// The address is passed as typed, without its outer blanks. An empty field gives a mail link with
// no recipient.
void TfrmClienti::btnEmailClick()
{
    TMisc::Open(QStringLiteral("\"mailto:") + Text::trimmed(m_fields[Email]->text()) + QStringLiteral("\""));
}

void TfrmClienti::icoQuestioniClick()
{
    Messages::information(msgQuestioni, this);
    m_fields[Questioni]->setFocus(Qt::OtherFocusReason);
}

// An Italian codice fiscale can also be a plain number, as companies have, and follows the rules
// of the partita IVA. The content decides which check opens: "12345" goes to the partita IVA
// check, "12A45" to the codice fiscale one.
void TfrmClienti::btnCodFiscClick()
{
    const QString code = Text::trimmed(m_fields[CodFisc]->text());
    // std::all_of is true for an empty range, so the test for an empty code is needed; without it
    // a blank field would open the partita IVA check.
    const bool firmNumber = !code.isEmpty() && std::all_of(code.cbegin(), code.cend(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    Navigation::openCheck(this, firmNumber ? Navigation::Check::PartitaIva : Navigation::Check::CodiceFiscale, code);
}

void TfrmClienti::btnPartitaIvaClick()
{
    Navigation::openCheck(this, Navigation::Check::PartitaIva, Text::trimmed(m_fields[PartitaIva]->text()));
}

void TfrmClienti::btnIbanClick()
{
    Navigation::openCheck(this, Navigation::Check::Iban, Text::trimmed(m_fields[Iban]->text()));
}

// The services are kept in a file named after the client's position, so a card that has none yet
// cannot have services to show.
void TfrmClienti::btnServiziClick()
{
    if (m_position.isNew()) {
        Messages::warning(msgServicesNeedSave, this);
        return;
    }
    // Tests the name on screen, not the stored one: a saved client whose name was just deleted is
    // refused as well.
    if (Text::isBlank(m_fields[Nome]->text())) {
        Messages::warning(msgServicesNeedName, this);
        m_fields[Nome]->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The name is given as a function, read from the field whenever the companion asks for it,
    // while the position is fixed at the moment of opening. The function uses this window, which
    // must outlive the companion; it is passed as the parent.
    runCompanion(new TfrmAllegaExcel(this, {[this] { return m_fields[Nome]->text(); }, m_position.value()}));
}

// These paragraphs describe rules that live in the code above, such as the three required fields,
// the question about duplicates and the limit of three attachments. A change to one of those needs
// a change here too.
QString TfrmClienti::helpText()
{
    const QString paragraphs[] = {
        QStringLiteral(
            "L'app Clienti e Servizi custodisce l'archivio anagrafico dei clienti della sartoria: dati personali e recapiti, "
            "dati fiscali, misure, sarto assegnato, preferenze e questioni in sospeso. I dati dei clienti possono essere "
            "importati nelle schede dell'agenda appuntamenti. L'app controlla inoltre la correttezza di codice fiscale, "
            "partita IVA e IBAN e consente di inviare e-mail ai clienti."),
        QStringLiteral(
            "Per inserire una nuova scheda premere il pulsante Nuovo, compilare i campi e premere Salva. Il nome, il sesso "
            "e il numero di cellulare del cliente sono obbligatori. Per modificare una scheda già in archivio, richiamarla "
            "con i pulsanti di scorrimento o con la ricerca, apportare le modifiche e premere Salva. "
            "Se il codice fiscale o il numero di cellulare di una nuova scheda, anche duplicata, sono già presenti in un'altra "
            "scheda, prima di salvare il programma indica la scheda che li contiene e chiede se salvare comunque: "
            "rispondendo No si torna alla scheda e nulla viene salvato."),
        QStringLiteral(
            "Ogni scheda contiene i dati anagrafici (cognome e nome, sesso, età, indirizzo, città, provincia e CAP), la taglia "
            "e le misure (altezza, peso, corporatura, torace, vita, fianchi, collo, lunghezza di braccia e gambe, altre "
            "misure), i recapiti (e-mail, telefono e cellulare), l'IBAN, il codice fiscale e la partita IVA, il sarto "
            "assegnato, gli orari preferiti per gli appuntamenti, la modalità e lo stato dei pagamenti, gli abiti di "
            "interesse e le note."),
        QStringLiteral(
            "Quando il campo Questioni in sospeso è compilato, il cliente compare nel riepilogo dei clienti con questioni in "
            "sospeso, che si apre con il pulsante con il triangolo giallo. Una volta risolta la questione, svuotare il campo "
            "e premere Salva: il cliente non comparirà più nel riepilogo."),
        QStringLiteral(
            "Il pulsante Duplica serve a registrare rapidamente clienti che hanno molti dati in comune, come i componenti "
            "di una stessa famiglia residenti allo stesso indirizzo. Richiamare una scheda già in archivio, premere "
            "Duplica, modificare i dati che cambiano (per esempio il nome) e premere Salva: la nuova scheda viene inserita "
            "in archivio senza i file allegati, mentre la scheda di partenza resta invariata."),
        QStringLiteral(
            "Il pulsante Trova apre la ricerca delle schede in archivio, che permette di combinare più filtri "
            "contemporaneamente: nome, taglia, partita IVA, codice fiscale, cellulare, sarto, abiti di interesse, stato "
            "dei pagamenti, questioni in sospeso e note. Un doppio clic su un cliente trovato ne richiama la scheda. "
            "Mentre si scrivono i filtri, i clienti trovati compaiono e si aggiornano da soli al posto dell'immagine, con il "
            "numero delle schede; Cerca mostra poi il riepilogo completo."),
        QStringLiteral(
            "Il pulsante Allega file permette di allegare alla scheda fino a tre file di qualsiasi tipo (per esempio una "
            "fotografia o un documento scansionato), ciascuno con la propria descrizione. I file allegati si aprono con il "
            "pulsante Apri. Le modifiche agli allegati vengono registrate premendo Applica e chiudi e poi Salva."),
        QStringLiteral(
            "I pulsanti di controllo accanto ai campi IBAN, Codice fiscale e Partita IVA verificano la correttezza dei "
            "dati inseriti; per una partita IVA corretta viene indicato anche l'ufficio provinciale che l'ha rilasciata. "
            "Il pulsante accanto al campo E-mail apre il programma di posta con l'indirizzo del cliente già indicato "
            "come destinatario."),
        QStringLiteral(
            "Il pulsante SERVIZI FORNITI apre il riepilogo dei servizi forniti al cliente, disponibile soltanto dopo che "
            "la scheda è stata salvata in archivio. Per registrare un nuovo servizio premere Aggiungi voce, compilare i "
            "campi e premere Salva."),
        QStringLiteral(
            "Per modificare un servizio, selezionarlo nell'elenco con un clic e premere Modifica voce. Di ogni servizio "
            "vengono registrati la data e l'ora, il tipo di servizio, il sarto che lo ha eseguito e l'importo pagato."),
        QStringLiteral(
            "Il totale degli importi pagati dal cliente viene calcolato automaticamente. Il pulsante Stampa riepilogo "
            "stampa l'elenco dei servizi forniti."),
        QStringLiteral(
            "Con il pulsante Stampa ogni scheda può essere visualizzata in anteprima, stampata o salvata come file PDF. "
            "Il pulsante con il foglio di calcolo esporta l'intero archivio dei clienti in un file di Microsoft Excel."),
    };
    QString text;
    for (const QString &p : paragraphs) {
        // The break goes in front of every paragraph but the first, so the text neither starts nor
        // ends with one.
        if (!text.isEmpty())
            text += Text::paragraphBreak;
        text += p;
    }
    return text;
}
