/*
 * Builds and runs the appointment card, the working screen on which one archive record at a time
 * is filled in, saved, browsed and handed to the printing windows. The constructor creates the
 * widgets first and then wires key, focus and click filters onto them, because those filters keep
 * pointers to the fields. Data enters through loadRecord, called by browsing and by the load
 * callback given to companion windows, and leaves through fieldText, which currentRecord gathers
 * into a record for saving. m_position ties the screen to its archive record, and bind and unbind
 * change it together with the position label, so the two stay in step.
 */
#include "appointments/Archivio_Scadenze.h"

#include "appointments/AppointmentClashes.h"
#include "appointments/Assolti.h"
#include "appointments/Calendario.h"
#include "appointments/Confermati.h"
#include "appointments/ExpScadenzario.h"
#include "appointments/Scaduti.h"
#include "appointments/StampaScadenza.h"
#include "appointments/Startup.h"
#include "appointments/TrovaScadenze.h"
#include "appointments/AppointmentRules.h"
#include "common/Text.h"
#include "platform/Messages.h"
#include "platform/Navigation.h"
#include "platform/Shell.h"
#include "widgets/OpenURL.h"
#include "widgets/Guida.h"
#include "widgets/Picture.h"
#include "widgets/AmountField.h"
#include "widgets/FieldKeys.h"
#include "widgets/FocusHighlights.h"
#include "widgets/HoverHints.h"
#include "widgets/ItalianFormats.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"
#include "widgets/WholeValue.h"
#include "widgets/StoredTextInput.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <optional>

using namespace AppointmentRecord;

namespace {
// The table of required fields in cmdSalvaClick holds references to these strings, not copies, so
// they have to stay objects that outlive the call, as they do at namespace level.
const QString msgDateRequired = QStringLiteral(
    "Attenzione: per salvare la scheda è necessario indicare la data dell'appuntamento.");
const QString msgNoticeRequired = QStringLiteral(
    "Attenzione: per salvare la scheda è necessario indicare i giorni di preavviso rispetto alla data dell'appuntamento.");
const QString msgServicesRequired = QStringLiteral(
    "Attenzione: per salvare la scheda è necessario indicare i servizi richiesti dal cliente.");
const QString msgClientRequired = QStringLiteral(
    "Attenzione: per salvare la scheda è necessario indicare il nome del cliente.");
const QString msgMobileRequired = QStringLiteral(
    "Attenzione: per salvare la scheda è necessario indicare il numero di cellulare del cliente.");
// Sending a confirmation needs just the date and the mobile number, so btnWhatsAppClick makes its
// own two checks and has its own texts. The card need not be saved first.
const QString msgWhatsAppDate = QStringLiteral(
    "Attenzione: per inviare la conferma dell'appuntamento al cliente tramite WhatsApp è necessario indicare la data.");
const QString msgWhatsAppMobile = QStringLiteral(
    "Attenzione: per inviare la conferma dell'appuntamento al cliente tramite WhatsApp è necessario indicare il suo numero di cellulare.");

// The panel has a fixed size and everything on it is placed by absolute coordinates, so these
// numbers depend on one another. The command column ends at 816 + 170 = 986, which leaves a margin
// of 8 before the right edge at 994. The information strip starts at 692 - 28 = 664, so other
// widgets have to end above that.
constexpr int panelWidth = 994;
constexpr int panelHeight = 692;
constexpr int columnLeft = 816;
constexpr int columnWidth = 170;
constexpr int infoHeight = 28;
// A caption stands captionHeight + 2 above its field: a field at top 96 has its caption at 96 - 18
// - 2 = 76, the same height at which the hour and minute captions are placed by hand.
constexpr int captionHeight = 18;
constexpr int fieldHeight = 26;

// The text fields: where each stands in the panel, under its caption.
struct FieldPlace {
    // Serves both as the index into m_fields and as the index of the field in the record layout,
    // from which the name and the capacity are taken.
    Field field;
    const char *caption; // UTF-8; null: no caption of its own
    int left, top, width;
    // Needed where the caption is longer than the box: the notice box is 70 wide but its caption
    // gets 130.
    int captionWidth = 0; // 0: as wide as the field
};

// This table drives the whole life of a text field: buildFields creates it, the constructor limits
// its length, emptyCard clears it and loadRecord fills it. A new entry gets all of that at once,
// but its place in the Enter order has to be added by hand in the constructor.
const FieldPlace fieldPlaces[] = {
    {Data, "Data appuntamento:", 22, 96, 150},
    // The caption runs on over the notice box, wider than its short field.
    {Avviso, "Giorni di preavviso:", 666, 96, 70, 130},
    {Tipologia, "Sarto:", 10, 196, 290},
    {Causale, "Servizi richiesti dal cliente:", 310, 196, 490},
    {Dettagli, "Dettagli:", 10, 246, 790},
    {Contatto, "Cognome e nome:", 10, 334, 300},
    {Tel, "Telefono:", 352, 334, 200},
    {Cel, "Cellulare:", 562, 334, 196},
    {Email, "E-mail:", 10, 384, 262},
    {Luogo, "Modalità di pagamento:", 314, 384, 290},
    {Importo, "Importo:", 614, 384, 186},
    {Note, "Note:", 20, 452, 770},
};

// One row of a button table, shared by the command column and the navigation bar. The navigation
// rows leave words null and their loop never reads it, so a caption must not be taken from them.
struct Command {
    const char *name;
    const char *words; // UTF-8, beside the picture
    const char *picture; // resource file
    const char *hint; // UTF-8
    void (TfrmArchivio_Scadenze::*slot)();
};

// The transparent background lets a caption show the colour of the frame it stands over. The label
// belongs to the parent, which deletes it.
QLabel *captionLabel(QWidget *parent, const QString &text, int left, int top, int width)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(left, top, width, captionHeight);
    label->setFont(Screen::font(9));
    label->setStyleSheet(QStringLiteral("QLabel { background: transparent; border: none; }"));
    return label;
}

// The values are padded to two digits because they are compared as text: twoDigitValues(24) gives
// "00" to "23", so leaveField finds "07" in the list but not "7".
QStringList twoDigitValues(int count)
{
    QStringList values;
    for (int v = 0; v < count; ++v)
        values << QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
    return values;
}

