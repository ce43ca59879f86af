/*
 * Turns the client archive into rows for a grid and a spreadsheet, both described by one table of
 * columns. The order of that table drives everything: the headers of the exported file, the stored
 * fields fetched from a record, and the numbering that tells a column which fetched pieces it
 * shows. Filling walks the archive in parallel runs, each collecting rows of its own, which are
 * then joined into one result. A failure does not escape the fill: it is flagged in the result,
 * beside whatever rows were joined before it.
 */
#include "clients/ClientExport.h"

#include "archive/WalkParts.h"
#include "clients/ClientArchive.h"
#include "clients/ClientLists.h"

#include <vector>

using namespace ClientRecord;

const ClientExport::Table &ClientExport::table()
{
    // Built on the first call and shared by reference afterwards. A row that names a second field,
    // as the city does with Prov, shows two stored fields in one column; the others leave `joined`
    // at FieldCount, which the code below reads as no second field.
    static const Table t{QStringLiteral("Clienti.xls"),
                         QStringLiteral("<x:Name>Archivio Clienti</x:Name>"),
                         QStringLiteral("N."),
                         60,
                         {
                             {QStringLiteral("Cognome e nome"), 250, 250, false, Nome},
                             {QStringLiteral("Sesso"), 100, 200, false, Sesso},
                             {QStringLiteral("Età"), 100, 250, false, Eta},
                             {QStringLiteral("Taglia"), 180, 250, false, Taglia},
                             {QStringLiteral("Indirizzo di residenza"), 250, 300, false, Indirizzo},
                             {QStringLiteral("Città di residenza"), 250, 250, true, Citta, Prov},
                             {QStringLiteral("CAP"), 100, 200, false, Cap},
                             {QStringLiteral("Telefono"), 200, 250, false, Tel},
                             {QStringLiteral("Cellulare"), 200, 250, false, Cel},
                             {QStringLiteral("E-mail"), 250, 250, false, Email},
                             {QStringLiteral("Altezza"), 180, 200, false, Altezza},
                             {QStringLiteral("Peso"), 180, 200, false, Peso},
                             {QStringLiteral("Codice fiscale"), 150, 250, false, CodFisc},
                             {QStringLiteral("Partita IVA"), 150, 250, true, PartitaIva},
                             {QStringLiteral("Corporatura"), 180, 250, false, Corporatura},
                             {QStringLiteral("Vita"), 180, 200, true, Vita},
                             {QStringLiteral("Fianchi"), 180, 200, true, Fianchi},
                             {QStringLiteral("Lunghezza braccia e gambe"), 250, 300, true, Braccia},
                             {QStringLiteral("Sarto assegnato"), 200, 300, true, Sarto},
                             {QStringLiteral("Orari preferiti"), 250, 300, false, Orari},
                             {QStringLiteral("Modalità di pagamento"), 250, 250, true, Modalita},
                             {QStringLiteral("Stato pagamenti"), 300, 300, false, Stato},
                             {QStringLiteral("Abiti di interesse"), 300, 300, false, Abiti},
                             {QStringLiteral("Questioni in sospeso"), 300, 300, true, Questioni},
                             {QStringLiteral("Note"), 300, 300, true, Note},
                         }};
    return t;
}

ExportDescription ClientExport::fileDescription(const Table &table)
{
    // The column list starts empty and gets one entry per table column, so a joined pair still has
    // a single header. The "N." text is not carried over.
    ExportDescription description{table.fileName, table.worksheetNameLine, {}};
    for (const Column &c : table.columns)
        description.columns.append({c.header, c.fileWidth});
    return description;
}

const ExportDescription &ClientExport::description()
{
    static const ExportDescription d = fileDescription(table());
    return d;
}

namespace {
// The stored pieces of a row, in column order: a column's field, then its joined one.
std::vector<Field> pieceFields(const ClientExport::Table &table)
{
    // This order must match the numbering in emptyRows(), or columns would show the wrong fields.
    std::vector<Field> fields;
    for (const ClientExport::Column &c : table.columns) {
        fields.push_back(c.field);
        if (c.joined != FieldCount)
            fields.push_back(c.joined);
    }
    return fields;
}
} // namespace

StoredRows ClientExport::emptyRows(const Table &table)
{
    // Columns refer to pieces by index, and a joined column uses up two. Here the first five
    // columns take pieces 0 to 4, the city column 5 and 6, CAP 7, and the 25 columns end with 26
    // pieces.
    std::vector<StoredRows::Column> columns;
    int piece = 0;
    for (const Column &c : table.columns) {
        if (c.joined != FieldCount) {
            columns.push_back({piece, piece + 1});
            piece += 2;
        } else {
            columns.push_back({piece++});
        }
    }
    return StoredRows(piece, std::move(columns));
}

void ClientExport::appendRow(StoredRows &rows, const Table &table, const char *record, qint64 position)
{
    // Worked out again on every call, which suits a single row; fill() does it once for its whole
    // walk.
    const std::vector<Field> fields = pieceFields(table);
    std::vector<std::string_view> pieces(fields.size());
    for (size_t i = 0; i < fields.size(); ++i)
        pieces[i] = ClientLists::fieldBytes(record, fields[i]);
    rows.append(position, pieces);
}

ClientExport::FilledGrid ClientExport::fill(const Table &table)
{
    FilledGrid result;
    result.rows = std::make_unique<StoredRows>(emptyRows(table));
    const std::vector<Field> fields = pieceFields(table);
    // Kept outside the try so the count survives a failure halfway: with 1000 clients counted and
    // 600 rows joined, 400 unread rows are added at the end. If the archive cannot even be opened
    // it stays 0 and none are added.
    qint64 records = 0;
    try {
        ClientArchive archive;
        records = archive.count();
        // The walk split over the cores, each run into rows of its own.
        WalkParts::walkJoined<std::unique_ptr<StoredRows>>(
            archive.store(),
            [&](RecordStore &run, qint64 runRecords, std::unique_ptr<StoredRows> &part) {
                part = std::make_unique<StoredRows>(emptyRows(table));
                // Most shops fill a fraction of each field; the buffer grows past this as needed.
                part->reserve(qsizetype(runRecords), 256);
                // Local to the run, since runs may work at the same time; `fields` is shared but
                // only read.
                std::vector<std::string_view> pieces(fields.size());
                while (const char *record = run.next()) {
                    // The views point into the record's bytes, which hold only until the next call
                    // of next(), so they are refilled for each client.
                    for (size_t i = 0; i < fields.size(); ++i)
                        pieces[i] = ClientLists::fieldBytes(record, fields[i]);
                    part->append(run.walkPosition(), pieces);
                }
            },
            [&](std::unique_ptr<StoredRows> &&part) {
                // A part is null until its run creates it, so a run that never got that far adds
                // nothing.
                if (part)
                    result.rows->append(std::move(*part));
            });
        // Inside the try, so a failure while closing also marks the result as failed.
        archive.close();
    } catch (const std::exception &) {
        result.failed = true;
    }
    // One row per client: those a failure left unread stay empty.
    result.rows->appendUnread(qsizetype(records) - result.rows->count());
    return result;
}
