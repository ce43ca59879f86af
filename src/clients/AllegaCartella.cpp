/*
 * Edits the three attachments of a card, each a stored file name and a description. Choosing a
 * file copies the document into the attachments at once through ClientAttachments::Documents, and
 * only then is its name written in the slot. The names and descriptions reach the caller later,
 * all together, when btnApplicaClick calls the callback given to the constructor. Each slot's
 * buttons share the same handlers, told apart by an index from 0 to 2.
 */
#include "clients/AllegaCartella.h"

#include "clients/ClientAttachments.h"
#include "widgets/Picture.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"
#include "widgets/StoredTextInput.h"
#include "common/Text.h"
#include "platform/FileDialog.h"
#include "platform/Messages.h"
#include "widgets/OpenURL.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

const QString TfrmAllegaCartella::folderName = ClientAttachments::folderName.toString();

const QString TfrmAllegaCartella::overwriteQuestion =
    QStringLiteral("Attenzione: nella cartella dei documenti allegati è presente un file con lo stesso nome.")
    + Text::paragraphBreak.toString() + QStringLiteral("Si vuole sovrascrivere il file esistente?");
const QString TfrmAllegaCartella::folderFailureMessage =
    QStringLiteral("Attenzione: il sistema non permette di creare la cartella dei documenti allegati.")
    + Text::paragraphBreak.toString()
    + QStringLiteral(
        "Il file non è stato allegato. Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");
const QString TfrmAllegaCartella::copyFailureMessage =
    QStringLiteral("Attenzione: il sistema non permette di copiare il file nella cartella dei documenti allegati.")
    + Text::paragraphBreak.toString()
    + QStringLiteral(
        "Il file non è stato allegato. Accertarsi che il file sia leggibile e di possedere i privilegi di scrittura nella cartella di installazione del programma.");
const QString TfrmAllegaCartella::unusableNameMessage =
    QStringLiteral("Attenzione: il file scelto non può essere allegato perché il suo nome contiene il carattere \\.")
    + Text::paragraphBreak.toString() + QStringLiteral("Rinominare il file e sceglierlo di nuovo.");
const QString TfrmAllegaCartella::invalidStoredNameMessage =
    QStringLiteral(
        "Attenzione: il file allegato non può essere aperto perché il suo nome non indica un file della cartella dei documenti allegati.")
    + Text::paragraphBreak.toString() + QStringLiteral("Premere Sfoglia... per allegare di nuovo il file.");
const QString TfrmAllegaCartella::missingDocumentMessage =
    QStringLiteral("Attenzione: il file allegato non è presente tra i documenti allegati dell'archivio.")
    + Text::paragraphBreak.toString() + QStringLiteral("Premere Sfoglia... per allegare di nuovo il file.");
const QString TfrmAllegaCartella::noCopyMessage =
    QStringLiteral("Attenzione: il sistema non permette di salvare la copia temporanea del file allegato da aprire.")
    + Text::paragraphBreak.toString()
    + QStringLiteral("Accertarsi che la cartella dei file temporanei abbia spazio libero e privilegi di scrittura.");

namespace {
// Turns the index counted from 0 into a two-digit number counted from 1: "txtFile" with index 0
// gives txtFile01, with index 2 txtFile03.
QString numbered(const char *prefix, int index)
{
    return QLatin1String(prefix) + QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

using Screen::makeButton;
} // namespace

QString TfrmAllegaCartella::attachmentsFolder()
{
    return ClientAttachments::folder();
}

bool TfrmAllegaCartella::isBareAttachmentName(QStringView name)
{
    return ClientAttachments::isBareName(name);
}

// Builds the empty screen. Used alone it leaves m_apply unset, and btnApplicaClick then does
// nothing.
TfrmAllegaCartella::TfrmAllegaCartella(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAllegaCartella"));
    Screen::setupCompanion(this, QSize(634, 534), QStringLiteral(" Allega file"));
    Screen::setGradient(this, Screen::steelBlue, Qt::white);

    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("bkgArea"));
    area->setGeometry(10, 10, 614, 514);
    area->setAttribute(Qt::WA_StyledBackground, true);
    area->setStyleSheet(QStringLiteral("QWidget#bkgArea { background-color: white; border-radius: 6px; }"));

    auto *header = new Picture(Screen::picturePath(QStringLiteral("AllegaCartella_imgIntestazione")), area);
    header->setObjectName(QStringLiteral("imgIntestazione"));
    header->setGeometry(18, 8, 577, 92);

    // The panels start at 104, 223 and 342. Each is 113 high, which leaves 6 pixels between them
    // and ends the last at 455, above the buttons at 466; a change to either number has to keep
    // that room.
    for (int i = 0; i < 3; ++i)
        buildSlot(area, i, 104 + i * 119);

