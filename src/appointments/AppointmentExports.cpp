#include "appointments/AppointmentExports.h"

#include "appointments/AppointmentArchive.h"
#include "appointments/AppointmentRules.h"
#include "archive/TextField.h"
#include "archive/WalkParts.h"
#include "archive/Windows1252.h"
#include "common/DateRules.h"

#include <vector>

using namespace AppointmentRecord;
using AppointmentExports::Column;
using AppointmentExports::Export;
using AppointmentExports::sortKey;

namespace {
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// The tables: the thirteen fields in the same order, with the same headers and file
// widths (the done flag before the notes); the exports differ in the date's width on
// screen, in which of the telephone and the mobile may be edited, and in the agenda's
// sort key at the end.
struct Differences {
    int dateScreenWidth;
    bool telephoneEditable;
    bool mobileEditable;
    bool withSortKey;
};

QList<Column> table(const Differences &d)
{
    QList<Column> columns{
        {Data, utf8("Data appuntamento"), 180, d.dateScreenWidth, false},
        {Ora, utf8("Ora"), 150, 100, false},
        {Tipologia, utf8("Sarto"), 280, 200, false},
        {Causale, utf8("Servizi richiesti"), 400, 300, false},
        {Dettagli, utf8("Dettagli"), 400, 300, true},
        {Contatto, utf8("Cliente"), 300, 250, true},
        {Tel, utf8("Telefono"), 200, 150, d.telephoneEditable},
        {Cel, utf8("Cellulare"), 200, 150, d.mobileEditable},
        {Email, utf8("E-mail"), 250, 200, false},
        {Luogo, utf8("Modalità di pagamento"), 300, 250, false},
        {Importo, utf8("Importo"), 200, 180, false},
        {Ottemperata, utf8("Impegno assolto"), 200, 150, false},
        {Note, utf8("Note"), 400, 300, false},
    };
    if (d.withSortKey)
        columns.append({sortKey, utf8("Codice univoco"), 150, 150, true});
    return columns;
}

const QList<Column> &archiveColumns()
{
    static const QList<Column> columns = table({130, true, false, false});
    return columns;
}

const QList<Column> &imminentColumns()
{
    static const QList<Column> columns = table({140, false, true, true});
    return columns;
}

// The day and month exports: the telephone editable instead of the mobile.
const QList<Column> &dayAndMonthColumns()
{
    static const QList<Column> columns = table({140, true, false, true});
    return columns;
}

ExportDescription describe(const char *fileName, const char *worksheet, const QList<Column> &columns)
{
    ExportDescription d{
        QString::fromLatin1(fileName), QStringLiteral("<x:Name>") + utf8(worksheet) + QStringLiteral("</x:Name>"), {}};
    for (const Column &c : columns)
        d.columns.append({c.header, c.fileWidth});
    return d;
}

// A row: the shown fields' stored bytes and, for the agenda's exports, the sort key.
void appendRow(StoredRows &rows, const QList<Column> &columns, const char *record, qint64 number)
{
    // Looked up once: a walk asks for a dozen fields of every record.
    static const RecordLayout::Place *const places = layout().places();
    std::string_view pieces[16];
    QByteArray key;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const int field = columns.at(i).field;
        if (field == sortKey) {
            // Made of the record's own characters, so its code page bytes read back the same.
            const Record appointment(layout(), QByteArray::fromRawData(record, Size));
            key = Windows1252::encode(Imminent::sortKey(appointment));
            pieces[i] = std::string_view(key.constData(), size_t(key.size()));
        } else {
            const RecordLayout::Place &place = places[field];
            pieces[i] = TextField::storedBytes(record + place.offset, place.capacity);
        }
    }
    rows.append(number, std::span<const std::string_view>(pieces, size_t(columns.size())));
}