// The hour and minute: chosen from their list only; Enter moves on.
class ListFieldKeys : public QObject
{
public:
    // The filter is a child of the field it watches and is deleted with it, so the constructor of
    // the card can create it and keep no pointer.
    ListFieldKeys(QComboBox *field, QWidget *next)
        : QObject(field)
        , m_next(next)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        // The filter sits on the box and not on its open list, so the keys used inside the list
        // are not affected by these cases.
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Moving on with the Tab reason makes the field lose the focus with a reason that
            // leavesForGood accepts, so the rules for leaving the field are still applied.
            m_next->setFocus(Qt::TabFocusReason);
            return true;
        // False lets the key go on to the box, so the normal Tab movement keeps working in both
        // directions.
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return false;
        // Swallowing the rest keeps arrows and letters from changing the value while the list is
        // closed.
        default:
            return true;
        }
    }

private:
    // Not owned: it is another field of the same panel.
    QWidget *m_next;
};

// The hour and minute open their list with one click anywhere on them, as a list
// field does: the editable box (which keeps a text outside the list) would open it
// only from its arrow. A press elsewhere on the field is handed to the box as a press
// on its arrow, so the box's own handling (the release that must not close the list
// at once included) applies. A click on the field while its list is open closes it.
class OneClickList : public QObject
{
public:
    // The box must already be editable, because lineEdit() is null otherwise. Three objects are
    // watched since a press can land on the box itself, on the text inside it, or, while the list
    // is open, on the list's own popup window.
    explicit OneClickList(QComboBox *field)
        : QObject(field)
        , m_field(field)
    {
        field->installEventFilter(this);
        field->lineEdit()->installEventFilter(this);
        field->view()->window()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The second press of a quick pair arrives as a double click and not as a press, so both
        // kinds have to be handled or every second fast click would be lost.
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return QObject::eventFilter(watched, event);
        auto *mouse = static_cast<QMouseEvent *>(event);
        QWidget *popup = m_field->view()->window();
        // The position is turned from screen to field coordinates because the popup is a separate
        // window. A press outside the field leaves no mark, and in both cases the popup still
        // handles the event itself and closes as usual.
        if (watched == popup) {
            // The press that closes the list over the field comes back to the field.
            if (m_field->rect().contains(m_field->mapFromGlobal(mouse->globalPosition().toPoint())))
                m_closingPress = mouse->timestamp();
            return QObject::eventFilter(watched, event);
        }
        const QRect arrow = arrowRect();
        // The arrow is tested only for events of the box, since a position reported by the inner
        // text field is in other coordinates. This branch also ends what would be a loop: the
        // press sent below lands on the arrow, comes through this same filter and goes on to the
        // box.
        if (mouse->button() != Qt::LeftButton || (watched == m_field && arrow.contains(mouse->position().toPoint())))
            return QObject::eventFilter(watched, event);
        // The timestamp tells a press that has just closed the list from a new one. If the popup
        // saw a press at 5000 over the field, the same press coming back with 5000 is recognised
        // and must not reopen the list, while a press at 5400 opens it.
        const bool closing = m_closingPress && *m_closingPress == mouse->timestamp();
        // The mark is good for one press, so it is dropped as soon as it has been compared.
        m_closingPress.reset();
        if (closing || popup->isVisible())
            return true;
        // The focus goes to the box before the list opens, so the card's FocusIn handling has
        // already cleared the selection when the user sees the choices.
        if (!m_field->hasFocus())
            m_field->setFocus(Qt::MouseFocusReason);
        // The new press points at the centre of the arrow but keeps the buttons, modifiers and
        // time of the real one.
        const QPointF at = arrow.center();
        QMouseEvent press(QEvent::MouseButtonPress, at, m_field->mapToGlobal(at), Qt::LeftButton, mouse->buttons(),
                          mouse->modifiers());
        press.setTimestamp(mouse->timestamp());
        // sendEvent delivers at once and returns afterwards, so the event may live on the stack.
        // The original press is then reported as handled, or the text field would act on it too.
        QCoreApplication::sendEvent(m_field, &press);
        return true;
    }

private:
    // The style decides where the arrow is, so it is asked each time instead of assuming a width.
    // The editable flag has to be passed on because a style may lay out an editable box
    // differently.
    QRect arrowRect() const
    {
        QStyleOptionComboBox option;
        option.initFrom(m_field);
        option.editable = m_field->isEditable();
        option.subControls = QStyle::SC_All;
        return m_field->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, m_field);
    }

    QComboBox *m_field;
    // Time of the press that closed the list over the field; empty while no such press is waiting
    // to come back.
    std::optional<quint64> m_closingPress;
};

// The cast is unchecked, so only focus events may be passed in. Without the popup case, opening
// the hour list would count as leaving the hour field and its text would be judged too early.
bool leavesForGood(QEvent *event)
{
    // Switching to a message or a companion is not leaving the field.
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}
} // namespace

TfrmArchivio_Scadenze::TfrmArchivio_Scadenze(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmArchivio_Scadenze"));
    Screen::applyFormats();
    // Everything below uses widgets created here, so this call has to stay ahead of the filters
    // and of emptyCard.
    buildLayout();

    const RecordLayout &recordLayout = AppointmentRecord::layout();
    for (const FieldPlace &place : fieldPlaces) {
        QLineEdit *field = m_fields[place.field];
        // The limit comes from the record layout, so what can be typed is bounded by the capacity
        // declared there for the field.
        field->setMaxLength(recordLayout.field(place.field).capacity);
        CardHighlight::attach(field);
    }
    CardHighlight::attach(txtOreApp);
    CardHighlight::attach(txtMinutiApp);

    // Enter: hour, minute, notice days ... amount, notes, date (where it opens the picker).
    new OneClickList(txtOreApp);
    new OneClickList(txtMinutiApp);
    // Enter leads from the hour to the minute and then to the notice days. Each of the following
    // lines names a field and the one after it, so inserting a field means changing two links.
    new ListFieldKeys(txtOreApp, txtMinutiApp);
    new ListFieldKeys(txtMinutiApp, m_fields[Avviso]);
    installDigitsOnly(m_fields[Avviso], m_fields[Tipologia]);
    installEnterMove(m_fields[Tipologia], m_fields[Causale]);
    installEnterMove(m_fields[Causale], m_fields[Dettagli]);
    installEnterMove(m_fields[Dettagli], m_fields[Contatto]);
    installEnterMove(m_fields[Contatto], m_fields[Tel]);
    installEnterMove(m_fields[Tel], m_fields[Cel]);
    installDigitsOnly(m_fields[Cel], m_fields[Email]);
    installEnterMove(m_fields[Email], m_fields[Luogo]);
    installEnterMove(m_fields[Luogo], m_fields[Importo]);
    installAmountFilter(m_fields[Importo], m_fields[Note]);
    installEnterMove(m_fields[Note], m_fields[Data]);
    for (const FieldPlace &place : fieldPlaces)
        if (place.field != Data) // after the key filters, which keep judging their fields
            StoredTextInput::install(m_fields[place.field]);

    // These five fields have rules of their own in eventFilter or leaveField. Qt calls the filter
    // installed last first, so the card sees their events ahead of the key filters installed
    // above.
    for (QWidget *w : {static_cast<QWidget *>(m_fields[Data]), static_cast<QWidget *>(m_fields[Avviso]),
                       static_cast<QWidget *>(m_fields[Importo]), static_cast<QWidget *>(txtOreApp),
                       static_cast<QWidget *>(txtMinutiApp)})
        w->installEventFilter(this);
    // textEdited is sent for the user's changes and not for setText, so the correction made in the
    // slot does not call it again, and loading a record does not trigger it.
    connect(m_fields[Email], &QLineEdit::textEdited, this, &TfrmArchivio_Scadenze::txtEmailChange);
    // Comes last because it writes to every field, to the time lists and to the position label.
    emptyCard();
}