    btnAnnulla = makeButton(area, QStringLiteral("btnAnnulla"), QStringLiteral("Annulla"), QRect(18, 466, 150, 36));
    btnApplica = makeButton(area, QStringLiteral("btnApplica"), QStringLiteral("Applica e chiudi"),
                            QRect(445, 466, 150, 36));

    lblMemory = new QLabel(this);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->hide();

    connect(btnApplica, &QPushButton::clicked, this, &TfrmAllegaCartella::btnApplicaClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmAllegaCartella::btnAnnullaClick);
}

// The delegated constructor runs first, so the fields and their connections exist before the
// values are written.
TfrmAllegaCartella::TfrmAllegaCartella(QWidget *parent, const AttachmentValues &values, AttachmentsApplied apply)
    : TfrmAllegaCartella(parent)
{
    for (int i = 0; i < 3; ++i) {
        // Writing the name fires textChanged, and txtFileChange then enables Apri for a slot that
        // already has a file.
        m_slots[i].txtFile->setText(Text::trimmed(values.files[i]));
        m_slots[i].txtDesc->setText(Text::trimmed(values.descriptions[i]));
    }
    m_apply = std::move(apply);
    // Tests the member and not the parameter, which has just been moved from.
    if (m_apply)
        lblMemory->setText(QStringLiteral("clienti"));
}

// Creates one slot's widgets, stores in m_slots those the handlers need and wires them to the
// handlers with the slot's index.
void TfrmAllegaCartella::buildSlot(QWidget *area, int index, int top)
{
    auto *panel = new QWidget(area);
    panel->setObjectName(numbered("panAllegato", index));
    panel->setGeometry(18, top, 577, 113);
    Screen::setGradient(panel, QColor(0xA8, 0xCA, 0xE5), Qt::white);

    const QString ordinal = QString::number(index + 1) + QStringLiteral("°");
    const QFont labelFont = Screen::font(9);

    auto *nameLabel = new QLabel(QStringLiteral("Nome ") + ordinal + QStringLiteral(" file allegato:"), panel);
    nameLabel->setFont(labelFont);
    nameLabel->setGeometry(10, 6, 338, 18);

    Slot &slot = m_slots[index];
    slot.txtFile = new QLineEdit(panel);
    slot.txtFile->setObjectName(numbered("txtFile", index));
    slot.txtFile->setGeometry(10, 24, 338, 22);
    // The user cannot type a name; it changes only through the code, after a choice or with
    // imgCancella. setText() and clear() still emit textChanged on a read-only field.
    slot.txtFile->setReadOnly(true);
    slot.txtFile->setFont(Screen::font(9, true));
    slot.txtFile->setStyleSheet(QStringLiteral("QLineEdit { color: #808080; }"));

    slot.imgCancella = new PictureButton(panel);
    slot.imgCancella->setObjectName(numbered("imgCancella", index));
    slot.imgCancella->setGeometry(352, 24, 22, 22);
    slot.imgCancella->setPicture(Screen::picturePath(QStringLiteral("AllegaCartella_imgCancella")));
    slot.imgCancella->setToolTip(QStringLiteral("Elimina il file allegato dalla scheda"));

    slot.btnSfoglia = makeButton(panel, numbered("btnSfoglia", index), QStringLiteral("Sfoglia..."),
                                 QRect(384, 21, 92, 28));
    slot.btnApri = makeButton(panel, numbered("btnApri", index), QStringLiteral("Apri"), QRect(482, 21, 80, 28));
    // A new field is empty and sends no textChanged, so the starting state has to be set by hand.
    slot.btnApri->setEnabled(false);

    auto *descLabel = new QLabel(QStringLiteral("Descrizione ") + ordinal + QStringLiteral(" file allegato:"), panel);
    descLabel->setFont(labelFont);
    descLabel->setGeometry(10, 58, 552, 18);

    slot.txtDesc = new QLineEdit(panel);
    slot.txtDesc->setObjectName(numbered("txtDesc", index));
    slot.txtDesc->setGeometry(10, 78, 552, 22);
    slot.txtDesc->setFont(Screen::font(12, true));
    slot.txtDesc->setMaxLength(32767);
    StoredTextInput::install(slot.txtFile);
    StoredTextInput::install(slot.txtDesc);

    // The index is captured by value: index is gone once buildSlot returns, while the handlers go
    // on being called.
    connect(slot.btnSfoglia, &QPushButton::clicked, this, [this, index] { btnSfogliaClick(index); });
    connect(slot.btnApri, &QPushButton::clicked, this, [this, index] { btnApriClick(index); });
    connect(slot.imgCancella, &PictureButton::clicked, this, [this, index] { imgCancellaClick(index); });
    connect(slot.txtFile, &QLineEdit::textChanged, this, [this, index] { txtFileChange(index); });
}

// The single place that follows the name, whether it was loaded, chosen or cleared. A name made
// only of blanks counts as no file.
void TfrmAllegaCartella::txtFileChange(int slot)
{
    m_slots[slot].btnApri->setEnabled(!Text::isBlank(m_slots[slot].txtFile->text()));
}

