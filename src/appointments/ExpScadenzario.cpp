/*
 * Shows the appointment archive in a grid and exports the rows the grid holds. The constructor
 * builds the header strip, the hint bar and the columns, but loads no records; these are read when
 * the program shows the window. Headers, rows and export description are all requested from
 * AppointmentExports with the same value, Export::Archive, and must stay on the same one to match
 * each other. The export command takes its rows from the grid and does not read the archive again.
 */
#include "appointments/ExpScadenzario.h"

#include "appointments/AppointmentExports.h"
#include "common/Text.h"
#include "widgets/ExportGridView.h"
#include "widgets/Guida.h"
#include "widgets/Picture.h"
#include "widgets/HoverHints.h"
#include "widgets/ItalianFormats.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"

#include <QFrame>
#include <QLabel>
#include <QShowEvent>

namespace {
// "N.", then the export's table.
QList<GridColumn> gridColumns()
{
    // The number column is added here because it is not among the export's own columns. It is 60
    // wide and not editable.
    QList<GridColumn> columns{{QStringLiteral("N."), 60, false}};
    for (const AppointmentExports::Column &column : AppointmentExports::columns(AppointmentExports::Export::Archive))
        columns.append({column.header, column.screenWidth, column.editable});
    return columns;
}
} // namespace

TfrmExpScadenzario::TfrmExpScadenzario(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExpScadenzario"));
    Screen::applyFormats();
    Screen::setupCompanion(this, QSize(862, 560), caption);
    setStyleSheet(QStringLiteral("QDialog#frmExpScadenzario { background-color: #EEEDED; }"));

    QFrame *shpStriscia = Screen::styledFrame(this, QStringLiteral("shpStriscia"), QRect(0, 0, 862, 60),
                                              QStringLiteral("white"));
    auto *imgLogo = new Picture(Screen::picturePath(QStringLiteral("Cucivo_logo")), shpStriscia);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(10, 8, 180, 44);
    auto *imgMano = new Picture(Screen::picturePath(QStringLiteral("Scadenze_imgMano")), shpStriscia);
    imgMano->setObjectName(QStringLiteral("imgMano"));
    imgMano->setGeometry(660, 12, 40, 36);

    panInfo = new QLabel(this);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    panInfo->setGeometry(0, 532, 862, 28);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(12);
    panInfo->setFont(tahoma);
    panInfo->setIndent(10);
    panInfo->setStyleSheet(QStringLiteral("QLabel#panInfo { background-color: #6A5ACD; color: white; }"));
    // The hint bar displays startText as its resting message. The surfaces registered as
    // backgrounds are the areas around the buttons, while each button gets its own hint in the
    // loop below.
    m_hints = new HoverHints(panInfo, startText, this);
    m_hints->addBackground(this);
    m_hints->addBackground(shpStriscia);
    m_hints->addBackground(imgLogo);
    m_hints->addBackground(imgMano);

    // One entry per button: object name, picture, hint and the slot its click runs. A new command
    // needs only a new entry, provided the strip still has room for it.
    const struct {
        const char *name;
        const char *picture;
        const char *hint;
        void (TfrmExpScadenzario::*slot)();
    } commands[] = {
        {"cmdEsporta", "Clienti_cmdExcel", "Esporta l'archivio in formato Microsoft Excel.",
         &TfrmExpScadenzario::cmdEsportaClick},
        {"cmdGuida", "Clienti_cmdGuida", "Visualizza la pagina della guida sensibile al contesto.",
         &TfrmExpScadenzario::cmdGuidaClick},
        {"cmdEsci", "Clienti_cmdEsci", "Esci da questo ambiente di lavoro.", &TfrmExpScadenzario::cmdEsciClick},
    };
    // Each button is 37 wide and the step is 47, leaving gaps of 10. The three buttons start at
    // 712, 759 and 806, and the last ends at 843, inside the strip's 862.
    int x = 712;
    for (const auto &c : commands) {
        auto *button = new PictureButton(shpStriscia);
        button->setObjectName(QLatin1String(c.name));
        button->setGeometry(x, 10, 37, 39);
        button->setPicture(Screen::picturePath(QLatin1String(c.picture)));
        m_hints->addHint(button, QString::fromUtf8(c.hint));
        connect(button, &PictureButton::clicked, this, c.slot);
        // Only the export button gets the format choice; it is recognised by its slot, so the
        // order of the table does not matter.
        if (c.slot == &TfrmExpScadenzario::cmdEsportaClick)
            ExportRoutine::addFormatChoice(button);
        x += 47;
    }

    grdRecords = new ExportGridView(this);
    grdRecords->setGeometry(10, 68, 842, 456);
    grdRecords->setColumns(gridColumns());
    // The grid is made of several widgets that receive the mouse separately, so each one is
    // registered as a background.
    for (QWidget *surface : grdRecords->hoverSurfaces())
        m_hints->addBackground(surface);
    m_hints->addBackground(panInfo);
}

void TfrmExpScadenzario::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Skipping them avoids reading the whole archive again and keeps the current rows; a
    // show made by the program does reload them.
    if (event->spontaneous())
        return;
    fillGrid();
}

// Replaces all the grid's rows. The window offers no choice of period, so both dates are passed
// null.
void TfrmExpScadenzario::fillGrid()
{
    // The rows keep the shown fields' stored bytes; a cell is decoded when shown.
    grdRecords->setRows(AppointmentExports::rows(AppointmentExports::Export::Archive, QDate(), QDate()));
}

void TfrmExpScadenzario::cmdEsportaClick()
{
    // The rows come from the grid as last filled, so records changed since the window was shown
    // appear only after it is shown again.
    runExport(this, AppointmentExports::description(AppointmentExports::Export::Archive), grdRecords->shownRows());
}

void TfrmExpScadenzario::cmdGuidaClick()
{
    showHelp(this, helpTitle, helpText());
}

void TfrmExpScadenzario::cmdEsciClick()
{
    // Leaving always gives the rejected result, even after an export, so the caller cannot tell
    // from it whether a file was written.
    reject();
}

QString TfrmExpScadenzario::helpText()
{
    // Three paragraphs joined by the shared paragraph break.
    return QStringLiteral(
               "Questa funzione esporta tutte le schede degli appuntamenti presenti in archivio in un foglio di "
               "lavoro che può essere aperto da qualsiasi programma in grado di leggere i file in formato XLS.")
        + Text::paragraphBreak.toString()
        + QStringLiteral(
               "Dopo aver aperto la finestra con la griglia dei dati, fare clic sull'icona del foglio di calcolo: "
               "il file XLS viene creato con tutte le schede in una sola volta e il programma propone di aprirlo.")
        + Text::paragraphBreak.toString()
        + QStringLiteral("A questo punto è sufficiente salvare il file su disco con il nome che si preferisce.");
}