// The order matters. buildPanel creates both the panel and m_hints, which the other steps use. The
// frames are made before the fields that stand on them, because Qt stacks later siblings above
// earlier ones; built the other way round, the white frames would cover the date and the notice
// days.
void TfrmArchivio_Scadenze::buildLayout()
{
    QWidget *panel = buildPanel();
    buildTimeArea(panel);
    buildSections(panel);
    buildFields(panel);
    buildCommands(panel);
    buildNavigation(panel);
}

// The window, its panel, the information strip along the bottom and the title.
QWidget *TfrmArchivio_Scadenze::buildPanel()
{
    Screen::setGradient(this, Screen::steelBlue, Qt::white);
    resize(1016, 713);
    auto *panContainer = new QWidget(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    panContainer->setFixedSize(panelWidth, panelHeight);
    Screen::setupWorking(this, panContainer, caption);

    panInfo = new QLabel(panContainer);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    // Placed from the panel height, so the strip stays on the bottom edge if panelHeight changes.
    panInfo->setGeometry(0, panelHeight - infoHeight, panelWidth, infoHeight);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(12);
    panInfo->setFont(tahoma);
    panInfo->setIndent(10);
    panInfo->setAutoFillBackground(true);
    // The name in the selector limits the colours to this label.
    panInfo->setStyleSheet(QStringLiteral("QLabel#panInfo { background-color: #3030DD; color: white; }"));
    // Created here, before the other build steps, because each of them registers its frames and
    // buttons with it.
    m_hints = new HoverHints(panInfo, startText, this);
    m_hints->addBackground(this);
    m_hints->addBackground(panContainer);

    auto *imgTitolo = new Picture(Screen::picturePath(QStringLiteral("Scadenze_imgTitolo")), panContainer);
    imgTitolo->setObjectName(QStringLiteral("imgTitolo"));
    imgTitolo->setGeometry(10, 8, 790, 52);
    m_hints->addBackground(imgTitolo);

    return panContainer;
}

// The date with its picker, the hour and minute lists, the notice days.
void TfrmArchivio_Scadenze::buildTimeArea(QWidget *panel)
{
    // The three frames are siblings of the fields placed on them, not their parents, so the
    // coordinates of the fields count from the panel and moving a frame does not move its content.
    QFrame *shpData = Screen::styledFrame(panel, QStringLiteral("shpData"), QRect(10, 68, 330, 64),
                                          QStringLiteral("#FFFFFF"), 6, QStringLiteral("1px solid #B0C4DE"));
    QFrame *shpOra = Screen::styledFrame(panel, QStringLiteral("shpOra"), QRect(350, 68, 296, 64),
                                         QStringLiteral("#FFFFFF"), 6, QStringLiteral("1px solid #B0C4DE"));
    QFrame *shpAvviso = Screen::styledFrame(panel, QStringLiteral("shpAvviso"), QRect(656, 68, 144, 64),
                                            QStringLiteral("#FFFFFF"), 6, QStringLiteral("1px solid #B0C4DE"));
    for (QFrame *f : {shpData, shpOra, shpAvviso})
        m_hints->addBackground(f);
    auto *impData = new PictureButton(panel);
    impData->setObjectName(QStringLiteral("impData"));
    impData->setGeometry(180, 94, 30, 30);
    impData->setPicture(Screen::picturePath(QStringLiteral("AllegaExcel_impData")));
    m_hints->addHint(impData, QStringLiteral("Importa la data dal calendario."));
    connect(impData, &PictureButton::clicked, this, &TfrmArchivio_Scadenze::impDataClick);

    captionLabel(panel, QStringLiteral("Ore:"), 362, 76, 80);
    captionLabel(panel, QStringLiteral("Minuti:"), 500, 76, 80);
    txtOreApp = new QComboBox(panel);
    txtOreApp->setObjectName(QStringLiteral("txtOreApp"));
    txtMinutiApp = new QComboBox(panel);
    txtMinutiApp->setObjectName(QStringLiteral("txtMinutiApp"));
    txtOreApp->addItems(twoDigitValues(24));
    txtMinutiApp->addItems(twoDigitValues(60));
    // An editable box with a read-only text can show a value that is not in its list, such as a
    // blank or a stored text, while the user still cannot type one. NoInsert keeps such a text
    // from being added to the choices.
    for (QComboBox *list : {txtOreApp, txtMinutiApp}) {
        list->setEditable(true);
        list->setInsertPolicy(QComboBox::NoInsert);
        list->lineEdit()->setReadOnly(true);
        list->lineEdit()->setMaxLength(2);
        list->setFont(Screen::font(12, true));
        list->setMaxVisibleItems(12);
    }
    txtOreApp->setGeometry(362, 96, 100, fieldHeight);
    txtMinutiApp->setGeometry(500, 96, 100, fieldHeight);
    auto *colon = new QLabel(QStringLiteral(":"), panel);
    colon->setObjectName(QStringLiteral("lblSeparatore"));
    colon->setGeometry(472, 96, 18, fieldHeight);
    colon->setAlignment(Qt::AlignCenter);
    colon->setFont(Screen::font(14, true));
    // Never shown: it stores the joined time text, such as "09:30", from loading or saving until
    // fieldText reads it back for the record.
    lblOra = new QLabel(panel);
    lblOra->setObjectName(QStringLiteral("lblOra"));
    lblOra->hide();
}

// Section strips, the notes strip, the instructions and the done box.
void TfrmArchivio_Scadenze::buildSections(QWidget *panel)
{
    auto *imgSezione1 = new Picture(Screen::picturePath(QStringLiteral("Scadenze_imgServizi")), panel);
    imgSezione1->setObjectName(QStringLiteral("imgServizi"));
    imgSezione1->setGeometry(10, 144, 790, 24);
    auto *imgSezione2 = new Picture(Screen::picturePath(QStringLiteral("Scadenze_imgCliente")), panel);
    imgSezione2->setObjectName(QStringLiteral("imgCliente"));
    imgSezione2->setGeometry(10, 284, 790, 24);
    QFrame *shpNote = Screen::styledFrame(panel, QStringLiteral("shpNote"), QRect(10, 426, 790, 66),
                                          QStringLiteral("#F0F8FF"), 6, QStringLiteral("1px solid #B0C4DE"));
    auto *imgIstruzioni = new Picture(Screen::picturePath(QStringLiteral("Scadenze_imgIstruzioni")), panel);
    imgIstruzioni->setObjectName(QStringLiteral("imgIstruzioni"));
    imgIstruzioni->setGeometry(10, 504, 500, 150);
    QFrame *shpAssolto = Screen::styledFrame(panel, QStringLiteral("shpAssolto"), QRect(520, 560, 280, 52),
                                             QStringLiteral("#F4A460"), 6, QStringLiteral("1px solid #B0C4DE"));
    for (QWidget *w :
         {static_cast<QWidget *>(imgSezione1), static_cast<QWidget *>(imgSezione2), static_cast<QWidget *>(shpNote),
          static_cast<QWidget *>(imgIstruzioni), static_cast<QWidget *>(shpAssolto)})
        m_hints->addBackground(w);
    // Unlike the text fields, the box is a child of its frame, so 20 and 12 count from the frame's
    // corner, and it moves along with the frame.
    chkOttemperata = new QCheckBox(QStringLiteral("Impegno assolto"), shpAssolto);
    chkOttemperata->setObjectName(QStringLiteral("chkOttemperata"));
    chkOttemperata->setGeometry(20, 12, 250, 28);
    chkOttemperata->setFont(Screen::font(12, true));
    m_hints->addHint(chkOttemperata,
                     QStringLiteral("Spunta questa casella per indicare che l'impegno è stato assolto."));
}

// The text fields under their captions, and the pictures beside the client's fields.
void TfrmArchivio_Scadenze::buildFields(QWidget *panel)
{
    for (const FieldPlace &place : fieldPlaces) {
        auto *field = new QLineEdit(panel);
        // The object names are made from the layout names, so renaming a field in the layout also
        // changes the name by which a style sheet or a findChild call would reach its widget.
        const QString name = QStringLiteral("txt") + AppointmentRecord::layout().field(place.field).name;
        field->setObjectName(name);
        field->setGeometry(place.left, place.top, place.width, fieldHeight);
        field->setFont(Screen::font(12, true));
        QLabel *label = captionLabel(panel, QString::fromUtf8(place.caption), place.left, place.top - captionHeight - 2,
                                     place.captionWidth ? place.captionWidth : place.width);
        label->setObjectName(QStringLiteral("lbl") + AppointmentRecord::layout().field(place.field).name);
        m_fields[place.field] = field;
    }
    // The date cannot be typed. It comes from the calendar or from a loaded record, and the keys
    // that clear it or open the calendar are handled in eventFilter.
    m_fields[Data]->setReadOnly(true);
    showWholeValue(m_fields[Data]);
    m_fields[Data]->setAlignment(Qt::AlignCenter);
    m_fields[Avviso]->setAlignment(Qt::AlignCenter);
    m_fields[Importo]->setAlignment(Qt::AlignRight);

    // Pictures beside the client's fields.
    const struct {
        // The buttons are placed by hand just past the right edge of their fields: the client name
        // ends at 10 + 300 = 310 and its button starts at 314. Moving or widening such a field
        // means moving its button as well.
        const char *name;
        QRect place;
        const char *picture;
        const char *hint;
        void (TfrmArchivio_Scadenze::*slot)();
    } sideButtons[] = {
        {"impContatto", QRect(314, 332, 30, 30), "Scadenze_impContatto",
         "Importa i dati dall'archivio anagrafico dei clienti.", &TfrmArchivio_Scadenze::impContattoClick},
        {"btnWhatsApp", QRect(766, 332, 30, 30), "Scadenze_btnWhatsApp",
         "Invia conferma appuntamento al cliente tramite WhatsApp.", &TfrmArchivio_Scadenze::btnWhatsAppClick},
        {"btnEmail", QRect(276, 382, 30, 30), "Clienti_btnEmail", "Invia una e-mail all'indirizzo indicato.",
         &TfrmArchivio_Scadenze::btnEmailClick},
    };
    for (const auto &b : sideButtons) {
        auto *button = new PictureButton(panel);
        button->setObjectName(QLatin1String(b.name));
        button->setGeometry(b.place);
        button->setPicture(Screen::picturePath(QLatin1String(b.picture)));
        m_hints->addHint(button, QString::fromUtf8(b.hint));
        connect(button, &PictureButton::clicked, this, b.slot);
    }
}

// The white column of commands along the right edge.
void TfrmArchivio_Scadenze::buildCommands(QWidget *panel)
{
    QFrame *shpComandi = Screen::styledFrame(panel, QStringLiteral("shpComandi"),
                                             QRect(columnLeft, 8, columnWidth, 520), QStringLiteral("#FFFFFF"), 6,
                                             QStringLiteral("1px solid #B0C4DE"));
    m_hints->addBackground(shpComandi);
    const Command commands[] = {
        {"cmdNuovo", "Nuovo", "Clienti_cmdNuovo", "Prepara la schermata per la registrazione di una nuova scheda.",
         &TfrmArchivio_Scadenze::cmdNuovoClick},
        {"cmdDuplica", "Duplica", "Clienti_cmdDuplica",
         "Prepara la schermata per la registrazione di una nuova scheda duplicando i dati correnti.",
         &TfrmArchivio_Scadenze::cmdDuplicaClick},
        {"cmdSalva", "Salva", "Clienti_cmdSalva", "Salva la scheda corrente in archivio.",
         &TfrmArchivio_Scadenze::cmdSalvaClick},
        {"cmdTrova", "Trova", "Clienti_cmdTrova", "Trova una scheda in archivio.",
         &TfrmArchivio_Scadenze::cmdTrovaClick},
        {"cmdAnteprima", "Anteprima", "Scadenze_cmdAnteprima",
         "Visualizza l'anteprima di stampa della scheda corrente.", &TfrmArchivio_Scadenze::cmdAnteprimaClick},
        {"cmdStampa", "Stampa", "Scadenze_cmdStampa", "Stampa la scheda corrente.",
         &TfrmArchivio_Scadenze::cmdStampaClick},
        {"cmdAssolti", "Assolti", "Scadenze_cmdAssolti", "Visualizza il riepilogo degli impegni assolti.",
         &TfrmArchivio_Scadenze::cmdAssoltiClick},
        {"cmdDaAssolvere", "Da assolvere", "Scadenze_cmdDaAssolvere",
         "Visualizza il riepilogo degli impegni da assolvere, sia scaduti che non.",
         &TfrmArchivio_Scadenze::cmdDaAssolvereClick},
        {"cmdScaduti", "Scaduti", "Scadenze_cmdScaduti", "Visualizza il riepilogo degli impegni scaduti e non assolti.",
         &TfrmArchivio_Scadenze::cmdScadutiClick},
        {"cmdEsporta", "Esporta archivio", "Clienti_cmdExcel", "Esporta l'archivio in un file di Excel.",
         &TfrmArchivio_Scadenze::cmdEsportaClick},
        {"cmdGuida", "Guida", "Clienti_cmdGuida", "Visualizza la guida in linea.",
         &TfrmArchivio_Scadenze::cmdGuidaClick},
        {"cmdEsci", "Esci", "Clienti_cmdEsci", "Esci da questa schermata di lavoro.",
         &TfrmArchivio_Scadenze::cmdEsciClick},
    };
    // Each button is 38 high and takes a step of 42. The twelfth starts at 8 + 11 * 42 = 470 and
    // ends at 508, inside the frame height of 520. A thirteenth would end at 550 and be cut off,
    // so another command needs a smaller step or a taller frame.
    int y = 8;
    for (const Command &c : commands) {
        auto *button = new PictureButton(shpComandi);
        button->setObjectName(QLatin1String(c.name));
        button->setGeometry(8, y, columnWidth - 16, 38);
        button->setFont(Screen::font(10, true));
        button->setPicture(Screen::picturePath(QLatin1String(c.picture)));
        button->setCaption(QString::fromUtf8(c.words));
        m_hints->addHint(button, QString::fromUtf8(c.hint));
        connect(button, &PictureButton::clicked, this, c.slot);
        y += 42;
    }
}

// The navigation bar under the commands, with the position label.
void TfrmArchivio_Scadenze::buildNavigation(QWidget *panel)
{
    QFrame *shpNavigazione = Screen::styledFrame(panel, QStringLiteral("shpNavigazione"),
                                                 QRect(columnLeft, 538, columnWidth, 44), QStringLiteral("#FFFFFF"), 6,
                                                 QStringLiteral("1px solid #B0C4DE"));
    m_hints->addBackground(shpNavigazione);
    const Command navigation[] = {
        {"cmdPrimo", nullptr, "Clienti_cmdPrimo", "Visualizza la prima scheda in archivio.",
         &TfrmArchivio_Scadenze::cmdPrimoClick},
        {"cmdIndietro", nullptr, "Clienti_cmdIndietro", "Visualizza la scheda precedente in archivio.",
         &TfrmArchivio_Scadenze::cmdIndietroClick},
        {"cmdAvanti", nullptr, "Clienti_cmdAvanti", "Visualizza la scheda successiva in archivio.",
         &TfrmArchivio_Scadenze::cmdAvantiClick},
        {"cmdUltimo", nullptr, "Clienti_cmdUltimo", "Visualizza l'ultima scheda in archivio.",
         &TfrmArchivio_Scadenze::cmdUltimoClick},
    };
    // The gap between the second and the third button holds the position label: the second ends at
    // 31 + 26 = 57, the label covers 58 to 114 and the third starts at 115. The last one ends at
    // 169, one short of the frame width. The loop count has to match both tables.
    const int navLefts[] = {3, 31, 115, 143};
    for (int k = 0; k < 4; ++k) {
        auto *button = new PictureButton(shpNavigazione);
        button->setObjectName(QLatin1String(navigation[k].name));
        button->setGeometry(navLefts[k], 8, 26, 28);
        button->setPicture(Screen::picturePath(QLatin1String(navigation[k].picture)));
        m_hints->addHint(button, QString::fromUtf8(navigation[k].hint));
        connect(button, &PictureButton::clicked, this, navigation[k].slot);
    }
    // Left without text here; the constructor's emptyCard call fills it through unbind.
    lblPosizione = new QLabel(shpNavigazione);
    lblPosizione->setObjectName(QStringLiteral("lblPosizione"));
    lblPosizione->setGeometry(58, 9, 56, 26);
    lblPosizione->setAlignment(Qt::AlignCenter);
    lblPosizione->setFont(Screen::font(10, true));
    lblPosizione->setStyleSheet(QStringLiteral(
        "QLabel { color: #2F4F4F; background-color: #F0F8FF; border: 1px solid #87CEEB; border-radius: 4px; }"));
    m_hints->addBackground(lblPosizione);
}

// ---- the card's state ------------------------------------------------------

void TfrmArchivio_Scadenze::bind(qint64 position)
{
    // The position changes first, because the label text is worked out from it.
    m_position.bind(position);
    lblPosizione->setText(m_position.labelText());
}

// Cuts the tie to the archive record and leaves the fields as they are. Duplicating depends on
// this: the same data stays on screen while the card no longer stands for the saved record.
void TfrmArchivio_Scadenze::unbind()
{
    m_position.unbind();
    lblPosizione->setText(m_position.labelText());
}

void TfrmArchivio_Scadenze::resetTime()
{
    for (QComboBox *list : {txtOreApp, txtMinutiApp}) {
        // Clearing the selection of an editable box also empties its text, so the "00" has to be
        // written afterwards. The result is a visible "00" with no item selected.
        list->setCurrentIndex(-1);
        list->setEditText(QStringLiteral("00"));
    }
}

// Puts the card in its starting state, for a new card, for a newly shown window and at
// construction. What was on screen is dropped without a question, so a caller that needs it must
// read it first.
void TfrmArchivio_Scadenze::emptyCard()
{
    resetTime();
    for (const FieldPlace &place : fieldPlaces)
        m_fields[place.field]->clear();
    // The defaults are written after the loop, which would otherwise clear them again.
    m_fields[Avviso]->setText(QStringLiteral("0"));
    m_fields[Importo]->setText(QStringLiteral("0,00"));
    lblOra->clear();
    chkOttemperata->setChecked(false);
    unbind();
    m_fields[Data]->setFocus(Qt::OtherFocusReason);
}

// Replaces the whole content of the card and ties it to the given position. Edits not yet saved
// are overwritten without a question.
void TfrmArchivio_Scadenze::loadRecord(const Record &appointment, qint64 position)
{
    for (const FieldPlace &place : fieldPlaces)
        m_fields[place.field]->setText(appointment.text(place.field));
    // setEditText shows the stored text even when the list does not contain it; such a text stays
    // until the user enters and leaves the field, where leaveField blanks it.
    txtOreApp->setEditText(appointment.text(OreApp));
    txtMinutiApp->setEditText(appointment.text(MinutiApp));
    lblOra->setText(appointment.text(Ora));
    if (AppointmentRules::isDone(appointment))
        chkOttemperata->setChecked(true);
    else if (AppointmentRules::isNotDone(appointment))
        chkOttemperata->setChecked(false);
    bind(position);
}

void TfrmArchivio_Scadenze::setDateText(const QString &date)
{
    m_fields[Data]->setText(date);
}

// One way to read every field of the card, used for saving and by the printing windows. The first
// four cases are values kept outside m_fields. For the rest, an index out of range or a field
// without a widget gives an empty text instead of reading a null pointer.
QString TfrmArchivio_Scadenze::fieldText(Field field) const
{
    switch (field) {
    case OreApp:
        return txtOreApp->currentText();
    case MinutiApp:
        return txtMinutiApp->currentText();
    case Ora:
        return lblOra->text();
    case Ottemperata:
        return chkOttemperata->isChecked() ? AppointmentRecord::done : AppointmentRecord::notDone;
    default:
        return (field >= 0 && field < FieldCount && m_fields[field]) ? m_fields[field]->text() : QString();
    }
}

bool TfrmArchivio_Scadenze::doneTicked() const
{
    return chkOttemperata->isChecked();
}

// Walks through every field of the layout, so a field added there without a widget or a case in
// fieldText would go into the record as an empty text. The time text comes from the hidden label,
// so cmdSalvaClick has to refresh that label before calling this.
Record TfrmArchivio_Scadenze::currentRecord() const
{
    Record record(AppointmentRecord::layout());
    for (int k = 0; k < FieldCount; ++k)
        record.setText(k, Text::trimmed(fieldText(Field(k))));
    return record;
}

// ---- showing, closing, keys --------------------------------------------------

void TfrmArchivio_Scadenze::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window restored from the task bar is the same card, not a new one.
    if (event->spontaneous())
        return;
    // Every real showing starts from an empty card, so a record meant to be seen has to be loaded
    // after the window is shown, not before.
    emptyCard();
    m_hints->reset();
}

