#include "clients/AllegaCartella.h"

#include "archive/ClientRecord.h"
#include "archive/DurableFile.h"
#include "common/AttachmentName.h"
#include "widgets/Picture.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"
#include "widgets/StoredTextInput.h"
#include "common/Text.h"
#include "platform/FileDialog.h"
#include "platform/Messages.h"
#include "archive/ProgramFolder.h"
#include "widgets/OpenURL.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

const QString TfrmAllegaCartella::folderName = QStringLiteral("Documenti_Allegati");

const QString TfrmAllegaCartella::overwriteQuestion =
    QStringLiteral("Attenzione: nella cartella dei documenti allegati è presente un file con lo stesso nome.")
    + Text::paragraphBreak.toString() + QStringLiteral("Si vuole sovrascrivere il file esistente?");
const QString TfrmAllegaCartella::folderFailureMessage =
    QStringLiteral("Attenzione: il sistema non permette di creare la cartella dei documenti allegati.")
    + Text::paragraphBreak.toString()
    + QStringLiteral("Il file non è stato allegato. Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");
const QString TfrmAllegaCartella::copyFailureMessage =
    QStringLiteral("Attenzione: il sistema non permette di copiare il file nella cartella dei documenti allegati.")
    + Text::paragraphBreak.toString()
    + QStringLiteral("Il file non è stato allegato. Accertarsi che il file sia leggibile e di possedere i privilegi di scrittura nella cartella di installazione del programma.");
const QString TfrmAllegaCartella::unusableNameMessage =
    QStringLiteral("Attenzione: il file scelto non può essere allegato perché il suo nome contiene il carattere \\.")
    + Text::paragraphBreak.toString() + QStringLiteral("Rinominare il file e sceglierlo di nuovo.");
const QString TfrmAllegaCartella::invalidStoredNameMessage =
    QStringLiteral("Attenzione: il file allegato non può essere aperto perché il suo nome non indica un file della cartella dei documenti allegati.")
    + Text::paragraphBreak.toString() + QStringLiteral("Premere Sfoglia... per allegare di nuovo il file.");

namespace {
QString numbered(const char *prefix, int index)
{
    return QLatin1String(prefix) + QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

// The name exactly as the card stores it and gives it back (best fit, cut to the
// field): the copy in the folder carries this name, so "Apri" always finds it.
QString storedAttachmentName(QStringView fileName)
{
    Record record(ClientRecord::layout());
    record.setText(ClientRecord::File01, fileName);
    return record.text(ClientRecord::File01);
}

int storedNameLength()
{
    return ClientRecord::layout().field(ClientRecord::File01).capacity;
}

// Whether the folder's entry is a plain file with exactly the chosen file's bytes.
bool holdsTheSameBytes(const QFileInfo &inFolder, const QString &chosen)
{
    if (!inFolder.isFile() || inFolder.isSymLink() || inFolder.size() != QFileInfo(chosen).size())
        return false;
    QFile a(inFolder.filePath());
    QFile b(chosen);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false;
    for (;;) {
        const QByteArray x = a.read(1 << 16);
        const QByteArray y = b.read(1 << 16);
        if (x != y)
            return false;
        if (x.isEmpty())
            return a.error() == QFileDevice::NoError && b.error() == QFileDevice::NoError;
    }
}

using Screen::makeButton;
} // namespace

QString TfrmAllegaCartella::attachmentsFolder()
{
    return ProgramFolder::filePath(folderName);
}

bool TfrmAllegaCartella::isBareAttachmentName(QStringView name)
{
    return AttachmentName::isBare(name);
}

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

TfrmAllegaCartella::TfrmAllegaCartella(QWidget *parent, const AttachmentValues &values, AttachmentsApplied apply)
    : TfrmAllegaCartella(parent)
{
    for (int i = 0; i < 3; ++i) {
        m_slots[i].txtFile->setText(Text::trimmed(values.files[i]));
        m_slots[i].txtDesc->setText(Text::trimmed(values.descriptions[i]));
    }
    m_apply = std::move(apply);
    if (m_apply)
        lblMemory->setText(QStringLiteral("clienti"));
}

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

