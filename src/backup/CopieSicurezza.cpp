/*
 * Lists the copies in the configured folder and lets the user make a new one, move the folder or
 * restore a chosen copy. The copy runs in the shared BackgroundBackup object: btnCopiaOraClick
 * starts it, and its finished signal brings control back to backupFinished, which unlocks the
 * buttons and rereads the list. The restore instead runs inside btnRipristinaClick, which waits
 * for its result. Rows carry the path of their copy as data, and the restore works from that path,
 * never from the text shown.
 */
#include "backup/CopieSicurezza.h"

#include "backup/BackgroundBackup.h"
#include "backup/Backup.h"
#include "backup/BackupSettings.h"
#include "platform/FileDialog.h"
#include "platform/Messages.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTreeWidget>

namespace {
// Totals taken from one manifest; a kind of file the manifest does not list stays at 0.
struct Counts {
    qint64 clients = 0;
    qint64 appointments = 0;
    qint64 services = 0;
    qint64 attachments = 0;
};

// Clients and appointments each sit in one file, so its record count is taken as it is; services
// are spread over several files and are added up; attachments are counted by file. With
// Clienti.pro at 120 records, two Servizi_Cliente_ files of 3 and 5 and two files in the
// attachments folder, the result is 120 clients, 8 services and 2 attachments.
Counts countsOf(const Backup::Manifest &m)
{
    Counts c;
    for (const Backup::FileEntry &f : m.files) {
        if (f.name == QLatin1String("Clienti.pro"))
            c.clients = f.records;
        else if (f.name == QLatin1String("Archivio_Appuntamenti.pro"))
            c.appointments = f.records;
        else if (f.name.startsWith(QLatin1String("Servizi_Cliente_")) && f.recordSize > 0)
            c.services += f.records;
        else if (f.name.startsWith(QLatin1String(Backup::attachmentsFolder) + QLatin1Char('/')))
            ++c.attachments;
    }
    return c;
}

// An invalid time gives an empty string, so callers that may have none test isValid() first.
QString when(const QDateTime &t)
{
    return t.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}
}

TfrmCopieSicurezza::TfrmCopieSicurezza(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCopieSicurezza"));
    Screen::setupCompanion(this, QSize(720, 540), caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);

    QLabel *lblTitolo = Screen::makeLabel(this, QStringLiteral("Copie di sicurezza dei dati"), QRect(20, 12, 680, 30));
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    lblTitolo->setFont(QFont(QStringLiteral("Arial"), 16, QFont::Bold));
    QLabel *lblSpiegazione = Screen::makeLabel(
        this,
        QStringLiteral("Ogni giorno, al primo accesso, Cucivo copia da solo gli archivi, i documenti allegati e la "
                       "password nella cartella qui sotto. Conviene sceglierne una su un altro disco, una chiavetta "
                       "o una cartella di rete: così un guasto del computer non porta via anche le copie."),
        QRect(20, 46, 680, 50), Qt::AlignLeft | Qt::AlignTop);
    lblSpiegazione->setObjectName(QStringLiteral("lblSpiegazione"));
    lblSpiegazione->setWordWrap(true);

    Screen::makeLabel(this, QStringLiteral("Cartella delle copie:"), QRect(20, 100, 300, 20));
    txtCartella = new QLineEdit(this);
    txtCartella->setObjectName(QStringLiteral("txtCartella"));
    txtCartella->setGeometry(20, 122, 540, 26);
    // Read-only, so the folder changes only through btnScegliClick and its write test.
    txtCartella->setReadOnly(true);
    txtCartella->setText(QDir::toNativeSeparators(BackupSettings::folder()));
    btnScegli = Screen::makeButton(this, QStringLiteral("btnScegli"), QStringLiteral("Scegli cartella..."),
                                   QRect(570, 121, 130, 28));

    btnCopiaOra = Screen::makeButton(this, QStringLiteral("btnCopiaOra"), QStringLiteral("Fai una copia adesso"),
                                     QRect(20, 160, 220, 32));
    lblStato = Screen::makeLabel(this, QString(), QRect(250, 156, 450, 40));
    lblStato->setObjectName(QStringLiteral("lblStato"));
    lblStato->setWordWrap(true);

    Screen::makeLabel(this, QStringLiteral("Copie nella cartella (la più recente in alto):"), QRect(20, 202, 500, 20));
    lstCopie = new QTreeWidget(this);
    lstCopie->setObjectName(QStringLiteral("lstCopie"));
    lstCopie->setGeometry(20, 224, 680, 246);
    lstCopie->setRootIsDecorated(false);
    lstCopie->setSelectionMode(QAbstractItemView::SingleSelection);
    lstCopie->setHeaderLabels({QStringLiteral("Data e ora"), QStringLiteral("Clienti"), QStringLiteral("Appuntamenti"),
                               QStringLiteral("Servizi"), QStringLiteral("Allegati"), QStringLiteral("Note")});
    lstCopie->header()->resizeSection(0, 160);
    for (int c = 1; c <= 4; ++c)
        lstCopie->header()->resizeSection(c, 95);

    btnRipristina = Screen::makeButton(this, QStringLiteral("btnRipristina"),
                                       QStringLiteral("Ripristina la copia scelta..."), QRect(20, 486, 260, 32));
    btnRipristina->setEnabled(false);
    btnChiudi = Screen::makeButton(this, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"),
                                   QRect(600, 486, 100, 32));

    connect(btnScegli, &QPushButton::clicked, this, &TfrmCopieSicurezza::btnScegliClick);
    connect(btnCopiaOra, &QPushButton::clicked, this, &TfrmCopieSicurezza::btnCopiaOraClick);
    connect(btnRipristina, &QPushButton::clicked, this, &TfrmCopieSicurezza::btnRipristinaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::accept);
    connect(lstCopie, &QTreeWidget::itemSelectionChanged, this, &TfrmCopieSicurezza::lstCopieSelectionChange);
    connect(lstCopie, &QTreeWidget::itemDoubleClicked, this, &TfrmCopieSicurezza::lstCopieDblClick);
    // The run may have been started elsewhere, as at login, so the screen listens to the shared
    // object and not just to its own button. With this dialog as receiver the connection ends when
    // the dialog is destroyed, even if the copy is still going on.
    connect(&BackgroundBackup::instance(), &BackgroundBackup::finished, this, &TfrmCopieSicurezza::backupFinished);

    const QDateTime last = BackupSettings::lastGoodBackup();
    lblStato->setText(last.isValid() ? QStringLiteral("Ultima copia riuscita: %1.").arg(when(last))
                                     : QStringLiteral("Non è ancora stata fatta nessuna copia."));
    // Comes after the text about the last copy, because a run in progress must replace that text;
    // without a run the label is left alone.
    showRunning(BackgroundBackup::instance().isRunning());
    fillList();
}