void TfrmArchivio_Scadenze::closeEvent(QCloseEvent *event)
{
    // Closing a working area leads back to the launcher, never out of the program.
    Navigation::show(Navigation::Screen::Launcher);
    // Accepted only after the launcher has been asked for. By default Qt ends a program when its
    // last visible window closes.
    event->accept();
}

bool TfrmArchivio_Scadenze::eventFilter(QObject *watched, QEvent *event)
{
    // The field is read-only, so its keys are interpreted here: two of them clear it, the movement
    // and modifier keys pass, and anything else, Enter included, opens the calendar.
    if (watched == m_fields[Data] && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            m_fields[Data]->clear();
            return true;
        // The modifiers are let through with Tab, since otherwise pressing Shift on the way to
        // Shift+Tab would already open the calendar.
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
            return false;
        default:
            impDataClick();
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn && (watched == txtOreApp || watched == txtMinutiApp)) {
        // A new choice starts from no selection; the text stays.
        auto *list = static_cast<QComboBox *>(watched);
        // The text is taken first because clearing the selection empties it. With no item
        // selected, choosing the value already shown counts as a change like any other choice.
        const QString text = list->currentText();
        list->setCurrentIndex(-1);
        list->setEditText(text);
    }
    // Only the five widgets on which the constructor installed this filter arrive here, so the
    // cast to QWidget holds.
    if (event->type() == QEvent::FocusOut && leavesForGood(event))
        leaveField(static_cast<QWidget *>(watched));
    return QWidget::eventFilter(watched, event);
}