    connect(slot.btnSfoglia, &QPushButton::clicked, this, [this, index] { btnSfogliaClick(index); });
    connect(slot.btnApri, &QPushButton::clicked, this, [this, index] { btnApriClick(index); });
    connect(slot.imgCancella, &PictureButton::clicked, this, [this, index] { imgCancellaClick(index); });
    connect(slot.txtFile, &QLineEdit::textChanged, this, [this, index] { txtFileChange(index); });
}

void TfrmAllegaCartella::txtFileChange(int slot)
{
    m_slots[slot].btnApri->setEnabled(!Text::isBlank(m_slots[slot].txtFile->text()));
}

void TfrmAllegaCartella::imgCancellaClick(int slot)
{
    m_slots[slot].txtFile->clear();
}

// Copied through a temporary file that replaces the destination only once complete,
// so a failed copy never leaves a damaged or missing file under a name clients use;
// never through a link in the folder or in the file's place.
bool TfrmAllegaCartella::copyIntoFolder(const QString &source, const QString &destination)
{
    const QFileInfo to(destination);
    return DurableFiles::copyInto(source, to.path(), to.fileName());
}

void TfrmAllegaCartella::btnSfogliaClick(int slot)
{
    const QString chosen = FileDialog::getOpenFileName(this, QStringLiteral("Selezionare il file da allegare:"),
                                                       QString(), QStringLiteral("Tutti i file (*)"));
    if (chosen.isEmpty())
        return;
    // Checked after the best fit, which can turn look-alikes such as "／" into "/".
    QString name = storedAttachmentName(QFileInfo(chosen).fileName());
    if (!isBareAttachmentName(name)) {
        Messages::warning(unusableNameMessage, this);
        return;
    }

    // Until the file is really in the folder the slot keeps its old name, so the card
    // never names an attachment that was not made.
    const QString folder = attachmentsFolder();
    if (!QDir().mkpath(folder)) {
        Messages::warning(folderFailureMessage, this);
        return;
    }
    if (name != QFileInfo(chosen).fileName()) {
        const QString fitted = name;
        // The stored name is not the file's own (the code page lacked some of its
        // characters, or it was too long): a file of that name in the folder is
        // another document, whatever it looks like, so it is never replaced. The
        // copy goes under the first free numbered name, or the name of a copy of
        // this very document already in the folder.
        for (int number = 2;; ++number) {
            const QFileInfo there(folder + QLatin1Char('/') + name);
            if (!there.exists() && !there.isSymLink()) {
                if (!copyIntoFolder(chosen, there.filePath())) {
                    Messages::warning(copyFailureMessage, this);
                    return;
                }
                break;
            }
            if (holdsTheSameBytes(there, chosen))
                break;
            name = AttachmentName::numbered(fitted, number, storedNameLength());
        }
        m_slots[slot].txtFile->setText(name);
        return;
    }
    const QString destination = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(destination) && !Messages::confirm(overwriteQuestion, this)) {
        // The name now stands for the file already in the folder.
        m_slots[slot].txtFile->setText(name);
        return;
    }
    if (!copyIntoFolder(chosen, destination)) {
        Messages::warning(copyFailureMessage, this);
        return;
    }
    m_slots[slot].txtFile->setText(name);
}

void TfrmAllegaCartella::btnApriClick(int slot)
{
    const QString name = Text::trimmed(m_slots[slot].txtFile->text());
    if (name.isEmpty())
        return;
    if (!isBareAttachmentName(name)) {
        Messages::warning(invalidStoredNameMessage, this);
        return;
    }
    TMisc::Open(QLatin1Char('"') + ProgramFolder::nativeFilePath(folderName + QLatin1Char('/') + name)
                + QLatin1Char('"'));
}

void TfrmAllegaCartella::btnApplicaClick()
{
    if (!m_apply)
        return;
    AttachmentValues values;
    for (int i = 0; i < 3; ++i) {
        values.files[i] = Text::trimmed(m_slots[i].txtFile->text());
        values.descriptions[i] = Text::trimmed(m_slots[i].txtDesc->text());
    }
    m_apply(values);
    done(QDialog::Accepted);
}

void TfrmAllegaCartella::btnAnnullaClick()
{
    done(QDialog::Rejected);
}
