#include "common/SpreadsheetExport.h"

#include "archive/Windows1252.h"
#include "common/Text.h"
#include "archive/ProgramFolder.h"

#include <QCollator>
#include <QFile>
#include <QLocale>

#include <algorithm>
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

// Text in a cell is data, not markup.
QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        default: out += c;
        }
    }
    return out;
}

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

QByteArray SpreadsheetExport::fileBytes(const ExportDescription &description, const ExportGrid &rows)
{
    const qsizetype columns = description.columns.size();
    QString page;
    page.reserve(2048 + rows.size() * columns * 48);
    page += head;
    page += description.worksheetNameLine;
    page += worksheetOptions;
    for (const ExportColumn &column : description.columns) {
        page += QLatin1String("<td style=\"text-align: left; font-weight: bold;\" width=");
        page += QString::number(column.width);
        page += QLatin1Char('>');
        page += escaped(column.header);
        page += QLatin1String("</td>");
    }
    page += QLatin1String("</tr>");
    for (const QStringList &row : rows) {
        page += QLatin1String("<tr>");
        for (qsizetype c = 1; c <= columns; ++c) {
            page += QLatin1String("<td style=\"text-align: left;\">");
            if (c < row.size())
                page += escaped(Text::trimmed(row.at(c)));
            page += QLatin1String("</td>");
        }
        page += QLatin1String("</tr>");
    }
    page += QLatin1String("</table></body></html>");
    return Windows1252::encode(page);
}

QString SpreadsheetExport::filePath(const ExportDescription &description)
{
    return ProgramFolder::nativeFilePath(description.fileName);
}

void SpreadsheetExport::writeExportFile(const ExportDescription &description, const ExportGrid &rows)
{
    const QByteArray bytes = fileBytes(description, rows);
    QFile file(ProgramFolder::filePath(description.fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(file.errorString().toStdString());
    // QFile closes itself when it goes out of scope, also after a throw.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw Error(file.errorString().toStdString());
    file.close();
    if (file.error() != QFileDevice::NoError)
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