// The rules a field applies when the focus leaves it.
void TfrmArchivio_Scadenze::leaveField(QWidget *field)
{
    // A notice left blank becomes "0", meaning no days of notice, and so passes the required check
    // when saving.
    if (field == m_fields[Avviso]) {
        if (Text::isBlank(m_fields[Avviso]->text()))
            m_fields[Avviso]->setText(QStringLiteral("0"));
    } else if (field == m_fields[Importo]) {
        leaveAmountField(m_fields[Importo]);
    } else if (field == txtOreApp || field == txtMinutiApp) {
        // Only a text that equals one of the list entries is kept: "09" stays, while "9" or a
        // stored text outside the list is blanked. The comparison ignores outer blanks but nothing
        // else.
        auto *list = static_cast<QComboBox *>(field);
        if (list->findText(Text::trimmed(list->currentText()), Qt::MatchExactly) < 0)
            list->setEditText(QString());
    }
}

// Takes blanks off both ends of the address while it is being typed or pasted, and keeps the caret
// beside the same character.
void TfrmArchivio_Scadenze::txtEmailChange()
{
    QLineEdit *email = m_fields[Email];
    const QString typed = email->text();
    const QString ruled = Text::trimmed(typed);
    // Leaving early when nothing changes matters, because setText would move the caret and clear
    // the undo history at each key.
    if (ruled == typed)
        return;
    // Counts the characters lost on the left, since only those shift the caret. The test for a
    // blank here has to agree with the one in Text::trimmed, or the caret would land in the wrong
    // place.
    int leading = 0;
    while (leading < typed.size() && typed.at(leading).unicode() <= 32)
        ++leading;
    // With two blanks before "ab" and the caret at 4, leading is 2 and the caret goes to 2, the
    // end of "ab". With "ab" and one blank after it, the caret at 3 is cut back to 2. A text of
    // blanks alone gives 0.
    const int caret = qBound(0, email->cursorPosition() - leading, int(ruled.size()));
    email->setText(ruled);
    email->setCursorPosition(caret);
}

