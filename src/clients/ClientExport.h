#pragma once
#include "archive/ClientRecord.h"
#include "common/SpreadsheetExport.h"

#include <QList>
#include <QString>

#include <memory>

// The client archive export (Clienti.xls), described once: one table gives the grid
// its columns and the file its columns, and says which record fields fill them.
namespace ClientExport {

// A column after "N.": its header (grid and file), its width on screen and in the
// file, whether the user may change its cells in the grid, and the field it shows
// (with a second field after one space, as town and province).
struct Column {
    QString header;
    int gridWidth;
    int fileWidth;
    bool editable;
    ClientRecord::Field field;
    ClientRecord::Field joined = ClientRecord::FieldCount; // FieldCount: none
};

struct Table {
    QString fileName; // "Clienti.xls"
    QString worksheetNameLine; // written as it is
    QString numberHeader; // the grid's column 0, never written
    int numberWidth;
    QList<Column> columns;
};

const Table &table();

// What the file writer needs of the table.
ExportDescription fileDescription(const Table &table);
const ExportDescription &description(); // of table()

// The grid's rows: column 0 the record's position, then the table's columns, kept as
// the fields' stored bytes and decoded only when shown.
StoredRows emptyRows(const Table &table = ClientExport::table());
// Adds the row of a client (its stored bytes) at `position`.
void appendRow(StoredRows &rows, const Table &table, const char *record, qint64 position);

// The whole archive, one row per client in file order; a failure keeps the rows read
// before it, leaves the rows of the clients it kept from being read empty (when the
// count was known) and sets `failed`.
struct FilledGrid {
    std::unique_ptr<StoredRows> rows;
    bool failed = false;
};
FilledGrid fill(const Table &table = ClientExport::table());
}