// Empties only the name, which also disables Apri through txtFileChange. The description stays,
// and the stored document is not touched.
void TfrmAllegaCartella::imgCancellaClick(int slot)
{
    m_slots[slot].txtFile->clear();
}

// Takes the chosen file through the name check, the folder, a possible question about overwriting
// and the copy. Each way out before the copy succeeds leaves the slot as it was, except a refused
// overwrite, which selects the document already there.
void TfrmAllegaCartella::btnSfogliaClick(int slot)
{
    const QString chosen = FileDialog::getOpenFileName(this, QStringLiteral("Selezionare il file da allegare:"),
                                                       QString(), QStringLiteral("Tutti i file (*)"));
    if (chosen.isEmpty())
        return;
    // Checked after the best fit, which can turn look-alikes such as "／" into "/".
    const QString name = ClientAttachments::storedName(QFileInfo(chosen).fileName());
    if (!isBareAttachmentName(name)) {
        Messages::warning(unusableNameMessage, this);
        return;
    }

    // Until the file is really kept the slot keeps its old name, so the card never
    // names an attachment that was not made.
    try {
        // Created inside the try, so that an ArchiveError thrown while it is made is told to the
        // user like one thrown by its calls.
        ClientAttachments::Documents documents;
        if (!documents.makeFolder()) {
            Messages::warning(folderFailureMessage, this);
            return;
        }
        // The stored name differs from the file's own, so a document already under that name may
        // come from a quite different file. The copy therefore goes under a free name without
        // asking about overwriting.
        if (name != QFileInfo(chosen).fileName()) {
            const std::optional<QString> copied = documents.copyUnderFreeName(chosen, name);
            if (!copied) {
                Messages::warning(copyFailureMessage, this);
                return;
            }
            // The name really used, which may not be the one asked for.
            m_slots[slot].txtFile->setText(*copied);
            return;
        }
        // The question is asked only when the name is taken; a free name goes straight to the
        // copy.
        if (documents.exists(name) && !Messages::confirm(overwriteQuestion, this)) {
            // The name now stands for the document already kept.
            m_slots[slot].txtFile->setText(name);
            return;
        }
        if (!documents.copyInto(chosen, name)) {
            Messages::warning(copyFailureMessage, this);
            return;
        }
        m_slots[slot].txtFile->setText(name);
    } catch (const ArchiveError &e) {
        // The server is the documents' archive: out of reach, it is the access message.
        const bool unreachable = e.kind() == ArchiveError::Open || e.kind() == ArchiveError::Lock;
        // Only a failure to open or lock counts as the archive being out of reach; other kinds are
        // told as a failed copy.
        Messages::warning(unreachable ? accessErrorMessage() : copyFailureMessage, this);
    }
}

// Gets the document ready through Documents, then opens it or explains why it cannot.
void TfrmAllegaCartella::btnApriClick(int slot)
{
    const QString name = Text::trimmed(m_slots[slot].txtFile->text());
    if (name.isEmpty())
        return;
    // The name may come from the values given to the constructor, which did not pass the check in
    // btnSfogliaClick, so it is checked here before a document is looked up.
    if (!isBareAttachmentName(name)) {
        Messages::warning(invalidStoredNameMessage, this);
        return;
    }
    // Declared outside the try because the switch needs it after Documents has been destroyed.
    ClientAttachments::Openable document;
    try {
        ClientAttachments::Documents documents;
        document = documents.toOpen(name);
    } catch (const ArchiveError &) {
        Messages::warning(accessErrorMessage(), this);
        return;
    }
    switch (document.outcome) {
    // The path is used only for this outcome; the other two end in a message.
    case ClientAttachments::Openable::Ready:
        TMisc::Open(QLatin1Char('"') + document.path + QLatin1Char('"'));
        break;
    case ClientAttachments::Openable::Missing:
        Messages::warning(missingDocumentMessage, this);
        break;
    case ClientAttachments::Openable::NoCopy:
        Messages::warning(noCopyMessage, this);
        break;
    }
}

// Collects the three slots and hands them over in one call. Without a callback the dialog stays
// open.
void TfrmAllegaCartella::btnApplicaClick()
{
    if (!m_apply)
        return;
    AttachmentValues values;
    for (int i = 0; i < 3; ++i) {
        // Trimmed as on loading, so a description typed as "  contratto " is handed over as
        // "contratto", and one made only of blanks as empty.
        values.files[i] = Text::trimmed(m_slots[i].txtFile->text());
        values.descriptions[i] = Text::trimmed(m_slots[i].txtDesc->text());
    }
    // Called before done(), so the caller has the values by the time the dialog reports Accepted.
    m_apply(values);
    done(QDialog::Accepted);
}

// Closes without calling m_apply, so the caller keeps the names and descriptions it had.
void TfrmAllegaCartella::btnAnnullaClick()
{
    done(QDialog::Rejected);
}
