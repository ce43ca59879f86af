#pragma once
#include <QDialog>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class PictureButton;

// A card's six attachment values: the file name and the description of each slot.
struct AttachmentValues {
    std::array<QString, 3> files;
    std::array<QString, 3> descriptions;
};
using AttachmentsApplied = std::function<void(const AttachmentValues &)>;

// The three attachments of the card on the client card: each slot names a document
// of the shop (a file of the shared folder Documenti_Allegati, or with the PostgreSQL
// engine a document on the server, which "Apri" opens from a private temporary copy)
// and carries a description. Created by the card
// with itself as owner and given the six values; "Applica e chiudi" hands them, trimmed,
// to `apply`, which writes them into the card. Without `apply` it does nothing.
// A file is copied under the name the card stores; when that is not the file's own
// name (characters the code page lacks, a name too long for the field), a file of
// that name in the folder is another document: it is never replaced, and the copy
// takes a numbered name of its own ("prova (2).txt").
class TfrmAllegaCartella : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAllegaCartella(QWidget *parent = nullptr);
    TfrmAllegaCartella(QWidget *parent, const AttachmentValues &values, AttachmentsApplied apply);

    static const QString folderName; // "Documenti_Allegati"
    // The attachments folder in the program folder.
    static QString attachmentsFolder();
    // A stored name is only ever a bare file name inside the attachments folder: not
    // empty, no folder separator of any system, not "." or "..".
    static bool isBareAttachmentName(QStringView name);

    static const QString overwriteQuestion;
    static const QString folderFailureMessage;
    static const QString copyFailureMessage;
    static const QString unusableNameMessage;
    static const QString invalidStoredNameMessage;
    // The server engine: the document is not on the server, or its copy for the
    // desktop cannot be written.
    static const QString missingDocumentMessage;
    static const QString noCopyMessage;

private slots:
    void btnSfogliaClick(int slot);
    void btnApriClick(int slot);
    void imgCancellaClick(int slot);
    void txtFileChange(int slot);
    void btnApplicaClick();
    void btnAnnullaClick();

private:
    struct Slot {
        QLineEdit *txtFile = nullptr;
        PictureButton *imgCancella = nullptr;
        QPushButton *btnSfoglia = nullptr;
        QPushButton *btnApri = nullptr;
        QLineEdit *txtDesc = nullptr;
    };
    void buildSlot(QWidget *area, int index, int top);

    Slot m_slots[3];
    AttachmentsApplied m_apply;
    QLabel *lblMemory = nullptr; // mirrors the caller: "clienti" when the values go back to a card
    QPushButton *btnAnnulla = nullptr;
    QPushButton *btnApplica = nullptr;
};
