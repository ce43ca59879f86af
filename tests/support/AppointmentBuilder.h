/*
 * Makes appointment records for tests at two levels. AppointmentTest::record lays the caller's
 * fields over a set of defaults, and Appointment passes all its named members through that same
 * function. The resulting records are either joined in memory, where recordAt cuts one out again,
 * or written to the archive in the program folder.
 */
#pragma once
// The one appointment-record builder of the tests, and archives made of its records.
#include "archive/AppointmentRecord.h"
#include "archive/ArchiveFile.h"
#include "archive/ProgramFolder.h"

#include <QDate>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>

namespace AppointmentTest {
using Fields = QMap<AppointmentRecord::Field, QString>;

// A record as the card saves it: the required fields filled, the rest from `fields`.
inline Record record(const Fields &fields = {})
{
    using namespace AppointmentRecord;
    Record r(layout());
    const Fields defaults = {{Data, "15/03/2024"}, {OreApp, "10"},     {MinutiApp, "30"},         {Ora, "10:30"},
                             {Avviso, "2"},        {Causale, "Orlo"},  {Contatto, "Rossi Mario"}, {Cel, "3331234567"},
                             {Importo, "25,00"},   {Ottemperata, "No"}};
    // Defaults go in first so the caller's values win, even empty ones. Ora is not worked out
    // here: passing only OreApp "11" leaves Ora at "10:30".
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        r.setText(it.key(), it.value());
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        r.setText(it.key(), it.value());
    return r;
}

inline QByteArray archive(const QList<Fields> &records)
{
    QByteArray bytes;
    for (const Fields &f : records)
        bytes += record(f).bytes();
    return bytes;
}

// Positions count from 1, so position 2 takes the bytes from Size up to twice Size.
inline Record recordAt(const QByteArray &archive, int position)
{
    return Record(AppointmentRecord::layout(),
                  archive.mid((position - 1) * AppointmentRecord::Size, AppointmentRecord::Size));
}
}

// An appointment with every field named, for the agenda's tests: a record of the builder.
struct Appointment {
    // Has no default, and record() passes it on regardless, so leaving it unset blanks the
    // builder's "15/03/2024".
    QString data;
    QString ore = QStringLiteral("09");
    QString minuti = QStringLiteral("30");
    QString avviso = QStringLiteral("0");
    QString contatto = QStringLiteral("Rossi Mario");
    QString cel = QStringLiteral("3331234567");
    QString causale = QStringLiteral("Orlo pantaloni");
    QString importo = QStringLiteral("25,00");
    QString ottemperata = AppointmentRecord::notDone;
    QString tipologia = QStringLiteral("Anna");
    QString dettagli = QStringLiteral("Blu");
    QString tel = QStringLiteral("0612345");
    QString email = QStringLiteral("m.rossi@example.it");
    QString luogo = QStringLiteral("Contanti");
    QString note = QStringLiteral("Nessuna");

    // Ora is joined from the other two members so they cannot disagree: "09" and "30" give
    // "09:30". Every field the builder has a default for is overwritten here.
    Record record() const
    {
        using namespace AppointmentRecord;
        return AppointmentTest::record({{Data, data},
                                        {OreApp, ore},
                                        {MinutiApp, minuti},
                                        {Ora, ore + QStringLiteral(":") + minuti},
                                        {Avviso, avviso},
                                        {Tipologia, tipologia},
                                        {Causale, causale},
                                        {Dettagli, dettagli},
                                        {Contatto, contatto},
                                        {Tel, tel},
                                        {Cel, cel},
                                        {Email, email},
                                        {Luogo, luogo},
                                        {Importo, importo},
                                        {Note, note},
                                        {Ottemperata, ottemperata}});
    }
};

inline QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

// Replaces the appointment archive of the current program folder.
inline void writeAppointments(const QList<Appointment> &appointments)
{
    {
        // This first handle is closed and gone before the file is cut to zero bytes; the second
        // then starts on an empty archive, and records land in list order.
        ArchiveFile file(AppointmentRecord::fileName(), AppointmentRecord::Size);
        file.close();
    }
    QFile::resize(ProgramFolder::filePath(AppointmentRecord::fileName()), 0);
    ArchiveFile file(AppointmentRecord::fileName(), AppointmentRecord::Size);
    for (const Appointment &a : appointments)
        file.append(a.record().bytes());
    file.close();
}