std::unique_ptr<StoredRows> emptyRows(const QList<Column> &columns)
{
    std::vector<StoredRows::Column> shown;
    for (int piece = 0; piece < int(columns.size()); ++piece)
        shown.push_back({piece});
    return std::make_unique<StoredRows>(int(columns.size()), std::move(shown));
}

// The rows of the records `takes` accepts (every record without it), the walk split
// over the cores; each row numbered by its record's position, or (`counted`) by its
// place among the rows. A failure stops quietly with the rows read before it.
template<typename Takes>
std::unique_ptr<StoredRows> walkRows(const QList<Column> &columns, bool counted, qint64 &records, Takes &&takes)
{
    auto rows = emptyRows(columns);
    try {
        AppointmentArchive archive;
        records = archive.count();
        WalkParts::walkJoined<std::unique_ptr<StoredRows>>(
            archive.store(),
            [&](RecordStore &run, qint64 runRecords, std::unique_ptr<StoredRows> &part) {
                part = emptyRows(columns);
                if (!counted)
                    part->reserve(qsizetype(runRecords), 160);
                while (const char *record = run.next())
                    if (takes(record))
                        appendRow(*part, columns, record, counted ? part->count() + 1 : run.walkPosition());
            },
            [&](std::unique_ptr<StoredRows> &&part) {
                if (part)
                    rows->append(std::move(*part), counted ? rows->count() : 0);
            });
        archive.close();
    } catch (const AppointmentArchive::Error &) {
        // Quiet: the grid shows the rows read before the failure.
    }
    return rows;
}

std::unique_ptr<StoredRows> archiveRows()
{
    qint64 records = 0;
    auto rows = walkRows(archiveColumns(), false, records, [](const char *) { return true; });
    // One row for each record a failure left unread.
    rows->appendUnread(qsizetype(records) - rows->count());
    return rows;
}

std::unique_ptr<StoredRows> selectedRows(Export which, const QDate &chosenDay, const QDate &today)
{
    // The chosen day's date text is built once, not for every record.
    const QString dayText = DateRules::dateText(chosenDay);
    const auto takes = [&](const char *record) {
        switch (which) {
        case Export::Imminent:
            // Unreadable records are skipped.
            return Imminent::isImminent(Record(layout(), QByteArray::fromRawData(record, Size)), today);
        case Export::Day:
            return Imminent::isOfDay(record, dayText);
        case Export::Month:
            return Imminent::isOfMonth(record, dayText);
        case Export::Archive:
            break;
        }
        return false;
    };
    qint64 records = 0;
    return walkRows(AppointmentExports::columns(which), true, records, takes);
}
} // namespace

const QList<Column> &AppointmentExports::columns(Export which)
{
    switch (which) {
    case Export::Archive:
        return archiveColumns();
    case Export::Imminent:
        return imminentColumns();
    case Export::Day:
    case Export::Month:
        break;
    }
    return dayAndMonthColumns();
}

const ExportDescription &AppointmentExports::description(Export which)
{
    static const ExportDescription archive = describe("Riepilogo_Appuntamenti.xls", "Riepilogo Appuntamenti",
                                                      archiveColumns());
    static const ExportDescription imminent = describe("Appuntamenti_Imminenti.xls", "Appuntamenti imminenti",
                                                       imminentColumns());
    static const ExportDescription day = describe("Appuntamenti_Giornalieri.xls", "Appuntamenti del giorno",
                                                  dayAndMonthColumns());
    static const ExportDescription month = describe("Appuntamenti_Mensili.xls", "Appuntamenti del mese",
                                                    dayAndMonthColumns());
    switch (which) {
    case Export::Archive:
        return archive;
    case Export::Imminent:
        return imminent;
    case Export::Day:
        return day;
    case Export::Month:
        break;
    }
    return month;
}

std::unique_ptr<StoredRows> AppointmentExports::rows(Export which, const QDate &chosenDay, const QDate &today)
{
    if (which == Export::Archive)
        return archiveRows();
    return selectedRows(which, chosenDay, today);
}
