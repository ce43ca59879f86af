/*
 * Shows the client archive in a grid window and hands the grid's rows to the shared export
 * routine. One ClientExport::Table drives it all: the constructor takes the grid columns and the
 * file description from it, and each opening of the window reads the rows through it. The columns
 * are therefore in place before any rows arrive. The export takes its rows from the grid, not from
 * a second read of the archive.
 */
#include "clients/ExpClienti.h"

#include "common/Text.h"
#include "widgets/ExportGridView.h"
#include "widgets/Guida.h"
#include "widgets/HoverHints.h"
#include "widgets/Picture.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"

#include <QApplication>
#include <QLabel>
#include <QShowEvent>
#include <QSvgWidget>

namespace {
// The button belongs to its parent, which deletes it, so callers keep only a plain pointer. Both
// texts are read as Latin-1, and the resource is a picture name that Screen::picturePath turns
// into a path.
PictureButton *makePicture(QWidget *parent, const char *name, const char *resource, const QRect &geometry)
{
    auto *button = new PictureButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setPicture(Screen::picturePath(QLatin1String(resource)));
    return button;
}
} // namespace

QList<GridColumn> TfrmExpClienti::gridColumns(const ClientExport::Table &table)
{
    // The number column comes first and is read-only, so column i of the table sits at grid index
    // i + 1: a table of three columns gives a grid of four.
    QList<GridColumn> columns{{table.numberHeader, table.numberWidth, false}};
    for (const ClientExport::Column &c : table.columns)
        columns.append({c.header, c.gridWidth, c.editable});
    return columns;
}

QString TfrmExpClienti::helpText()
{
    const QStringList paragraphs{
        QStringLiteral("L'esportazione scrive i dati anagrafici di tutti i clienti in archivio in un foglio di lavoro "
                       "che può essere aperto con qualsiasi programma in grado di leggere i file in formato XLS."),
        QStringLiteral("Un clic sull'icona del foglio di calcolo, in alto nella finestra della griglia, crea subito il "
                       "file XLS; rispondendo sì alla domanda che segue, il file può essere aperto immediatamente."),
        QStringLiteral("A questo punto è sufficiente salvare il file con il nome desiderato."),
    };
    return paragraphs.join(Text::paragraphBreak);
}

TfrmExpClienti::TfrmExpClienti(QWidget *parent)
    : TfrmExpClienti(parent, ClientExport::table())
{
}

// The file description is built from the parameter, not from m_table, so it doesn't depend on the
// order in which the members are declared.
TfrmExpClienti::TfrmExpClienti(QWidget *parent, const ClientExport::Table &table)
    : QDialog(parent)
    , m_table(table)
    , m_file(ClientExport::fileDescription(table))
{
    setObjectName(QStringLiteral("frmExpClienti"));
    Screen::setupCompanion(this, QSize(862, 560), caption);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QDialog#frmExpClienti { background-color: #EEEDED; }"));

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("shpBarra"));
    bar->setGeometry(0, 0, 862, 60);
    bar->setAttribute(Qt::WA_StyledBackground, true);
    // The selector names this one widget, which keeps the white off the title and the buttons
    // placed inside it.
    bar->setStyleSheet(QStringLiteral("QWidget#shpBarra { background-color: white; }"));
    auto *title = new QSvgWidget(Screen::picturePath(QStringLiteral("ExpClienti_imgTitolo")), bar);
    title->setObjectName(QStringLiteral("imgTitolo"));
    title->setGeometry(12, 9, 440, 42);

    cmdEsporta = makePicture(bar, "cmdEsporta", "Clienti_cmdExcel", QRect(712, 10, 37, 39));
    cmdGuida = makePicture(bar, "cmdGuida", "Clienti_cmdGuida", QRect(759, 10, 37, 39));
    cmdEsci = makePicture(bar, "cmdEsci", "Clienti_cmdEsci", QRect(806, 10, 37, 39));
    ExportRoutine::addFormatChoice(cmdEsporta);

    grdRecords = new ExportGridView(this);
    grdRecords->setGeometry(8, 68, 846, 444);
    // Set once here; FormShow replaces only the rows, so a change to the table's columns needs a
    // new window.
    grdRecords->setColumns(gridColumns(m_table));

    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("shpInfo"));
    strip->setGeometry(0, 520, 862, 40);
    strip->setAttribute(Qt::WA_StyledBackground, true);
    strip->setStyleSheet(QStringLiteral("QWidget#shpInfo { background-color: #6A5ACD; }"));
    panInfo = new QLabel(strip);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    panInfo->setGeometry(12, 0, 838, 40);
    panInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panInfo->setFont(QFont(QStringLiteral("Tahoma"), 12));
    panInfo->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));

    m_hints = new HoverHints(panInfo, startText, this);
    m_hints->addHint(cmdEsporta, QStringLiteral("Esporta l'archivio in formato Microsoft Excel."));
    m_hints->addHint(cmdGuida, QStringLiteral("Visualizza la pagina della guida sensibile al contesto."));
    m_hints->addHint(cmdEsci, QStringLiteral("Esci da questo ambiente di lavoro."));
    // The casts give the list a single element type: without them the braces would mix dialog,
    // label and plain widget pointers, and the loop would not compile.
    for (QWidget *background :
         {static_cast<QWidget *>(this), bar, strip, static_cast<QWidget *>(panInfo), static_cast<QWidget *>(title)})
        m_hints->addBackground(background);
    for (QWidget *surface : grdRecords->hoverSurfaces())
        m_hints->addBackground(surface);

    connect(cmdEsporta, &PictureButton::clicked, this, &TfrmExpClienti::cmdEsportaClick);
    connect(cmdGuida, &PictureButton::clicked, this, &TfrmExpClienti::cmdGuidaClick);
    connect(cmdEsci, &PictureButton::clicked, this, &QDialog::reject);
}

void TfrmExpClienti::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Filling then would read the archive again over rows the user may be editing, so
    // only a show asked for by the program fills the grid.
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmExpClienti::FormShow()
{
    // Override cursors stack, so this call needs exactly one restore after the fill.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A failure stops the fill silently: the rows read before it stay, and the records
    // it kept from being read show as empty rows.
    grdRecords->setRows(ClientExport::fill(m_table).rows);
    QApplication::restoreOverrideCursor();
}

void TfrmExpClienti::cmdEsportaClick()
{
    // The rows are taken at the moment of the click, while m_file has been fixed since
    // construction.
    runExport(this, m_file, grdRecords->shownRows());
}

void TfrmExpClienti::cmdGuidaClick()
{
    showHelp(this, helpTitle, helpText());
}
