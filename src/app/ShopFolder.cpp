/*
 * Puts the folder of the shop's data into use and asks the user for one when none is usable. At
 * window start settle() either accepts the program's own place, prepares the remembered folder, or
 * falls back to the dialog in choose(). The last two end in prepare(), which tests the folder,
 * switches ProgramFolder to it and sees that a password store is there. The folder in use is state
 * held by ProgramFolder and shared with the rest of the program.
 */
#include "app/ShopFolder.h"

#include "InstallSettings.h"
#include "access/PasswordStore.h"
#include "archive/DurableFile.h"
#include "archive/ProgramFolder.h"
#include "platform/FileDialog.h"
#include "platform/Messages.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

namespace {
// The template is read whole into memory, so its size is limited: 65536 bytes are still accepted,
// 65537 are refused.
constexpr qint64 largestTemplate = 64 * 1024;

// Copies the program's own password store file into the folder under the same name. False sends
// prepare() on to createIfMissing().
bool writeStoreFromTemplate(const QString &folder)
{
    QFile source(ProgramFolder::programFilePath(QString::fromUtf16(PasswordStore::fileName)));
    if (!source.open(QIODevice::ReadOnly) || source.size() > largestTemplate)
        return false;
    const QByteArray bytes = source.readAll();
    // readAll() gives an empty array on a failed read too, so neither case writes an empty store.
    if (bytes.isEmpty())
        return false;
    DurableFile store(folder + QLatin1Char('/') + QString::fromUtf16(PasswordStore::fileName));
    if (!store.open(QIODevice::WriteOnly))
        return false;
    if (store.write(bytes) != bytes.size()) {
        store.cancelWriting();
        return false;
    }
    return store.commit();
}
}

bool ShopFolder::prepare(const QString &chosen, QString *error, bool create)
{
    // A relative path is taken from the current directory and tidied: with /home/u current,
    // dati/../bottega becomes /home/u/bottega.
    const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(chosen));
    const QFileInfo info(folder);
    if (!info.exists() && !create) {
        *error = QStringLiteral("La cartella della bottega %1 non si trova: se è una cartella di rete, "
                                "controllare che sia collegata.")
                     .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    if (!info.exists() && !QDir().mkpath(folder)) {
        *error = QStringLiteral("La cartella %1 non si può creare.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // Asked afresh after mkpath(), because QFileInfo keeps what it found earlier and info may
    // still say that the folder does not exist.
    const QFileInfo made(folder);
    if (!made.isDir()) {
        *error = QStringLiteral("%1 non è una cartella.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    if (!made.isWritable()) {
        *error = QStringLiteral("Nella cartella %1 non si può scrivere.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // No failure above has touched the folder in use. It is kept for the way back, since the
    // switch must come before PasswordStore is asked for its path, which it is not told.
    const QString previous = ProgramFolder::path();
    ProgramFolder::useShopFolder(folder);
    const QFileInfo store(PasswordStore::filePath());
    // An existing store is left alone. exists() is false for a link whose target is gone, so
    // isSymLink() is asked too and no first-access store is made over such a link.
    if (!store.exists() && !store.isSymLink() && !writeStoreFromTemplate(folder)) {
        try {
            PasswordStore::createIfMissing(QString::fromUtf8(InstallSettings::firstAccessPassword));
        } catch (const std::exception &) {
            ProgramFolder::useShopFolder(previous);
            *error = QStringLiteral("Nella cartella %1 non si può scrivere la password di primo accesso.")
                         .arg(QDir::toNativeSeparators(folder));
            return false;
        }
    }
    return true;
}

bool ShopFolder::settle(QWidget *parent)
{
    switch (ProgramFolder::place()) {
    case ProgramFolder::Place::ProgramFolder:
        return true;
    case ProgramFolder::Place::Chosen: {
        QString error;
        if (prepare(ProgramFolder::chosenFolder(), &error, false))
            return true;
        // A shared folder not mounted yet, a folder removed: say so and let the user choose.
        Messages::warning(error, parent);
        // The same folder is proposed again, so the user can connect it and retry, or pick
        // another.
        return !choose(ProgramFolder::chosenFolder(), parent).isEmpty();
    }
    case ProgramFolder::Place::NotChosen:
        return !choose(ProgramFolder::defaultShopFolder(), parent).isEmpty();
    }
    return false;
}

QString ShopFolder::choose(const QString &proposed, QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("frmCartellaBottega"));
    Screen::setupCompanion(&dialog, QSize(560, 230), QStringLiteral(" Cartella della bottega"));
    Screen::makeLabel(&dialog,
                      QStringLiteral("Scegliere la cartella dove Cucivo tiene i dati della bottega: archivi, "
                                     "documenti allegati, password ed esportazioni. Per lavorare da più "
                                     "computer sugli stessi dati scegliere una cartella condivisa in rete."),
                      QRect(20, 14, 520, 80), Qt::AlignLeft | Qt::AlignTop)
        ->setWordWrap(true);
    auto *txtCartella = new QLineEdit(QDir::toNativeSeparators(proposed), &dialog);
    txtCartella->setObjectName(QStringLiteral("txtCartella"));
    txtCartella->setGeometry(20, 104, 410, 28);
    QPushButton *cmdScegli = Screen::makeButton(&dialog, QStringLiteral("cmdScegli"), QStringLiteral("Scegli..."),
                                                QRect(440, 102, 100, 32));
    QPushButton *cmdUsa = Screen::makeButton(&dialog, QStringLiteral("cmdUsa"), QStringLiteral("Usa questa cartella"),
                                             QRect(250, 180, 180, 32));
    QPushButton *cmdEsci = Screen::makeButton(&dialog, QStringLiteral("cmdEsci"), QStringLiteral("Esci"),
                                              QRect(440, 180, 100, 32));
    // Filled only when the use button succeeds, so leaving the dialog in another way returns an
    // empty string.
    QString prepared;
    QObject::connect(cmdScegli, &QPushButton::clicked, &dialog, [&] {
        const QString folder = FileDialog::getExistingDirectory(&dialog, QStringLiteral("Cartella della bottega"),
                                                                txtCartella->text());
        if (!folder.isEmpty())
            txtCartella->setText(QDir::toNativeSeparators(folder));
    });
    QObject::connect(cmdUsa, &QPushButton::clicked, &dialog, [&] {
        const QString folder = QDir::fromNativeSeparators(txtCartella->text().trimmed());
        QString error;
        if (folder.isEmpty()) {
            Messages::warning(QStringLiteral("Indicare una cartella."), &dialog);
            return;
        }
        // Here create keeps its default of true, so a missing folder is made. On failure the
        // dialog stays open.
        if (!prepare(folder, &error)) {
            Messages::warning(error, &dialog);
            return;
        }
        // Stores the folder prepare() put in use, not the typed text, which may be relative. A
        // failed save only warns, because this run can go on.
        if (!ProgramFolder::setChosenFolder(ProgramFolder::path()))
            Messages::warning(QStringLiteral("La scelta non si è potuta salvare nelle impostazioni: "
                                             "al prossimo avvio sarà chiesta di nuovo."),
                              &dialog);
        prepared = ProgramFolder::path();
        dialog.accept();
    });
    QObject::connect(cmdEsci, &QPushButton::clicked, &dialog, &QDialog::reject);
    dialog.exec();
    return prepared;
}