// ---- archive operations ------------------------------------------------------

void TfrmArchivio_Scadenze::cmdNuovoClick()
{
    emptyCard();
}

void TfrmArchivio_Scadenze::cmdSalvaClick()
{
    // The command can run while the focus is still in the field being edited, so the rules for
    // leaving it are applied now, before anything is checked. For a widget without such rules
    // leaveField does nothing.
    if (QWidget *editing = focusWidget())
        leaveField(editing);

    // The order of the rows is the order in which the user is asked. The first blank field stops
    // the save, gets its message and then the focus, so one problem is shown at a time.
    const struct {
        Field field;
        const QString &message;
    } required[] = {{Data, msgDateRequired},
                    {Avviso, msgNoticeRequired},
                    {Causale, msgServicesRequired},
                    {Contatto, msgClientRequired},
                    {Cel, msgMobileRequired}};
    for (const auto &r : required) {
        if (Text::isBlank(m_fields[r.field]->text())) {
            Messages::warning(r.message, this);
            m_fields[r.field]->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // A blank amount is not an error: it becomes "0,00" before the check for unreadable amounts,
    // so it is not judged as one.
    if (Text::isBlank(m_fields[Importo]->text()))
        m_fields[Importo]->setText(QStringLiteral("0,00"));
    // Never saved as "0,00" behind the user's back.
    if (amountUnreadable(m_fields[Importo]->text())) {
        Messages::warning(unreadableAmountMessage, this);
        m_fields[Importo]->setFocus(Qt::OtherFocusReason);
        // The rejected amount stays visible but selected, so the next key replaces it.
        m_fields[Importo]->selectAll();
        return;
    }
    // Hour "09" and minute "30" become "09:30". This has to happen before currentRecord, which
    // takes the joined time from the label; otherwise the record would carry the time of the last
    // load or save.
    lblOra->setText(Text::trimmed(txtOreApp->currentText()) + QLatin1Char(':')
                    + Text::trimmed(txtMinutiApp->currentText()));

    // Remembered now because saving binds the card, after which it would no longer count as new
    // and the closing message would be the wrong one.
    const bool wasNew = m_position.isNew();
    // The search for a clash stands inside the block together with the save, so an archive error
    // in either step ends in the same message and the card stays on screen as it was typed.
    try {
        // The label follows as soon as the record is on disk, so a failing close
        // never makes the next save append the same appointment again.
        const Record card = currentRecord();
        // A slot already taken asks first; No writes nothing.
        if (const auto clash = AppointmentClashes::find(card, m_position.value()); clash
            && Messages::show(Messages::Kind::Confirmation, AppointmentClashes::question(*clash), this)
                != Messages::Answer::Yes)
            return;
        AppointmentArchive::save(card, m_position.value(), [this](qint64 position) { bind(position); });
    } catch (const AppointmentArchive::Error &) {
        Messages::error(AppointmentArchive::accessMessage(), this);
        return;
    }
    Messages::information(wasNew ? CardMessages::inserted : CardMessages::changesSaved, this);
}

// Turns the saved card on screen into a new one with the same client and services. Nothing is
// written to the archive here; the copy exists only on screen until it is saved.
void TfrmArchivio_Scadenze::cmdDuplicaClick()
{
    // A card that was never saved has nothing to be duplicated from, so it is refused and left
    // unchanged.
    if (m_position.isNew()) {
        Messages::warning(CardMessages::duplicateNeedsSave, this);
        return;
    }
    unbind();
    try {
        AppointmentArchive::check();
    } catch (const AppointmentArchive::Error &) {
        Messages::error(AppointmentArchive::accessMessage(), this);
        return;
    }
    // Date and time are what distinguishes the copy: the date becomes blank, so the save is
    // refused until one is chosen, and the lists go back to "00".
    resetTime();
    m_fields[Data]->clear();
    m_fields[Data]->setFocus(Qt::OtherFocusReason);
    Messages::information(CardMessages::duplicated, this);
}

// Shared by the four navigation buttons, which differ only in the move they pass. The archive
// decides what happens from the move and the current position, and this method carries the
// decision out.
void TfrmArchivio_Scadenze::browse(BrowseMove move)
{
    try {
        const AppointmentArchive::Browsed result = AppointmentArchive::browse(move, m_position.value());
        switch (result.decision.action) {
        // The card is left as it is, together with any edits in it.
        case BrowseDecision::Action::Nothing:
            break;
        case BrowseDecision::Action::Load:
            // The record is dereferenced without a test, so a Load decision must come with one.
            // The position to bind is the target of the decision, not the one the browsing started
            // from.
            loadRecord(*result.record, result.decision.target);
            break;
        case BrowseDecision::Action::EmptyArchive:
            // The tie to a record is dropped only when the decision asks for it. The fields are
            // not cleared in either case, so what was typed stays.
            if (result.decision.unbind)
                unbind();
            Messages::information(CardMessages::emptyArchive, this);
            break;
        }
    } catch (const AppointmentArchive::Error &) {
        Messages::error(AppointmentArchive::accessMessage(), this);
    }
}

void TfrmArchivio_Scadenze::cmdPrimoClick()
{
    browse(BrowseMove::First);
}
void TfrmArchivio_Scadenze::cmdIndietroClick()
{
    browse(BrowseMove::Previous);
}
void TfrmArchivio_Scadenze::cmdAvantiClick()
{
    browse(BrowseMove::Next);
}
void TfrmArchivio_Scadenze::cmdUltimoClick()
{
    browse(BrowseMove::Last);
}

// ---- companions ----------------------------------------------------------------

LoadAppointment TfrmArchivio_Scadenze::loader()
{
    // The callback captures this card, so it must not be called once the card is gone. Calling it
    // replaces whatever the card shows.
    return [this](const Record &appointment, qint64 position) { loadRecord(appointment, position); };
}

// Gives the printing windows a read-only view of the card. The functions read the widgets at the
// moment they are called, so changes that have not been saved are included.
ShownAppointment TfrmArchivio_Scadenze::shown() const
{
    return {[this](Field field) { return fieldText(field); }, [this] { return doneTicked(); }};
}

void TfrmArchivio_Scadenze::cmdTrovaClick()
{
    // What a companion receives decides what it can do here: the search and the three summaries
    // get loader() and can replace the card's content, preview and printing get shown() and can
    // only read it, and the export gets neither.
    Screen::runCompanion(new TfrmTrovaScadenze(this, loader()));
}

void TfrmArchivio_Scadenze::cmdAnteprimaClick()
{
    Screen::runCompanion(new TfrmStartup(this, shown()));
}

void TfrmArchivio_Scadenze::cmdStampaClick()
{
    Screen::runCompanion(new TfrmStampaScadenza(this, shown()));
}

void TfrmArchivio_Scadenze::cmdAssoltiClick()
{
    Screen::runCompanion(new TfrmAssolti(this, loader()));
}

void TfrmArchivio_Scadenze::cmdDaAssolvereClick()
{
    Screen::runCompanion(new TfrmConfermati(this, loader()));
}

void TfrmArchivio_Scadenze::cmdScadutiClick()
{
    Screen::runCompanion(new TfrmScaduti(this, loader()));
}

void TfrmArchivio_Scadenze::cmdEsportaClick()
{
    Screen::runCompanion(new TfrmExpScadenzario(this));
}

void TfrmArchivio_Scadenze::impDataClick()
{
    // Reached both from the picture button and from a key pressed in the date field. The chosen
    // date comes back as text and goes into the field unchanged.
    Screen::runCompanion(new TfrmCalendario(this, [this](const QString &date) { setDateText(date); }));
}

void TfrmArchivio_Scadenze::cmdGuidaClick()
{
    showHelp(this, helpTitle, helpText());
}

void TfrmArchivio_Scadenze::cmdEsciClick()
{
    close();
}

void TfrmArchivio_Scadenze::impContattoClick()
{
    // The chosen client fills five fields and leaves the rest of the card alone. The client's
    // position is ignored, because m_position refers to the appointment archive. Nothing is saved
    // until the user does so.
    Navigation::openClientSearch(
        this, Navigation::ClientSearchFor::AppointmentCard, [this](const Record &client, qint64) {
            const AppointmentRules::ClientContact contact = AppointmentRules::contactOf(client);
            m_fields[Contatto]->setText(contact.name);
            m_fields[Tel]->setText(contact.telephone);
            m_fields[Cel]->setText(contact.mobile);
            m_fields[Email]->setText(contact.email);
            // The payment method goes into Luogo, the field that this screen shows under the
            // payment caption.
            m_fields[Luogo]->setText(contact.payment);
        });
}

void TfrmArchivio_Scadenze::btnEmailClick()
{
    TMisc::Open(Shell::mailAddress(Text::trimmed(m_fields[Email]->text())));
}

// Opens the sending page with the number and a ready text as parameters. The text is made from
// what is on screen, so a date or time changed since the last save is the one the client reads.
void TfrmArchivio_Scadenze::btnWhatsAppClick()
{
    if (Text::isBlank(m_fields[Data]->text())) {
        Messages::warning(msgWhatsAppDate, this);
        m_fields[Data]->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (Text::isBlank(m_fields[Cel]->text())) {
        Messages::warning(msgWhatsAppMobile, this);
        m_fields[Cel]->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString text = AppointmentRules::confirmationText(Text::trimmed(txtOreApp->currentText()),
                                                            Text::trimmed(txtMinutiApp->currentText()),
                                                            Text::trimmed(m_fields[Data]->text()));
    TMisc::Open(Shell::webAddress(
        AppointmentRules::whatsAppSendPage,
        {{QStringLiteral("phone"), Text::trimmed(m_fields[Cel]->text())}, {QStringLiteral("text"), text}}));
}

QString TfrmArchivio_Scadenze::helpText()
{
    // These paragraphs describe the behaviour of the methods above, such as the question about a
    // slot already taken and what Duplica leaves out, so a change there usually needs a change
    // here too.
    const QString paragraphs[] = {
        QStringLiteral(
            "L'app Schedario Appuntamenti registra gli appuntamenti fissati con i clienti della sartoria. Dopo la "
            "registrazione, l'agenda elenca gli appuntamenti imminenti e l'intero archivio può essere esportato in "
            "ordine di data e ora."),
        QStringLiteral(
            "Per registrare un nuovo appuntamento premere Nuovo, compilare la scheda e premere Salva. Devono essere "
            "indicati almeno la data e l'ora, i giorni di preavviso, il nome del cliente, il numero di cellulare e i "
            "servizi richiesti. I dati del cliente possono essere importati dall'archivio anagrafico con il pulsante "
            "alla destra del nome. "
            "Se nella stessa data e alla stessa ora è già fissato un altro appuntamento non assolto, prima di salvare il "
            "programma indica il cliente e i servizi di quell'appuntamento e chiede se salvare comunque: rispondendo "
            "No si torna alla scheda e nulla viene salvato."),
        QStringLiteral(
            "Per ogni giorno si possono registrare quanti appuntamenti si desidera. Ogni scheda contiene la data e "
            "l'ora dell'appuntamento, i giorni di preavviso, il sarto, i servizi richiesti e i loro dettagli, il nome, "
            "il telefono, il cellulare e l'e-mail del cliente, la modalità di pagamento, l'importo e le note."),
        QStringLiteral(
            "Il pulsante Duplica riporta in una nuova scheda tutti i dati della scheda corrente tranne la data e l'ora: "
            "serve a registrare rapidamente gli appuntamenti che si ripetono."),
        QStringLiteral(
            "Il pulsante WhatsApp alla destra del numero di cellulare invia al cliente la conferma dell'appuntamento "
            "con il giorno e l'ora."),
        QStringLiteral(
            "Il pulsante Trova apre la ricerca delle schede in archivio, che permette di combinare più criteri "
            "contemporaneamente; l'elenco delle schede trovate può essere stampato. Mentre si scrivono i criteri, gli "
            "appuntamenti trovati compaiono e si aggiornano da soli sotto i campi, con il loro numero."),
        QStringLiteral(
            "All'apertura dell'agenda gli appuntamenti imminenti vengono annunciati da un messaggio e da un avviso "
            "sonoro."),
        QStringLiteral(
            "Quando un appuntamento è stato assolto, spuntare la casella Impegno assolto e premere Salva: da quel "
            "momento l'appuntamento non compare più tra quelli imminenti."),
        QStringLiteral(
            "Il pulsante Assolti elenca gli impegni assolti, il pulsante Da assolvere gli impegni ancora da assolvere, "
            "sia scaduti che non, e il pulsante Scaduti gli impegni scaduti e non assolti."),
        QStringLiteral(
            "Per ritrovare una scheda, aprire uno dei riepiloghi o la ricerca e fare doppio clic sulla voce in elenco: "
            "la scheda viene richiamata nello schedario."),
        QStringLiteral(
            "Con i pulsanti Anteprima e Stampa la scheda corrente può essere visualizzata in anteprima o stampata; "
            "il pulsante Esporta archivio esporta l'intero archivio degli appuntamenti in un file di Microsoft Excel."),
    };
    QString text;
    for (const QString &p : paragraphs) {
        // The separator goes in front of each paragraph except the first, when the text is still
        // empty, so the help neither starts nor ends with a blank gap.
        if (!text.isEmpty())
            text += Text::paragraphBreak;
        text += p;
    }
    return text;
}
