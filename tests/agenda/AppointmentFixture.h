/*
 * Builds appointment records for tests and replaces the content of the appointment archive with
 * them. A test changes the fields it cares about in an Appointment, record() copies them into the
 * archive's layout, and writeAppointments empties the file and appends the records in the order of
 * the list. The program folder must be set up first, because the path comes from it.
 */
#pragma once
#include "archive/AppointmentRecord.h"
#include "archive/ArchiveFile.h"
#include "archive/ProgramFolder.h"

#include <QFile>

#include <QDate>
#include <QList>
#include <QString>

// Appointments as the card saves them, written straight into the archive.
struct Appointment {
    // The one field with no default: left unset, the record gets an empty date.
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

    Record record() const
    {
        using namespace AppointmentRecord;
        Record r(layout());
        r.setText(Data, data);
        r.setText(OreApp, ore);
        r.setText(MinutiApp, minuti);
        // The full time is put together from its two parts, "09" and "30" giving "09:30", so a
        // test changes ore and minuti and the three fields stay in agreement.
        r.setText(Ora, ore + QStringLiteral(":") + minuti);
        r.setText(Avviso, avviso);
        r.setText(Tipologia, tipologia);
        r.setText(Causale, causale);
        r.setText(Dettagli, dettagli);
        r.setText(Contatto, contatto);
        r.setText(Tel, tel);
        r.setText(Cel, cel);
        r.setText(Email, email);
        r.setText(Luogo, luogo);
        r.setText(Importo, importo);
        r.setText(Note, note);
        r.setText(Ottemperata, ottemperata);
        return r;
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
        // Opened and closed once in its own scope, so that the file exists for the resize below
        // and is not held open while it is cut to 0 bytes.
        ArchiveFile file(AppointmentRecord::fileName(), AppointmentRecord::Size);
        file.close();
    }
    QFile::resize(ProgramFolder::filePath(AppointmentRecord::fileName()), 0);
    ArchiveFile file(AppointmentRecord::fileName(), AppointmentRecord::Size);
    for (const Appointment &a : appointments)
        file.append(a.record().bytes());
    file.close();
}
