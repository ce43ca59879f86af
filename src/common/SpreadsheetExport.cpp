#include "common/SpreadsheetExport.h"

#include "archive/Windows1252.h"
#include "common/Text.h"
#include "platform/ProgramFolder.h"

#include <QBuffer>
#include <QCollator>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

namespace {
// The three agenda exports share their 14 columns; the appointment archive export
// writes the first 13 of them.
QList<ExportColumn> agendaColumns()
{
    return {
        {QStringLiteral("Data appuntamento"), 180},
        {QStringLiteral("Ora"), 150},
        {QStringLiteral("Sarto"), 280},
        {QStringLiteral("Servizi richiesti"), 400},
        {QStringLiteral("Dettagli"), 400},
        {QStringLiteral("Cliente"), 300},
        {QStringLiteral("Telefono"), 200},
        {QStringLiteral("Cellulare"), 200},
        {QStringLiteral("E-mail"), 250},
        {QStringLiteral("Modalità di pagamento"), 300},
        {QStringLiteral("Importo"), 200},
        {QStringLiteral("Impegno assolto"), 200},
        {QStringLiteral("Note"), 400},
        {QStringLiteral("Codice univoco"), 150},
    };
}

ExportDescription agendaExport(const char *fileName, const char *worksheet)
{
    return {QString::fromLatin1(fileName),
            QStringLiteral("<x:Name>") + QString::fromLatin1(worksheet) + QStringLiteral("</x:Name>"),
            agendaColumns()};
}

// Streams the page into a device a block at a time: each piece is encoded straight
// into the block, so no copy of the whole page is ever held, and every write to the
// device is checked (a buffered file device would report a short write as success).
class PageWriter
{
public:
    explicit PageWriter(QIODevice &device) : m_device(device) { m_block.reserve(blockSize + 1024); }

    void markup(QLatin1StringView piece) { m_block.append(piece.data(), piece.size()); spill(); }
    void markup(QStringView piece) { m_block.append(Windows1252::encode(piece)); spill(); }

    // Text is data, never markup: escaped after the code page's best fit, since
    // characters such as U+FF1C (fullwidth "<") become a raw "<" only there.
    void text(QStringView piece)
    {
        for (char b : Windows1252::encode(piece)) {
            switch (b) {
            case '&': m_block.append("&amp;"); break;
            case '<': m_block.append("&lt;"); break;
            case '>': m_block.append("&gt;"); break;
            default: m_block.append(b);
            }
        }
        spill();
    }

    void number(int value)
    {
        char digits[16];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
        m_block.append(digits, end - digits);
    }

    void finish() { flush(); }

private:
    static constexpr qsizetype blockSize = 64 * 1024;

    void spill()
    {
        if (m_block.size() >= blockSize)
            flush();
    }

    void flush()
    {
        if (!m_block.isEmpty() && m_device.write(m_block) != m_block.size())
            throw SpreadsheetExport::Error(m_device.errorString().toStdString());
        m_block.clear();
    }

    QIODevice &m_device;
    QByteArray m_block;
};

const QLatin1String head(
    "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\""
    " xmlns:x=\"urn:schemas-microsoft-com:office:excel\""
    " xmlns=\"http://www.w3.org/TR/REC-html40\">"
    "<head>"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
    "<!--[if gte mso 9]><xml>"
    "<x:ExcelWorkbook>"
    "<x:ExcelWorksheets>"
    "<x:ExcelWorksheet>");

const QLatin1String worksheetOptions(
    "<x:WorksheetOptions>"
    "<x:Selected/>"
    "<x:Panes>"
    "<x:Pane>"
    "<x:Number>1</x:Number>"
    "<x:ActiveRow>3</x:ActiveRow>"
    "</x:Pane>"
    "</x:Panes>"
    "<x:ProtectContents>False</x:ProtectContents>"
    "<x:ProtectObjects>False</x:ProtectObjects>"
    "<x:ProtectScenarios>False</x:ProtectScenarios>"
    "</x:WorksheetOptions>"
    "</x:ExcelWorksheet>"
    "</x:ExcelWorksheets>"
    "</x:ExcelWorkbook>"
    "</xml><![endif]-->"
    "</head>"
    "<body>"
    "<table x:str>"
    "<tr>");
} // namespace

