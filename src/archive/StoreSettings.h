#pragma once
#include <QString>

// Which engine keeps the shop's archives, read from the settings file "Archivi.ini" in
// the shop folder:
//   motore = postgresql
//   connessione = host=sede.example.it dbname=sartoria user=negozio
// Without the file, or with "motore = file", the archives are the fixed-record files of
// the shop folder. The password never stands in the file: libpq takes it from its own
// password file (~/.pgpass) or from PGPASSWORD.
namespace StoreSettings {
inline constexpr const char *fileName = "Archivi.ini";

struct Choice {
    enum Engine { Files, PostgreSql } engine = Files;
    QString connection; // the libpq connection string, for PostgreSql
};

// Throws ArchiveError (Open) for a file that cannot be read or understood, or a
// connection string the program refuses (see checkConnection).
Choice read();

// Empty when libpq can use the string and it holds no password; else why not, in Italian.
QString checkConnection(const QString &connection);

// One line for the information screen: which engine and which server.
QString describe();
}
