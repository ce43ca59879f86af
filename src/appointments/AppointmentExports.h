#pragma once
#include "common/SpreadsheetExport.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

// The four appointment exports, each described once: its file, its worksheet and one
// table of columns that gives both the screen's grid and the file.
namespace AppointmentExports {
enum class Export {
    Archive, // the whole archive: Riepilogo_Appuntamenti.xls, 13 columns
    Imminent, // the agenda's imminent appointments: Appuntamenti_Imminenti.xls, 14 columns
    Day, // the chosen day's: Appuntamenti_Giornalieri.xls, 14 columns
    Month, // the chosen month's: Appuntamenti_Mensili.xls, 14 columns
};

// A grid column after "N.", in order: the record field it shows (or the sort key), its
// header, its width in the file and on screen, and whether the user may edit its cells
// (an edit changes the file written, never the archive).
struct Column {
    int field; // an AppointmentRecord::Field, or sortKey
    QString header;
    int fileWidth;
    int screenWidth;
    bool editable;
};
inline constexpr int sortKey = -1; // year, month, day, hour and minute of the appointment

const QList<Column> &columns(Export which);
// The file's description, made from columns(which).
const ExportDescription &description(Export which);

// The grid's rows, numbered in archive order. The archive export: every record, and
// after a failure one empty row for each record not read. The agenda's exports: the
// records of the selection (imminent today, of the chosen day, of the chosen month,
// whatever the done flag); a record the imminent rule cannot read is skipped, and a
// failure keeps the rows read before it. A missing archive is created empty.
std::unique_ptr<StoredRows> rows(Export which, const QDate &chosenDay, const QDate &today);
}