// Rebuilds the rows from the disk in the order listCopies gives them. Clearing also drops the
// selection, so after each refill the user has to choose a copy again.
void TfrmCopieSicurezza::fillList()
{
    lstCopie->clear();
    for (const Backup::CopyInfo &copy : Backup::listCopies(BackupSettings::folder())) {
        auto *item = new QTreeWidgetItem(lstCopie);
        item->setData(0, Qt::UserRole, copy.path);
        item->setText(0, when(copy.time));
        Backup::Manifest m;
        // A copy whose manifest cannot be read still gets its row, with the counts left blank and
        // not 0, so that it is not mistaken for a copy of empty archives.
        if (Backup::readManifest(copy.path, m)) {
            const Counts c = countsOf(m);
            item->setText(1, QString::number(c.clients));
            item->setText(2, QString::number(c.appointments));
            item->setText(3, QString::number(c.services));
            item->setText(4, QString::number(c.attachments));
            item->setText(5, copy.beforeRestore ? QStringLiteral("prima di un ripristino") : QString());
        } else {
            item->setText(5, QStringLiteral("illeggibile"));
        }
        for (int col = 1; col <= 4; ++col)
            item->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Called directly, so that the restore button matches the emptied selection without counting
    // on a signal from clear().
    lstCopieSelectionChange();
}

// Locks the new copy and the folder choice while a copy runs. With false it leaves the status text
// as it was: the caller writes the outcome.
void TfrmCopieSicurezza::showRunning(bool running)
{
    btnCopiaOra->setEnabled(!running);
    btnScegli->setEnabled(!running);
    if (running)
        lblStato->setText(QStringLiteral("Copia in corso: si può continuare a lavorare."));
    lstCopieSelectionChange();
}

// The restore needs both a chosen row and no copy in progress. The run is asked of
// BackgroundBackup itself, so after a copy the button comes back only if isRunning() is already
// false when finished arrives.
void TfrmCopieSicurezza::lstCopieSelectionChange()
{
    btnRipristina->setEnabled(!lstCopie->selectedItems().isEmpty() && !BackgroundBackup::instance().isRunning());
}

// A copy double-clicked is a copy chosen for the restore, asked for as with the button.
void TfrmCopieSicurezza::lstCopieDblClick(QTreeWidgetItem *item)
{
    // The button's state stands for both conditions of the restore, so a double click during a
    // copy does nothing.
    if (!item || !btnRipristina->isEnabled())
        return;
    // btnRipristinaClick reads the selection, so the clicked row has to become the selected one
    // first.
    lstCopie->setCurrentItem(item);
    btnRipristinaClick();
}

void TfrmCopieSicurezza::btnScegliClick()
{
    const QString chosen = FileDialog::getExistingDirectory(this, QStringLiteral(" Scegli la cartella delle copie"),
                                                            BackupSettings::folder());
    if (chosen.isEmpty())
        return;
    // A folder the copies cannot be written to is no place for them.
    QTemporaryFile probe(QDir(chosen).filePath(QStringLiteral(".cucivo-prova-XXXXXX")));
    // Opening the probe really creates a file under a unique name, which shows more than reading
    // the folder's permissions would. On failure the old folder stays in the settings.
    if (!QFileInfo(chosen).isDir() || !probe.open()) {
        Messages::error(QStringLiteral("Nella cartella «%1» non si può scrivere: scegliere un'altra cartella.")
                            .arg(QDir::toNativeSeparators(chosen)),
                        this);
        return;
    }
    // Closing does not delete the probe; its destructor does, when the method ends.
    probe.close();
    BackupSettings::setFolder(chosen);
    txtCartella->setText(QDir::toNativeSeparators(BackupSettings::folder()));
    fillList();
}

void TfrmCopieSicurezza::btnCopiaOraClick()
{
    // When no run could be started the screen stays as it is and m_ownRun is not set.
    if (!BackgroundBackup::instance().start())
        return;
    m_ownRun = true;
    showRunning(true);
}

// Reached at the end of any run while the dialog exists. If the login copy fails with this screen
// open, the label and the list change but no message box appears here, because m_ownRun is false
// and DailyBackup tells that failure itself.
void TfrmCopieSicurezza::backupFinished(bool ok, const QString &message)
{
    showRunning(false);
    lblStato->setText(ok ? QStringLiteral("Copia eseguita il %1.").arg(when(BackupSettings::lastGoodBackup()))
                         : QStringLiteral("L'ultima copia non è riuscita."));
    fillList();
    if (m_ownRun && !ok)
        Messages::error(message, this);
    // Cleared after every run, or a later failure of a run started elsewhere would be reported
    // here as well.
    m_ownRun = false;
}

// Nothing is touched until the user answers Yes; before that the method only reads manifests and
// counts.
void TfrmCopieSicurezza::btnRipristinaClick()
{
    const QList<QTreeWidgetItem *> selected = lstCopie->selectedItems();
    if (selected.isEmpty() || BackgroundBackup::instance().isRunning())
        return;
    const QString path = selected.first()->data(0, Qt::UserRole).toString();
    Backup::Manifest copy;
    // Read again and not taken from the row, since the folder may have changed after the list was
    // filled.
    if (!Backup::readManifest(path, copy)) {
        Messages::error(QStringLiteral("La copia scelta è illeggibile: non può essere ripristinata."), this);
        return;
    }
    // Both sides go through countsOf, so the figures are comparable: 130 clients today against 120
    // in the copy reads "Clienti: ora 130, nella copia 120".
    const Counts now = countsOf(Backup::presentState());
    const Counts then = countsOf(copy);
    auto line = [](const QString &what, qint64 a, qint64 b) {
        return QStringLiteral("%1: ora %2, nella copia %3\n").arg(what).arg(a).arg(b);
    };
    const QString text = QStringLiteral("Ripristinare i dati com'erano il %1?\n\n").arg(when(copy.created))
        + line(QStringLiteral("Clienti"), now.clients, then.clients)
        + line(QStringLiteral("Appuntamenti"), now.appointments, then.appointments)
        + line(QStringLiteral("Servizi forniti"), now.services, then.services)
        + line(QStringLiteral("Documenti allegati"), now.attachments, then.attachments)
        + QStringLiteral("\nQuanto è stato inserito o cambiato dopo quella data sparisce dagli archivi, ma prima del "
                         "ripristino Cucivo fa una copia dello stato attuale. La password di accesso torna quella "
                         "in uso alla data della copia. Chiudere Cucivo sulle altre postazioni prima di continuare.");
    if (Messages::show(Messages::Kind::Confirmation, text, this) != Messages::Answer::Yes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Backup::Result r = Backup::restore(path, BackupSettings::folder(), BackupSettings::isDefaultFolder());
    // Put back before the message box, which would otherwise open under the wait cursor.
    QApplication::restoreOverrideCursor();
    // Refilled after a failure too, because the restore may already have added its copy of the
    // present state.
    fillList();
    if (r.ok)
        Messages::information(r.message, this);
    else
        Messages::error(r.message, this);
}
