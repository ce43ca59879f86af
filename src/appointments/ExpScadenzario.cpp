#include "appointments/ExpScadenzario.h"

#include "archive/AppointmentRecord.h"
#include "archive/ArchiveFile.h"
#include "common/SpreadsheetExport.h"
#include "common/Text.h"
#include "widgets/ExportGridView.h"
#include "widgets/ExportRoutine.h"
#include "widgets/Guida.h"
#include "widgets/Picture.h"
#include "widgets/HoverHints.h"
#include "widgets/ItalianFormats.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"

#include <QFrame>
#include <QLabel>
#include <QShowEvent>

using namespace AppointmentRecord;

namespace {
// Grid columns 1 to 13 and the record field each shows; the done flag comes before the notes.
const Field exportedFields[] = {Data, Ora, Tipologia, Causale, Dettagli, Contatto, Tel,
                                Cel, Email, Luogo, Importo, Ottemperata, Note};

QList<GridColumn> gridColumns()
{
    return {
        {QStringLiteral("N."), 60, false},
        {QStringLiteral("Data appuntamento"), 130, false},
        {QStringLiteral("Ora"), 100, false},
        {QStringLiteral("Sarto"), 200, false},
        {QStringLiteral("Servizi richiesti"), 300, false},
        {QStringLiteral("Dettagli"), 300, true},
        {QStringLiteral("Cliente"), 250, true},
        {QStringLiteral("Telefono"), 150, true},
        {QStringLiteral("Cellulare"), 150, false},
        {QStringLiteral("E-mail"), 200, false},
        {QStringLiteral("Modalità di pagamento"), 250, false},
        {QStringLiteral("Importo"), 180, false},
        {QStringLiteral("Impegno assolto"), 150, false},
        {QStringLiteral("Note"), 300, false},
    };
}
}

TfrmExpScadenzario::TfrmExpScadenzario(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExpScadenzario"));
    Screen::applyFormats();
    Screen::setupCompanion(this, QSize(862, 560), caption);
    setStyleSheet(QStringLiteral("QDialog#frmExpScadenzario { background-color: #EEEDED; }"));

    QFrame *shpStriscia = Screen::styledFrame(this, QStringLiteral("shpStriscia"), QRect(0, 0, 862, 60), QStringLiteral("white"));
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
    m_hints = new HoverHints(panInfo, startText, this);
    m_hints->addBackground(this);
    m_hints->addBackground(shpStriscia);
    m_hints->addBackground(imgLogo);
    m_hints->addBackground(imgMano);

    const struct {
        const char *name;
        const char *picture;
        const char *hint;
        void (TfrmExpScadenzario::*slot)();
    } commands[] = {
        {"cmdEsporta", "Clienti_cmdExcel", "Esporta l'archivio in formato Microsoft Excel.", &TfrmExpScadenzario::cmdEsportaClick},
        {"cmdGuida", "Clienti_cmdGuida", "Visualizza la pagina della guida sensibile al contesto.", &TfrmExpScadenzario::cmdGuidaClick},
        {"cmdEsci", "Clienti_cmdEsci", "Esci da questo ambiente di lavoro.", &TfrmExpScadenzario::cmdEsciClick},
    };
    int x = 712;
    for (const auto &c : commands) {
        auto *button = new PictureButton(shpStriscia);
        button->setObjectName(QLatin1String(c.name));
        button->setGeometry(x, 10, 37, 39);
        button->setPicture(Screen::picturePath(QLatin1String(c.picture)));
        m_hints->addHint(button, QString::fromUtf8(c.hint));
        connect(button, &PictureButton::clicked, this, c.slot);
        if (c.slot == &TfrmExpScadenzario::cmdEsportaClick)
            ExportRoutine::addFormatChoice(button);
        x += 47;
    }

    grdRecords = new ExportGridView(this);
    grdRecords->setGeometry(10, 68, 842, 456);
    grdRecords->setColumns(gridColumns());
    for (QWidget *surface : grdRecords->hoverSurfaces())
        m_hints->addBackground(surface);
    m_hints->addBackground(panInfo);
}

void TfrmExpScadenzario::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    fillGrid();
}

void TfrmExpScadenzario::fillGrid()
{
    // The rows keep the shown fields' stored bytes; a cell is decoded when shown.
    constexpr int fieldCount = int(std::size(exportedFields));
    std::vector<StoredRows::Column> columns;
    for (int piece = 0; piece < fieldCount; ++piece)
        columns.push_back({piece});
    auto rows = std::make_unique<StoredRows>(fieldCount, std::move(columns));
    qint64 records = 0;
    try {
        ArchiveFile file(AppointmentRecord::fileName(), AppointmentRecord::Size);
        records = file.count();
        rows->reserve(qsizetype(records), 160);
        QByteArray bytes;
        std::string_view pieces[fieldCount];
        while (file.readNext(bytes)) {
            for (int i = 0; i < fieldCount; ++i) {
                const auto &field = AppointmentRecord::layout().field(exportedFields[i]);
                pieces[i] = storedFieldBytes(bytes.constData() + field.offset, field.capacity);
            }
            rows->append(file.walkIndex(), pieces);
        }
        file.close();
    } catch (const ArchiveError &) {
        // Quiet: the grid keeps the rows read before the failure, and one empty row
        // for each record it could not read.
    }
    rows->appendUnread(qsizetype(records) - rows->count());
    grdRecords->setRows(std::move(rows));
}

void TfrmExpScadenzario::cmdEsportaClick()
{
    runExport(this, SpreadsheetExport::appointmentArchive(), grdRecords->shownRows());
}

void TfrmExpScadenzario::cmdGuidaClick()
{
    showHelp(this, helpTitle, helpText());
}

void TfrmExpScadenzario::cmdEsciClick()
{
    reject();
}

QString TfrmExpScadenzario::helpText()
{
    return QStringLiteral("Questa funzione esporta tutte le schede degli appuntamenti presenti in archivio in un foglio di "
                          "lavoro che può essere aperto da qualsiasi programma in grado di leggere i file in formato XLS.")
        + Text::paragraphBreak.toString()
        + QStringLiteral("Dopo aver aperto la finestra con la griglia dei dati, fare clic sull'icona del foglio di calcolo: "
                         "il file XLS viene creato con tutte le schede in una sola volta e il programma propone di aprirlo.")
        + Text::paragraphBreak.toString()
        + QStringLiteral("A questo punto è sufficiente salvare il file su disco con il nome che si preferisce.");
}