const ExportDescription &SpreadsheetExport::clientArchive()
{
    static const ExportDescription description{
        QStringLiteral("Clienti.xls"),
        QStringLiteral("<x:Name>Archivio Clienti</x:Name>"),
        {
            {QStringLiteral("Cognome e nome"), 250},
            {QStringLiteral("Sesso"), 200},
            {QStringLiteral("Età"), 250},
            {QStringLiteral("Taglia"), 250},
            {QStringLiteral("Indirizzo di residenza"), 300},
            {QStringLiteral("Città di residenza"), 250},
            {QStringLiteral("CAP"), 200},
            {QStringLiteral("Telefono"), 250},
            {QStringLiteral("Cellulare"), 250},
            {QStringLiteral("E-mail"), 250},
            {QStringLiteral("Altezza"), 200},
            {QStringLiteral("Peso"), 200},
            {QStringLiteral("Codice fiscale"), 250},
            {QStringLiteral("Partita IVA"), 250},
            {QStringLiteral("Corporatura"), 250},
            {QStringLiteral("Vita"), 200},
            {QStringLiteral("Fianchi"), 200},
            {QStringLiteral("Lunghezza braccia e gambe"), 300},
            {QStringLiteral("Sarto assegnato"), 300},
            {QStringLiteral("Orari preferiti"), 300},
            {QStringLiteral("Modalità di pagamento"), 250},
            {QStringLiteral("Stato pagamenti"), 300},
            {QStringLiteral("Abiti di interesse"), 300},
            {QStringLiteral("Questioni in sospeso"), 300},
            {QStringLiteral("Note"), 300},
        }};
    return description;
}

const ExportDescription &SpreadsheetExport::appointmentArchive()
{
    static const ExportDescription description = [] {
        ExportDescription d{QStringLiteral("Riepilogo_Appuntamenti.xls"),
                            QStringLiteral("<x:Name>Riepilogo Appuntamenti</x:Name>"),
                            agendaColumns()};
        d.columns.resize(13);
        return d;
    }();
    return description;
}

const ExportDescription &SpreadsheetExport::imminentAppointments()
{
    static const ExportDescription description =
        agendaExport("Appuntamenti_Imminenti.xls", "Appuntamenti imminenti");
    return description;
}

const ExportDescription &SpreadsheetExport::dayAppointments()
{
    static const ExportDescription description =
        agendaExport("Appuntamenti_Giornalieri.xls", "Appuntamenti del giorno");
    return description;
}

const ExportDescription &SpreadsheetExport::monthAppointments()
{
    static const ExportDescription description =
        agendaExport("Appuntamenti_Mensili.xls", "Appuntamenti del mese");
    return description;
}

// Data cells are declared text, for LibreOffice (sdnum, its own text format) and for
// Excel (mso-number-format "\@"): leading zeros, long digit strings and texts that
// look like formulas ("=1+1") then come back exactly as the grid shows them.
const QLatin1StringView SpreadsheetExport::dataCellOpen(
    "<td style='text-align: left; mso-number-format:\"\\@\";' sdnum=\"1040;0;@\">");

void SpreadsheetExport::write(QIODevice &device, const ExportDescription &description, const ExportGrid &rows)
{
    const qsizetype columns = description.columns.size();
    PageWriter page(device);
    page.markup(head);
    page.markup(description.worksheetNameLine);
    page.markup(worksheetOptions);
    for (const ExportColumn &column : description.columns) {
        page.markup(QLatin1StringView("<td style=\"text-align: left; font-weight: bold;\" width="));
        page.number(column.width);
        page.markup(QLatin1StringView(">"));
        page.text(column.header);
        page.markup(QLatin1StringView("</td>"));
    }
    page.markup(QLatin1StringView("</tr>"));
    for (const QStringList &row : rows) {
        page.markup(QLatin1StringView("<tr>"));
        for (qsizetype c = 1; c <= columns; ++c) {
            page.markup(dataCellOpen);
            if (c < row.size())
                page.text(Text::trimmed(row.at(c)));
            page.markup(QLatin1StringView("</td>"));
        }
        page.markup(QLatin1StringView("</tr>"));
    }
    page.markup(QLatin1StringView("</table></body></html>"));
    page.finish();
}

QByteArray SpreadsheetExport::fileBytes(const ExportDescription &description, const ExportGrid &rows)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write(buffer, description, rows);
    return bytes;
}

QString SpreadsheetExport::filePath(const ExportDescription &description)
{
    return ProgramFolder::nativeFilePath(description.fileName);
}

void SpreadsheetExport::writeExportFile(const ExportDescription &description, const ExportGrid &rows)
{
    // Written beside the old file and renamed over it only when complete: a failed
    // export leaves the previous file as it was and no partly written one.
    // Unbuffered, since PageWriter buffers and checks every write itself.
    QSaveFile file(ProgramFolder::filePath(description.fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Error(file.errorString().toStdString());
    try {
        write(file, description, rows);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    if (!file.commit())
        throw Error(file.errorString().toStdString());
}

void SortGridByColumn(ExportGrid &rows, int keyColumn)
{
    QCollator collator(QLocale::system());
    collator.setCaseSensitivity(Qt::CaseInsensitive);

    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringList &row = rows.at(i);
        keys.emplace_back(keyColumn >= 0 && keyColumn < row.size() ? row.at(keyColumn) : QString(), i);
    }
    std::stable_sort(keys.begin(), keys.end(), [&](const auto &a, const auto &b) {
        return collator.compare(a.first, b.first) < 0;
    });

    ExportGrid sorted;
    sorted.reserve(rows.size());
    for (const auto &key : keys)
        sorted.append(rows.at(key.second));
    rows = std::move(sorted);
}
