/*
 * Works the appointment card as a person would, from a blank card through saving, browsing,
 * duplicating, importing, messaging and printing to closing. Each test gets a new temporary folder
 * and a new card, fills fields or writes records to disk, and clicks pictures by object name. It
 * then looks mainly at the recorded messages, the position label and the bytes of the archive. The
 * label tells which record the card is bound to, and so whether a save rewrites or appends.
 * Messages, opened links and the clock are under the tests' control for the whole run.
 */
#include "AppointmentTestSupport.h"
#include "ScreenTestSupport.h"
#include "TestSupport.h"

#include "appointments/Archivio_Scadenze.h"
#include "appointments/Calendario.h"
#include "appointments/CardPrint.h"
#include "appointments/AppointmentRules.h"
#include "platform/Printing.h"
#include "widgets/LinesList.h"
#include "archive/ClientRecord.h"
#include "common/DateRules.h"
#include "common/Clock.h"
#include "platform/Messages.h"
#include "platform/Navigation.h"
#include "platform/Shell.h"
#include "widgets/Picture.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrlQuery>
#include <QtTest>

#include <optional>

#include <memory>

using namespace AppointmentRecord;
using AppointmentTest::Fields;
using Kind = Messages::Kind;

namespace {
// These texts are compared whole with the recorded ones, so a changed comma in the card's message
// fails the tests that use them.
const QString msgEmpty = QStringLiteral("L'archivio non contiene nessuna scheda.");
const QString msgInserted = QStringLiteral("La scheda corrente è stata inserita in archivio.");
const QString msgSaved = QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
const QString msgDateRequired = QStringLiteral(
    "Attenzione: per salvare la scheda è necessario indicare la data dell'appuntamento.");
// The breaks in this text are \n\r, in that order, and they count in the comparison like any other
// character.
const QString msgDuplicated = QStringLiteral(
    "E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
    "Al termine premere Salva per inserire la scheda in archivio.");
}

// In these tests an empty position label means a new card that no record stands behind; a number
// is the record's place in the archive, counted from 1.
class TestArchivioScadenze : public QObject
{
    Q_OBJECT

private:
    // Declared before the card, so that the card is destroyed first even when cleanup() is not
    // reached.
    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<TfrmArchivio_Scadenze> card;

    // Takes the name without its txt prefix, which is also the field's name in the record layout.
    // The assertion works in debug builds only; elsewhere a wrong name gives a null pointer.
    QLineEdit *txt(const char *name) const
    {
        auto *e = card->findChild<QLineEdit *>(QStringLiteral("txt") + QLatin1String(name));
        Q_ASSERT(e);
        return e;
    }
    // Takes the full object name, unlike txt(): the hour and minute lists are called txtOreApp and
    // txtMinutiApp although they are combo boxes.
    QComboBox *list(const char *name) const { return card->findChild<QComboBox *>(QLatin1String(name)); }
    QCheckBox *chk() const { return card->findChild<QCheckBox *>(QStringLiteral("chkOttemperata")); }
    QString position() const { return card->findChild<QLabel *>(QStringLiteral("lblPosizione"))->text(); }
    // A missing picture fails the test here, but the return leaves only this helper and the
    // caller's next lines still run.
    void click(const char *name)
    {
        auto *button = card->findChild<PictureButton *>(QLatin1String(name));
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static QList<Messages::Entry> messages() { return Messages::log(); }
    // True only if the log holds exactly one entry, so it also proves that no second message
    // followed. A test that provokes several messages has to clear the log between them.
    static bool onlyMessage(Kind kind, const QString &text)
    {
        const auto log = Messages::log();
        return log.size() == 1 && log.first().kind == kind && log.first().text == text;
    }
    // The required fields typed in; the date as the picker writes it.
    void fillRequired()
    {
        // Avviso is required as well, but a blank card already holds "0" there, which counts as
        // filled. Hour and minute are not required.
        card->setDateText(QStringLiteral("26/05/2014"));
        txt("Causale")->setText(QStringLiteral("Orlo pantaloni"));
        txt("Contatto")->setText(QStringLiteral("Bianchi Anna"));
        txt("Cel")->setText(QStringLiteral("3471112233"));
    }
    // Sets the index directly, without opening the list. A value that is not in the list gives
    // index -1, the same as nothing chosen.
    void choose(const char *name, const QString &value)
    {
        QComboBox *l = list(name);
        l->setCurrentIndex(l->findText(value));
    }
    QByteArray archive() const { return folder->readFile(fileName()); }
    // Makes the archive unreachable: a folder where the file should be.
    void blockArchive()
    {
        // The file is removed first because a folder cannot take the name of an existing file. Its
        // records are lost, so a test that goes on afterwards has to remove the folder and write
        // the archive again.
        QFile::remove(folder->filePath(fileName()));
        QDir(folder->path()).mkdir(fileName());
    }

private slots:
    void initTestCase()
    {
        Messages::setTestMode(true);
        Shell::setTestMode(true);
        // Today is 7 March 2024 for the whole run: the calendar has to start on it, and an
        // appointment of 01/03/2024 counts as expired.
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
        // Dates are written with "/" whatever the regional settings of the machine, as the
        // expected texts assume.
        DateRules::setRegionalOverride(QStringLiteral("/"), QStringLiteral("hh:mm:ss"));
    }
    void cleanupTestCase()
    {
        Clock::reset();
        DateRules::setRegionalOverride(QString(), QString());
        Navigation::reset();
    }

    void init()
    {
        // No archive file is written here. Tests that expect file size -1 rely on this to show
        // that nothing was created.
        folder = std::make_unique<TempProgramFolder>();
        Messages::clearLog();
        Shell::clearOpened();
        // closingShowsTheLauncher() compares the whole list of shown screens, so what earlier
        // tests left in Navigation must not be in it.
        Navigation::reset();
        card = std::make_unique<TfrmArchivio_Scadenze>();
        card->show();
        QApplication::setActiveWindow(card.get());
        QVERIFY(QTest::qWaitForWindowActive(card.get()));
    }
    // The card goes before the folder it reads and writes.
    void cleanup()
    {
        card.reset();
        folder.reset();
    }

    void showingGivesABlankCard()
    {
        QCOMPARE(card->windowTitle(), QStringLiteral(" Cucivo - Schedario Appuntamenti"));
        QCOMPARE(card->findChild<QLabel *>(QStringLiteral("panInfo"))->text(),
                 QStringLiteral("Pronto per archiviare una nuova scheda..."));
        // The note and the done flag differ from a blank card's values, so the later checks can
        // tell a real reset from fields that were never filled.
        folder->writeFile(fileName(),
                          AppointmentTest::archive({{{Note, "nota"}, {Ottemperata, QStringLiteral("S\u00EC")}}}));
        click("cmdPrimo");
        QCOMPARE(position(), QStringLiteral("1"));
        QVERIFY(chk()->isChecked());
        // Hiding and showing the same card is enough to unbind it from record 1 and empty it; no
        // new object is made.
        card->hide();
        card->show();
        QVERIFY(QTest::qWaitForWindowExposed(card.get()));
        QCOMPARE(position(), QString());
        QCOMPARE(list("txtOreApp")->currentText(), QStringLiteral("00"));
        // The list shows "00" while no item is chosen. The text alone cannot tell this from a
        // chosen "00", so the index is checked too.
        QCOMPARE(list("txtOreApp")->currentIndex(), -1);
        QCOMPARE(list("txtMinutiApp")->currentText(), QStringLiteral("00"));
        QCOMPARE(txt("Data")->text(), QString());
        QCOMPARE(txt("Avviso")->text(), QStringLiteral("0"));
        QCOMPARE(txt("Importo")->text(), QStringLiteral("0,00"));
        QCOMPARE(txt("Note")->text(), QString());
        QCOMPARE(txt("Contatto")->text(), QString());
        QVERIFY(!chk()->isChecked());
        QCOMPARE(card->focusWidget(), txt("Data"));
        QVERIFY(txt("Data")->isReadOnly());
        // Pairs of a field and the most characters its box accepts. The layout turns the field
        // into its name, and txt() turns the name into the box: Cel becomes txtCel with 30.
        const int capacities[][2] = {{Data, 10},     {Avviso, 3}, {Tipologia, 50}, {Causale, 250},
                                     {Contatto, 50}, {Cel, 30},   {Luogo, 250},    {Importo, 15}};
        for (const auto &c : capacities)
            QCOMPARE(txt(qPrintable(layout().field(c[0]).name))->maxLength(), c[1]);
    }

    void saveRequiresFieldsInOrder_data()
    {
        QTest::addColumn<QStringList>("blank");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        const QString prefix = QStringLiteral("Attenzione: per salvare la scheda è necessario indicare ");
        // Five blank fields but one message: the check goes Data, Avviso, Causale, Contatto, Cel
        // and stops at the first that is blank.
        QTest::newRow("everything") << QStringList{"Data", "Avviso", "Causale", "Contatto", "Cel"}
                                    << prefix + "la data dell'appuntamento."
                                    << "txtData";
        QTest::newRow("notice days") << QStringList{"Avviso", "Causale"}
                                     << prefix + "i giorni di preavviso rispetto alla data dell'appuntamento."
                                     << "txtAvviso";
        // Causale and Cel are both blank here; Causale comes earlier in the order, so its message
        // wins and Cel is not mentioned.
        QTest::newRow("services") << QStringList{"Causale", "Cel"} << prefix + "i servizi richiesti dal cliente."
                                  << "txtCausale";
        QTest::newRow("client, blanks only") << QStringList{"Contatto"} << prefix + "il nome del cliente."
                                             << "txtContatto";
        QTest::newRow("mobile") << QStringList{"Cel"} << prefix + "il numero di cellulare del cliente."
                                << "txtCel";
    }
    void saveRequiresFieldsInOrder()
    {
        QFETCH(QStringList, blank);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        fillRequired();
        // The focus starts on a field that is not required, so finding it on the expected one
        // proves that the save moved it there.
        txt("Tipologia")->setFocus();
        // Two spaces have to count as blank. Set by the program on fields without the focus, they
        // stay as they are: the rule that turns an empty Avviso into "0" works when the focus
        // leaves it.
        for (const QString &name : blank)
            txt(qPrintable(name))->setText(QStringLiteral("  "));
        click("cmdSalva");
        QVERIFY(onlyMessage(Kind::Warning, message));
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        QCOMPARE(position(), QString());
        // A refused save does not even create the archive file.
        QCOMPARE(folder->fileSize(fileName()), qint64(-1));
    }

    void saveAppendsThenRewritesInPlace()
    {
        // Two records already there make the new one number 3, which tells appending from writing
        // at the start of the file.
        folder->writeFile(fileName(), AppointmentTest::archive({{}, {}}));
        fillRequired();
        choose("txtOreApp", QStringLiteral("10"));
        choose("txtMinutiApp", QStringLiteral("30"));
        txt("Email")->setText(QStringLiteral("anna@sartoria.it"));
        // Typed with one decimal on purpose: the leave rule has to complete it to "12,50" on the
        // card and in the record.
        txt("Importo")->setText(QStringLiteral("12,5"));
        txt("Importo")->setFocus(); // the field being edited gives its leave rule first
        click("cmdSalva");
        QVERIFY(onlyMessage(Kind::Information, msgInserted));
        QCOMPARE(position(), QStringLiteral("3"));
        QCOMPARE(txt("Importo")->text(), QStringLiteral("12,50"));
        QByteArray bytes = archive();
        QCOMPARE(bytes.size(), 3 * Size);
        Record saved = AppointmentTest::recordAt(bytes, 3);
        QCOMPARE(saved.text(Data), QStringLiteral("26/05/2014"));
        QCOMPARE(saved.text(OreApp), QStringLiteral("10"));
        QCOMPARE(saved.text(MinutiApp), QStringLiteral("30"));
        // Ora is stored beside its two parts and is made from them at the save: "10" and "30" give
        // "10:30".
        QCOMPARE(saved.text(Ora), QStringLiteral("10:30"));
        QCOMPARE(saved.text(Avviso), QStringLiteral("0"));
        QCOMPARE(saved.text(Importo), QStringLiteral("12,50"));
        QCOMPARE(saved.text(Email), QStringLiteral("anna@sartoria.it"));
        // The done flag closes the record: from offset 1262 come a length byte, 2, and the two
        // letters of "No". Being the last three bytes, they also fix the record's length at 1265.
        QCOMPARE(saved.bytes().mid(1262), QByteArray("\x02No", 3));

        Messages::clearLog();
        // The card is now bound to record 3, so this second save has to rewrite it instead of
        // adding a fourth.
        chk()->setChecked(true);
        txt("Note")->setText(QStringLiteral("  pagato  "));
        click("cmdSalva");
        QVERIFY(onlyMessage(Kind::Information, msgSaved));
        QCOMPARE(position(), QStringLiteral("3"));
        bytes = archive();
        QCOMPARE(bytes.size(), 3 * Size);
        saved = AppointmentTest::recordAt(bytes, 3);
        // The blanks around the text are cut off by the save.
        QCOMPARE(saved.text(Note), QStringLiteral("pagato"));
        // The flag is now the accented yes: the length is still 2, because the accented letter
        // takes one byte, EC, in the archive.
        QCOMPARE(saved.bytes().mid(1262), QByteArray("\x02S\xEC", 3));
        // The rewrite must not touch its neighbours; the first record is compared byte for byte.
        QCOMPARE(AppointmentTest::recordAt(bytes, 1).bytes(), AppointmentTest::record().bytes());
    }

    void hourAndMinuteNotChosenSaveAsZero()
    {
        fillRequired();
        // An emptied amount is not an error: it becomes "0,00" both in the record and on the card,
        // unlike a text that cannot be read as a number.
        txt("Importo")->setText(QString());
        click("cmdSalva");
        QCOMPARE(position(), QStringLiteral("1"));
        const Record saved = AppointmentTest::recordAt(archive(), 1);
        // Nothing chosen in either list is saved as midnight.
        QCOMPARE(saved.text(Ora), QStringLiteral("00:00"));
        QCOMPARE(saved.text(Importo), QStringLiteral("0,00"));
        QCOMPARE(txt("Importo")->text(), QStringLiteral("0,00"));
    }

    void saveFailureLeavesThePosition()
    {
        blockArchive();
        fillRequired();
        click("cmdSalva");
        QVERIFY(onlyMessage(Kind::Error, accessErrorMessage()));
        // The failed append must leave the card unbound, otherwise the next save would try to
        // rewrite a record that does not exist.
        QCOMPARE(position(), QString());

        // Bound to a record that cannot be rewritten now.
        QDir(folder->path()).rmdir(fileName());
        // The folder that took the archive's name had to go first, or the file could not be
        // written.
        folder->writeFile(fileName(), AppointmentTest::archive({{}}));
        click("cmdPrimo");
        blockArchive();
        Messages::clearLog();
        click("cmdSalva");
        QVERIFY(onlyMessage(Kind::Error, accessErrorMessage()));
        // A failed rewrite keeps the card on record 1, so the person can try again on the same
        // record.
        QCOMPARE(position(), QStringLiteral("1"));
    }

    void duplicate()
    {
        // The blank card stands for no record yet, so there is nothing to duplicate and only the
        // warning appears.
        click("cmdDuplica");
        QVERIFY(onlyMessage(Kind::Warning,
                            QStringLiteral("Attenzione: la duplicazione di una scheda può avvenire soltanto "
                                           "dopo che questa è stata inserita in archivio.")));

        folder->writeFile(fileName(),
                          AppointmentTest::archive({{{Tipologia, "Luigi"}, {Ottemperata, QStringLiteral("S\u00EC")}}}));
        // The record brings the default time of 10:30, which the checks after the duplication
        // expect to be gone.
        click("cmdPrimo");
        QCOMPARE(list("txtOreApp")->currentText(), QStringLiteral("10"));
        Messages::clearLog();
        click("cmdDuplica");
        QVERIFY(onlyMessage(Kind::Information, msgDuplicated));
        // Duplicating unbinds the card, so the next save appends. Date, hour and minute are
        // emptied because the copy is for another appointment; the other fields, the done flag
        // included, stay.
        QCOMPARE(position(), QString());
        QCOMPARE(txt("Data")->text(), QString());
        QVERIFY(txt("Data")->hasFocus());
        QCOMPARE(list("txtOreApp")->currentText(), QStringLiteral("00"));
        QCOMPARE(list("txtOreApp")->currentIndex(), -1);
        QCOMPARE(list("txtMinutiApp")->currentText(), QStringLiteral("00"));
        QCOMPARE(txt("Tipologia")->text(), QStringLiteral("Luigi"));
        QCOMPARE(txt("Contatto")->text(), QStringLiteral("Rossi Mario"));
        QCOMPARE(txt("Avviso")->text(), QStringLiteral("2"));
        QCOMPARE(txt("Importo")->text(), QStringLiteral("25,00"));
        QVERIFY(chk()->isChecked());

        // Saved without a new date: refused.
        Messages::clearLog();
        // The emptied date is what keeps a copy from being saved by accident with the old
        // appointment's day.
        click("cmdSalva");
        QVERIFY(onlyMessage(Kind::Warning, msgDateRequired));
        // With a date: a new record, done like the one it came from.
        card->setDateText(QStringLiteral("22/03/2024"));
        click("cmdSalva");
        QCOMPARE(position(), QStringLiteral("2"));
        const Record copy = AppointmentTest::recordAt(archive(), 2);
        QCOMPARE(copy.text(Ottemperata), QStringLiteral("S\u00EC"));
        // The hour was not chosen again after the duplication, so the copy has 00:00 and not the
        // 10:30 of its source.
        QCOMPARE(copy.text(Ora), QStringLiteral("00:00"));
    }

    void duplicateFailureHasUnboundTheCard()
    {
        folder->writeFile(fileName(), AppointmentTest::archive({{}}));
        // With a single record, the last is also the first, so the card is bound to record 1
        // before the archive is blocked.
        click("cmdUltimo");
        blockArchive();
        click("cmdDuplica");
        QVERIFY(onlyMessage(Kind::Error, accessErrorMessage()));
        // Unlike a failed save or a failed move, a failed duplication does lose the position: the
        // card is already unbound when the error appears.
        QCOMPARE(position(), QString());
    }

    void browse_data()
    {
        // A negative count stands for an archive that is emptied after the card was bound; 0 is
        // one that was empty from the start.
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("start"); // 0: a new card
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected"); // position label afterwards
        QTest::addColumn<bool>("emptyMessage");
        QTest::newRow("first") << 3 << 2 << "cmdPrimo"
                               << "1" << false;
        QTest::newRow("last") << 3 << 0 << "cmdUltimo"
                              << "3" << false;
        // From a new card, forward leads to the first record, not to the last or to an error.
        QTest::newRow("next from new") << 3 << 0 << "cmdAvanti"
                                       << "1" << false;
        QTest::newRow("next") << 3 << 1 << "cmdAvanti"
                              << "2" << false;
        // At either end the buttons stay where they are and say nothing.
        QTest::newRow("next on last") << 3 << 3 << "cmdAvanti"
                                      << "3" << false;
        // Backward from a new card also leads to the first record, not to the last.
        QTest::newRow("previous from new") << 3 << 0 << "cmdIndietro"
                                           << "1" << false;
        QTest::newRow("previous from 2") << 3 << 2 << "cmdIndietro"
                                         << "1" << false;
        QTest::newRow("previous from 3") << 3 << 3 << "cmdIndietro"
                                         << "2" << false;
        QTest::newRow("previous on first") << 3 << 1 << "cmdIndietro"
                                           << "1" << false;
        QTest::newRow("first, empty") << 0 << 0 << "cmdPrimo"
                                      << "" << true;
        QTest::newRow("last, empty") << 0 << 0 << "cmdUltimo"
                                     << "" << true;
        QTest::newRow("next, empty") << 0 << 0 << "cmdAvanti"
                                     << "" << true;
        QTest::newRow("previous, empty") << 0 << 0 << "cmdIndietro"
                                         << "" << true;
        // The archive emptied behind a bound card (another copy of the program).
        QTest::newRow("next, emptied") << -1 << 2 << "cmdAvanti"
                                       << "" << true;
        // Backward and last keep the old number when the archive turns out empty, whereas forward
        // leaves the card without one.
        QTest::newRow("previous, emptied") << -1 << 2 << "cmdIndietro"
                                           << "2" << true;
        QTest::newRow("last, emptied") << -1 << 2 << "cmdUltimo"
                                       << "2" << true;
        // On record 1 there is nowhere to go back to, so the emptied archive is not even
        // mentioned.
        QTest::newRow("previous on first, emptied") << -1 << 1 << "cmdIndietro"
                                                    << "1" << false;
    }
    void browse()
    {
        QFETCH(int, records);
        QFETCH(int, start);
        QFETCH(QString, button);
        QFETCH(QString, expected);
        QFETCH(bool, emptyMessage);
        // At least three descriptions are made even for an empty or emptied archive, because the
        // card may be loaded from fields[start - 1]; only the first records of them, none if
        // negative, go to disk.
        QList<Fields> fields;
        for (int k = 1; k <= std::max(records, 3); ++k)
            fields.append({{Contatto, QStringLiteral("Cliente %1").arg(k)}});
        folder->writeFile(fileName(), AppointmentTest::archive(fields.mid(0, std::max(records, 0))));
        if (start > 0) {
            // Binds the card directly, without a click on a browsing button, so the button under
            // test is the first to be used. For start 2 the card shows Cliente 2 and position 2.
            card->loadRecord(AppointmentTest::record(fields[start - 1]), start);
            if (records < 0)
                folder->writeFile(fileName(), QByteArray());
        }
        click(qPrintable(button));
        QCOMPARE(position(), expected);
        if (emptyMessage)
            QVERIFY(onlyMessage(Kind::Information, msgEmpty));
        else
            QVERIFY(Messages::log().isEmpty());
        // The name carries the record's number, so the label and the loaded fields are checked
        // against each other: position 2 has to show Cliente 2. With no records there is nothing
        // to compare.
        if (records > 0)
            QCOMPARE(txt("Contatto")->text(), QStringLiteral("Cliente %1").arg(expected));
    }

    void browseFailure()
    {
        folder->writeFile(fileName(), AppointmentTest::archive({{}, {}}));
        click("cmdUltimo");
        blockArchive();
        // All four buttons are tried on the same card: a failed read must not move it, so position
        // 2 also holds for the button that follows.
        for (const char *button : {"cmdPrimo", "cmdIndietro", "cmdAvanti", "cmdUltimo"}) {
            Messages::clearLog();
            click(button);
            QVERIFY2(onlyMessage(Kind::Error, accessErrorMessage()), button);
            QCOMPARE(position(), QStringLiteral("2"));
        }
    }

    void loadingKeepsTheCheckboxForAnOddFlag()
    {
        // The box is ticked by the first record and cleared only by the exact "No" of the fourth.
        // The empty flag and the lower-case "no" between them leave it as the previous record set
        // it.
        QByteArray bytes = AppointmentTest::archive({{{Ottemperata, QStringLiteral("S\u00EC")}},
                                                     {{Ottemperata, ""}},
                                                     {{Ottemperata, "no"}},
                                                     {{Ottemperata, "No"}}});
        folder->writeFile(fileName(), bytes + QByteArray(100, 'x')); // a torn last record is no record
        click("cmdPrimo");
        QVERIFY(chk()->isChecked());
        click("cmdAvanti");
        QVERIFY(chk()->isChecked());
        click("cmdAvanti");
        QVERIFY(chk()->isChecked());
        click("cmdAvanti");
        QVERIFY(!chk()->isChecked());
        // The 100 stray bytes are less than a whole record, so going forward from 4 stays on 4
        // without a message.
        click("cmdAvanti");
        QCOMPARE(position(), QStringLiteral("4"));
        QVERIFY(Messages::log().isEmpty());

        // A damaged length byte reads no further than the field's capacity.
        bytes[580] = char(255);
        // Contatto has its length byte at offset 580 and its 50 characters from 581 to 630. The
        // length now claims 255, but only these 50 may be read; more would bring in the fields
        // that follow.
        bytes.replace(581, 50, QByteArray(50, 'x'));
        folder->writeFile(fileName(), bytes);
        click("cmdPrimo");
        QCOMPARE(txt("Contatto")->text(), QString(50, u'x'));
        // Saving a new card writes over the torn bytes.
        folder->writeFile(fileName(), bytes + QByteArray(100, 'x'));
        // A new card is needed to append; saving the loaded one would rewrite record 1.
        click("cmdNuovo");
        fillRequired();
        click("cmdSalva");
        QCOMPARE(position(), QStringLiteral("5"));
        // Before the save the file held four records and 100 bytes. The fifth starts right after
        // the fourth, so the stray bytes are covered and the size is again a whole number of
        // records.
        QCOMPARE(archive().size(), 5 * Size);
    }

    void datePickerIsTheOnlyWayToFillTheDate()
    {
        QTest::keyClicks(txt("Data"), QString()); // nothing typed, nothing opened
        // A typed digit opens the picker and types nothing.
        QString seen = withModal([&] { QTest::keyClick(txt("Data"), Qt::Key_1); }, [](QDialog *) {});
        // withModal() does the first action, hands the dialog that opens to the second, and
        // returns the dialog's name.
        QCOMPARE(seen, QStringLiteral("TfrmCalendario"));
        QCOMPARE(txt("Data")->text(), QString());

        // Enter opens it too; the calendar starts on today; Importa writes the day.
        seen = withModal([&] { QTest::keyClick(txt("Data"), Qt::Key_Return); },
                         [](QDialog *d) {
                             auto *cal = d->findChild<QCalendarWidget *>(QStringLiteral("calAppuntamenti"));
                             // Today comes from the fixed clock, not from the machine.
                             QCOMPARE(cal->selectedDate(), QDate(2024, 3, 7));
                             QCOMPARE(d->windowTitle(), QStringLiteral(" Importazione data"));
                             cal->setSelectedDate(QDate(2024, 4, 2));
                             QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btnImporta")),
                                               Qt::LeftButton);
                         });
        QCOMPARE(seen, QStringLiteral("TfrmCalendario"));
        // Day and month are written with two digits: 2 April 2024 becomes 02/04/2024.
        QCOMPARE(txt("Data")->text(), QStringLiteral("02/04/2024"));

        // Annulla changes nothing; the picture opens it as well.
        seen = withModal([&] { click("impData"); },
                         [](QDialog *d) {
                             // The day picked here is far from the one on the card, so an Annulla
                             // that imported it would show.
                             d->findChild<QCalendarWidget *>()->setSelectedDate(QDate(2025, 1, 1));
                             QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btnAnnulla")),
                                               Qt::LeftButton);
                         });
        QCOMPARE(seen, QStringLiteral("TfrmCalendario"));
        QCOMPARE(txt("Data")->text(), QStringLiteral("02/04/2024"));

        // The field is read-only, yet Backspace or Delete empties it, the whole date with a single
        // key. The date is set again between the two keys so that each has something to clear.
        QTest::keyClick(txt("Data"), Qt::Key_Backspace);
        QCOMPARE(txt("Data")->text(), QString());
        card->setDateText(QStringLiteral("02/04/2024"));
        QTest::keyClick(txt("Data"), Qt::Key_Delete);
        QCOMPARE(txt("Data")->text(), QString());
    }

    void hourAndMinuteComeOnlyFromTheirLists()
    {
        QComboBox *hour = list("txtOreApp");
        // 24 hours and 60 minutes in two digits, from "00"; row 59 therefore reads "59", and row
        // numbers equal values.
        QCOMPARE(hour->count(), 24);
        QCOMPARE(list("txtMinutiApp")->count(), 60);
        QCOMPARE(list("txtMinutiApp")->itemText(59), QStringLiteral("59"));
        hour->setFocus();
        // Digits and the arrow key would normally change a combo box; here they must leave it at
        // "00", and only Enter has an effect, moving on to the minutes.
        QTest::keyClicks(hour, QStringLiteral("12"));
        QTest::keyClick(hour, Qt::Key_Down);
        QCOMPARE(hour->currentText(), QStringLiteral("00"));
        QTest::keyClick(hour, Qt::Key_Return);
        QVERIFY(list("txtMinutiApp")->hasFocus());

        // Values that are not in the list are emptied when the focus leaves; "07" stays.
        folder->writeFile(fileName(), AppointmentTest::archive({{{OreApp, "24"}, {MinutiApp, "07"}}, {{OreApp, "7"}}}));
        click("cmdPrimo");
        hour->setFocus();
        // A stored value that is not in the list is still shown as it is, with no item chosen,
        // until the focus has been there and left.
        QCOMPARE(hour->currentIndex(), -1);
        QCOMPARE(hour->currentText(), QStringLiteral("24"));
        list("txtMinutiApp")->setFocus();
        QCOMPARE(hour->currentText(), QString());
        txt("Note")->setFocus();
        QCOMPARE(list("txtMinutiApp")->currentText(), QStringLiteral("07"));
        click("cmdAvanti");
        // The second record's hour is "7", which is no match for the list's "07", so visiting the
        // field and leaving it empties it.
        hour->setFocus();
        txt("Note")->setFocus();
        QCOMPARE(hour->currentText(), QString());
        // Saved like that, the time has nothing before its colon.
        click("cmdSalva");
        // The emptied hour is really empty, unlike one not chosen on a blank card: "" and "30" are
        // joined to ":30", where the blank card would give 00.
        QCOMPARE(AppointmentTest::recordAt(archive(), 2).text(Ora), QStringLiteral(":30"));
    }

    // One click on the hour or the minute opens its list, wherever on the field a
    // person clicks; a click on a value chooses it.
    void hourAndMinuteOpenWithOneClick_data()
    {
        // Both lists are tried in two ways, since a click sent straight to a widget reaches it
        // even when something else covers it on the screen.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("throughTheWindow"); // routed to what lies under the pointer
        QTest::newRow("hour, its body") << "txtOreApp" << false;
        QTest::newRow("hour, under the pointer") << "txtOreApp" << true;
        QTest::newRow("minute, its body") << "txtMinutiApp" << false;
        QTest::newRow("minute, under the pointer") << "txtMinutiApp" << true;
    }
    void hourAndMinuteOpenWithOneClick()
    {
        QFETCH(QString, name);
        QFETCH(bool, throughTheWindow);
        QComboBox *field = list(name.toLatin1().constData());
        // The focus starts in another field, so the single click has to do both jobs: take the
        // focus and open the list.
        clickInto(txt("Causale"));
        const QPoint body(field->width() / 3, field->height() / 2);
        // Sent to the window, the click goes to whatever lies at that point, as a real one does.
        // mapTo() turns the point in the field into one in the window.
        if (throughTheWindow)
            QTest::mouseClick(card->windowHandle(), Qt::LeftButton, {}, field->mapTo(card.get(), body));
        else
            QTest::mouseClick(field, Qt::LeftButton, {}, body);
        QAbstractItemView *popup = field->view();
        QTRY_VERIFY(popup->isVisible());
        QVERIFY(field->hasFocus() || popup->hasFocus());
        // Rows start at "00", so row 10 is "10" in the hours and in the minutes alike, and one
        // expected value serves both.
        const QModelIndex ten = popup->model()->index(10, 0);
        popup->scrollTo(ten);
        // The hand travels to the value, then clicks it.
        const QPoint at = popup->visualRect(ten).center();
        // QTest's click on a widget sends a press and a release only. The popup follows the
        // pointer's movement to know which item is current, so the move is sent by hand.
        QMouseEvent move(QEvent::MouseMove, at, popup->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(popup->viewport(), &move);
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(field->currentText(), QStringLiteral("10"));
    }

    // However the amount is reached, what the person types is what is saved.
    void amountTypedAfterAClickIsSaved()
    {
        fillRequired();
        QLineEdit *amount = txt("Importo");
        QCOMPARE(amount->text(), QStringLiteral("0,00"));
        // The field is not cleared first: what is typed after the click has to take the place of
        // "0,00" and not be mixed into it.
        clickAndType(amount, QStringLiteral("12,50"));
        QCOMPARE(amount->text(), QStringLiteral("12,50"));
        click("cmdSalva");
        QVERIFY(onlyMessage(Kind::Information, msgInserted));
        QCOMPARE(AppointmentTest::recordAt(archive(), 1).text(Importo), QStringLiteral("12,50"));
        QCOMPARE(archive().size(), Size);
    }

    // A text that is still no number stays as typed, and the save refuses it instead of
    // storing "0,00".
    void unreadableAmountIsShownAndNotSaved()
    {
        fillRequired();
        QLineEdit *amount = txt("Importo");
        // Commas pass the key filter, even two in a row, so the whole text can be judged only when
        // the field is left or the card is saved.
        clickAndType(amount, QStringLiteral("12,,5"));
        clickInto(txt("Note"));
        QCOMPARE(amount->text(), QStringLiteral("12,,5"));
        // The save is tried with the amount as the field being edited, so its leave rule runs as
        // well and must not turn the text into "0,00".
        clickInto(amount);
        click("cmdSalva");
        QVERIFY(onlyMessage(Kind::Warning,
                            QStringLiteral("Attenzione: l'importo indicato non è un numero valido. "
                                           "Indicarlo con le cifre e al più una virgola, ad esempio 12,50.")));
        QVERIFY(amount->hasFocus());
        // The whole wrong text is selected, so that the next thing typed replaces it; the second
        // half of the test depends on this.
        QCOMPARE(amount->selectedText(), QStringLiteral("12,,5"));
        QCOMPARE(position(), QString());
        QVERIFY(archive().isEmpty());

        Messages::clearLog();
        typeHere(amount, QStringLiteral("12,5"));
        click("cmdSalva");
        QVERIFY(onlyMessage(Kind::Information, msgInserted));
        QCOMPARE(AppointmentTest::recordAt(archive(), 1).text(Importo), QStringLiteral("12,50"));
    }

    // A long value put into the card by the program (an import, a loaded record) shows
    // its beginning; typing after it still goes where the caret is.
    void longValuesShowTheirBeginning()
    {
        // 43 characters, within the 50 that Contatto accepts, so nothing is cut and the three
        // typed later still fit.
        const QString name = QStringLiteral("Nome Lunghissimo Oltre Trenta Caratteri Xyz");
        const QString email = QStringLiteral("cliente10018@posta.example.it");
        // Takes the place of the client search screen and hands a client back at once, without a
        // dialog. It uses this test's locals by reference, so it is good only while the test runs.
        Navigation::setClientSearchOpener(
            [&](QWidget *, Navigation::ClientSearchFor, const Navigation::ClientChosen &chosen) {
                Record client(ClientRecord::layout());
                client.setText(ClientRecord::Nome, name);
                client.setText(ClientRecord::Email, email);
                chosen(client, 7);
            });
        clickInto(txt("Causale"));
        click("impContatto");
        for (QLineEdit *field : {txt("Contatto"), txt("Email")}) {
            // Checks the premise: a text that fits its box would show its beginning in any case
            // and prove nothing.
            QVERIFY2(field->fontMetrics().horizontalAdvance(field->text()) > field->width(),
                     "a value wider than its field");
            // A line edit settles how far its text is scrolled when it is painted; grab() forces a
            // painting before the caret is looked at.
            field->grab();
            QCOMPARE(field->cursorPosition(), 0);
            // Caret position 0 is not enough: the caret must also be drawn near the left edge,
            // which shows that the text is not scrolled.
            QVERIFY(field->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < 10);
        }
        clickInto(txt("Contatto"));
        QTest::keyClick(txt("Contatto"), Qt::Key_End);
        typeHere(txt("Contatto"), QStringLiteral(" Jr"));
        QCOMPARE(txt("Contatto")->text(), name + QStringLiteral(" Jr"));

        folder->writeFile(fileName(), AppointmentTest::archive({{{Contatto, name}, {Causale, name}}}));
        click("cmdPrimo"); // the field with the focus too
        for (QLineEdit *field : {txt("Contatto"), txt("Causale")}) {
            field->grab();
            QCOMPARE(field->cursorPosition(), 0);
        }
    }

    void keyFilters()
    {
        QLineEdit *avviso = txt("Avviso");
        avviso->setFocus();
        avviso->clear();
        // Only digits get through; the letter, the blank and both signs are dropped, which leaves
        // 12.
        QTest::keyClicks(avviso, QStringLiteral("1a -+2"));
        QCOMPARE(avviso->text(), QStringLiteral("12"));
        avviso->clear();
        // Leaving the emptied field puts the "0" back, so the required notice days cannot stay
        // blank this way.
        txt("Note")->setFocus();
        QCOMPARE(avviso->text(), QStringLiteral("0"));

        // The plus and the blanks are refused as they are typed. Text set by the program does not
        // pass this filter, so a stored number may still hold them.
        QTest::keyClicks(txt("Cel"), QStringLiteral("+39 333 12"));
        QCOMPARE(txt("Cel")->text(), QStringLiteral("3933312"));

        QLineEdit *amount = txt("Importo");
        amount->setFocus();
        amount->clear();
        // The dot for thousands and the letter are dropped, digits and the comma stay: 1500,5.
        QTest::keyClicks(amount, QStringLiteral("1.500,5x"));
        QCOMPARE(amount->text(), QStringLiteral("1500,5"));
        // Enter moves the focus to the notes, and leaving the amount completes it to two decimals.
        QTest::keyClick(amount, Qt::Key_Return);
        QVERIFY(txt("Note")->hasFocus());
        QCOMPARE(amount->text(), QStringLiteral("1500,50"));
        amount->setFocus();
        amount->setText(QStringLiteral("2,675"));
        txt("Note")->setFocus();
        // The third decimal is set by the program, and 2,675 has to come out as 2,67 and not 2,68.
        // A different way of rounding would show here.
        QCOMPARE(amount->text(), QStringLiteral("2,67"));

        QLineEdit *email = txt("Email");
        // A blank is refused at the beginning and at the end of the address. With the caret moved
        // one step to the left it is accepted, since it then stands between two letters.
        QTest::keyClicks(email, QStringLiteral(" anna "));
        QCOMPARE(email->text(), QStringLiteral("anna"));
        QTest::keyClick(email, Qt::Key_Left);
        QTest::keyClick(email, Qt::Key_Space);
        QCOMPARE(email->text(), QStringLiteral("ann a"));
    }

    void enterChain()
    {
        // The order in which Enter visits the fields. The date comes last although it is the first
        // on a blank card, because Enter in it opens the calendar instead of moving on.
        const QStringList chain = {"txtOreApp",   "txtMinutiApp", "txtAvviso", "txtTipologia", "txtCausale",
                                   "txtDettagli", "txtContatto",  "txtTel",    "txtCel",       "txtEmail",
                                   "txtLuogo",    "txtImporto",   "txtNote",   "txtData"};
        list("txtOreApp")->setFocus();
        for (int k = 1; k < chain.size(); ++k) {
            // The key goes to whichever widget has the focus, so the chain is really followed, and
            // the first wrong step ends the test.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget()->objectName(), chain[k]);
        }
    }

    void importingAClientChangesFiveFields()
    {
        // Stays empty if the opener is not called, which is then told apart from a call with the
        // wrong mode.
        std::optional<Navigation::ClientSearchFor> mode;
        Navigation::setClientSearchOpener(
            [&](QWidget *caller, Navigation::ClientSearchFor m, const Navigation::ClientChosen &chosen) {
                QCOMPARE(caller, card.get());
                mode = m;
                Record client(ClientRecord::layout());
                client.setText(ClientRecord::Nome, QStringLiteral("Verdi Luisa"));
                client.setText(ClientRecord::Tel, QStringLiteral("06 1234567"));
                client.setText(ClientRecord::Cel, QStringLiteral("3389876543"));
                client.setText(ClientRecord::Email, QStringLiteral("luisa@example.it"));
                // The client's Modalita ends up in the card's Luogo. The next two fields have no
                // place among the five, and their texts would show at once if they were copied.
                client.setText(ClientRecord::Modalita, QStringLiteral("Bonifico"));
                client.setText(ClientRecord::Note, QStringLiteral("non importata"));
                client.setText(ClientRecord::Sarto, QStringLiteral("non importato"));
                // The client comes with the number 7, which must not become the card's own
                // position: that stays 2.
                chosen(client, 7);
            });
        // The second record has a note and a Tipologia that the first lacks, so that it can be
        // seen that the import leaves them alone.
        folder->writeFile(fileName(), AppointmentTest::archive({{}, {{Note, "nota"}, {Tipologia, "Gino"}}}));
        click("cmdUltimo");
        click("impContatto");
        QVERIFY(mode);
        QCOMPARE(*mode, Navigation::ClientSearchFor::AppointmentCard);
        QCOMPARE(txt("Contatto")->text(), QStringLiteral("Verdi Luisa"));
        QCOMPARE(txt("Tel")->text(), QStringLiteral("06 1234567"));
        QCOMPARE(txt("Cel")->text(), QStringLiteral("3389876543"));
        QCOMPARE(txt("Email")->text(), QStringLiteral("luisa@example.it"));
        QCOMPARE(txt("Luogo")->text(), QStringLiteral("Bonifico"));
        QCOMPARE(txt("Note")->text(), QStringLiteral("nota"));
        QCOMPARE(txt("Tipologia")->text(), QStringLiteral("Gino"));
        QCOMPARE(txt("Data")->text(), QStringLiteral("15/03/2024"));
        QCOMPARE(position(), QStringLiteral("2"));
        // Saving rewrites that same record.
        click("cmdSalva");
        // Still two records: an import changes the fields but not which record the card is bound
        // to.
        QCOMPARE(archive().size(), 2 * Size);
        QCOMPARE(AppointmentTest::recordAt(archive(), 2).text(Contatto), QStringLiteral("Verdi Luisa"));
    }

    void whatsAppConfirmation()
    {
        // On a blank card both date and mobile are missing; the date is asked for first, and the
        // mobile only once the date is there.
        click("btnWhatsApp");
        QVERIFY(onlyMessage(Kind::Warning,
                            QStringLiteral("Attenzione: per inviare la conferma dell'appuntamento al cliente "
                                           "tramite WhatsApp è necessario indicare la data.")));
        QVERIFY(txt("Data")->hasFocus());
        card->setDateText(QStringLiteral("26/05/2014"));
        Messages::clearLog();
        click("btnWhatsApp");
        QVERIFY(onlyMessage(Kind::Warning,
                            QStringLiteral("Attenzione: per inviare la conferma dell'appuntamento al cliente "
                                           "tramite WhatsApp è necessario indicare il suo numero di cellulare.")));
        QVERIFY(txt("Cel")->hasFocus());
        // Neither refusal may have opened an address.
        QVERIFY(Shell::opened().isEmpty());

        // Never saved; a number as a stored record may hold it.
        Messages::clearLog();
        choose("txtOreApp", QStringLiteral("10"));
        choose("txtMinutiApp", QStringLiteral("30"));
        // Set by the program, the number keeps its plus and blanks. Those at the two ends are
        // dropped when the link is made; those inside stay.
        txt("Cel")->setText(QStringLiteral(" +39 333 1234567 "));
        click("btnWhatsApp");
        QVERIFY(Messages::log().isEmpty());
        QCOMPARE(Shell::openedUrls().size(), 1);
        const QUrl url = Shell::openedUrls().first();
        // The encoded form is compared because a bare plus in a query may be read as a blank; as
        // %2B it stays a plus. The colon and the slashes of the time and date are encoded too.
        QCOMPARE(
            QString::fromLatin1(url.toEncoded()),
            QStringLiteral("https://web.whatsapp.com/send?phone=%2B39%20333%201234567&text=Gentile%20Cliente%2C%20le%20"
                           "confermiamo%20l%27appuntamento%20presso%20la%20nostra%20sartoria%20alle%20ore%2010%3A30%20"
                           "del%20giorno%2026%2F05%2F2014"));
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(QStringLiteral("phone"), QUrl::FullyDecoded), QStringLiteral("+39 333 1234567"));
        QCOMPARE(
            query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded),
            QStringLiteral("Gentile Cliente, le confermiamo l'appuntamento presso la nostra sartoria alle ore 10:30 "
                           "del giorno 26/05/2014"));
    }

    void whatsAppPiecesCannotCutTheAddress()
    {
        // Left as they are, the "&" would start a second text item and the "#" would cut off the
        // rest as a fragment.
        txt("Cel")->setText(QStringLiteral("333&text=x#1?"));
        card->setDateText(QStringLiteral("26/05/2014"));
        click("btnWhatsApp");
        // value(0) gives an empty address if nothing was opened, so the checks fail instead of
        // reading past the end of the list.
        const QUrlQuery query(Shell::openedUrls().value(0));
        QCOMPARE(query.queryItems().size(), 2);
        QCOMPARE(query.queryItemValue(QStringLiteral("phone"), QUrl::FullyDecoded), QStringLiteral("333&text=x#1?"));
        // No hour was chosen, and the message then says 00:00, as the saved record does.
        QVERIFY(query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded)
                    .endsWith(QStringLiteral("alle ore 00:00 del giorno 26/05/2014")));
        QVERIFY(!Shell::openedUrls().value(0).hasFragment());
    }

    void mailLink()
    {
        // An empty address is no obstacle: the mail program is opened with no recipient, and there
        // is one link for each of the three clicks.
        click("btnEmail");
        txt("Email")->setText(QStringLiteral("anna@sartoria.it"));
        click("btnEmail");
        txt("Email")->setText(QStringLiteral("a?b#c@sartoria.it"));
        click("btnEmail");
        const QList<QUrl> urls = Shell::openedUrls();
        QCOMPARE(urls.size(), 3);
        QCOMPARE(QString::fromLatin1(urls[0].toEncoded()), QStringLiteral("mailto:"));
        QCOMPARE(QString::fromLatin1(urls[1].toEncoded()), QStringLiteral("mailto:anna@sartoria.it"));
        // path() gives the decoded text, so the "?" and "#" are shown to have stayed inside the
        // address instead of starting a query or a fragment.
        QCOMPARE(urls[2].path(), QStringLiteral("a?b#c@sartoria.it"));
        QVERIFY(!urls[2].hasQuery() && !urls[2].hasFragment());
    }

    // The card's own buttons open its companions, which reach the card through it.
    void summariesAndSearchLoadTheCard_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("screen");
        QTest::newRow("to do") << "cmdDaAssolvere"
                               << "TfrmConfermati";
        QTest::newRow("expired") << "cmdScaduti"
                                 << "TfrmScaduti";
        QTest::newRow("done") << "cmdAssolti"
                              << "TfrmAssolti";
        QTest::newRow("search") << "cmdTrova"
                                << "TfrmTrovaScadenze";
    }
    void summariesAndSearchLoadTheCard()
    {
        QFETCH(QString, button);
        QFETCH(QString, screen);
        // The second record has to appear in the screen being opened. The summary of done
        // appointments needs it marked done; the other screens find it not done and, with its date
        // before the fixed today, also expired.
        const QString flag = button == QLatin1String("cmdAssolti") ? QStringLiteral("S\u00EC") : QStringLiteral("No");
        folder->writeFile(
            fileName(),
            AppointmentTest::archive(
                {{{Contatto, "Primo"}, {Ottemperata, "No"}},
                 {{Contatto, "Secondo"}, {Note, "da caricare"}, {Data, "01/03/2024"}, {Ottemperata, flag}}}));
        // Other data on the card first, so that the loaded record is seen to replace it.
        fillRequired();
        const QString seen = withModal(
            [&] { click(qPrintable(button)); },
            [&](QDialog *d) {
                // Only the search has this button; the summaries have their list filled from the
                // start. "second" in lower case and without its last letter must still find
                // Secondo.
                if (auto *cerca = d->findChild<QPushButton *>(QStringLiteral("btnCerca"))) {
                    QCOMPARE(d->findChild<QLabel *>(QStringLiteral("lblMemory"))->text(), QStringLiteral("scadenze"));
                    clickAndType(d->findChild<QLineEdit *>(QStringLiteral("txtContatto")), QStringLiteral("second"));
                    QTest::mouseClick(cerca, Qt::LeftButton);
                }
                auto *list = d->findChild<LinesList *>(QStringLiteral("lstRecords"));
                // The row is found by its text, built here with the same function as the screen's.
                // Note and flag are left out of this record, so the line must depend on neither.
                const int row = int(list->lines().indexOf(
                    AppointmentRules::line(AppointmentTest::record({{Contatto, "Secondo"}, {Data, "01/03/2024"}}))));
                QVERIFY(row >= 0);
                doubleClickLine(list, row);
            });
        QCOMPARE(seen, screen);
        // The position is the record's place in the archive, not the row clicked: among the done
        // ones Secondo stands alone in the first row, yet the card shows 2.
        QCOMPARE(position(), QStringLiteral("2"));
        QCOMPARE(txt("Note")->text(), QStringLiteral("da caricare"));
        QCOMPARE(txt("Data")->text(), QStringLiteral("01/03/2024"));
    }

    void printReadsTheCardAsItStands()
    {
        // Nothing is saved in this test, so what the print window shows can only come from the
        // card.
        fillRequired();
        choose("txtOreApp", QStringLiteral("09"));
        chk()->setChecked(true);
        Printing::setTestMode(true);
        Printing::clearJobs();
        QString date, time, done;
        const QString seen = withModal(
            [&] { click("cmdAnteprima"); },
            [&](QDialog *d) {
                auto *window = qobject_cast<AppointmentPrintWindow *>(d);
                QVERIFY(window);
                // The document's fields are read after filling it, since that is what copies the
                // card's values into them.
                window->fillDocument();
                date = window->repDocumento().findObject(QStringLiteral("txtData"))->text();
                time = window->repDocumento().findObject(QStringLiteral("txtOra"))->text();
                done = window->repDocumento().findObject(QStringLiteral("txtOttemperata"))->text();
            });
        QCOMPARE(seen, QStringLiteral("TfrmStartup"));
        QCOMPARE(date, QStringLiteral("26/05/2014"));
        // The minutes were not chosen and count as 00 beside the chosen 09.
        QCOMPARE(time, QStringLiteral("09:00"));
        QCOMPARE(done, QStringLiteral("S\u00EC"));
        QCOMPARE(withModal([&] { click("cmdStampa"); }, [](QDialog *) {}), QStringLiteral("TfrmStampaScadenza"));
        QCOMPARE(withModal([&] { click("cmdEsporta"); }, [](QDialog *) {}), QStringLiteral("TfrmExpScadenzario"));
        // Three windows were opened and none has printed: printing needs a further step inside
        // them.
        QVERIFY(Printing::jobs().isEmpty());
        Printing::setTestMode(false);
    }

    void closingShowsTheLauncher()
    {
        // The card holds unsaved data, and closing it still brings no question and writes no file;
        // only the launcher is shown.
        fillRequired();
        click("cmdEsci");
        QVERIFY(!card->isVisible());
        QCOMPARE(Navigation::shownLog(), QList<Navigation::Screen>{Navigation::Screen::Launcher});
        QVERIFY(Messages::log().isEmpty());
        QCOMPARE(folder->fileSize(fileName()), qint64(-1));
    }

    void everyPictureShowsItsHint_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("hint");
        const char *hints[][2] = {
            {"cmdNuovo", "Prepara la schermata per la registrazione di una nuova scheda."},
            {"cmdDuplica", "Prepara la schermata per la registrazione di una nuova scheda duplicando i dati correnti."},
            {"cmdSalva", "Salva la scheda corrente in archivio."},
            {"cmdTrova", "Trova una scheda in archivio."},
            {"cmdAnteprima", "Visualizza l'anteprima di stampa della scheda corrente."},
            {"cmdStampa", "Stampa la scheda corrente."},
            {"cmdAssolti", "Visualizza il riepilogo degli impegni assolti."},
            {"cmdDaAssolvere", "Visualizza il riepilogo degli impegni da assolvere, sia scaduti che non."},
            {"cmdScaduti", "Visualizza il riepilogo degli impegni scaduti e non assolti."},
            {"cmdEsporta", "Esporta l'archivio in un file di Excel."},
            {"cmdGuida", "Visualizza la guida in linea."},
            {"cmdEsci", "Esci da questa schermata di lavoro."},
            {"cmdPrimo", "Visualizza la prima scheda in archivio."},
            {"cmdIndietro", "Visualizza la scheda precedente in archivio."},
            {"cmdAvanti", "Visualizza la scheda successiva in archivio."},
            {"cmdUltimo", "Visualizza l'ultima scheda in archivio."},
            {"chkOttemperata", "Spunta questa casella per indicare che l'impegno è stato assolto."},
            {"impData", "Importa la data dal calendario."},
            {"impContatto", "Importa i dati dall'archivio anagrafico dei clienti."},
            {"btnEmail", "Invia una e-mail all'indirizzo indicato."},
            {"btnWhatsApp", "Invia conferma appuntamento al cliente tramite WhatsApp."},
        };
        // The hints contain accented letters and are read as UTF-8; the object names are plain
        // ASCII, for which Latin-1 gives the same result.
        for (const auto &h : hints)
            QTest::newRow(h[0]) << QString::fromLatin1(h[0]) << QString::fromUtf8(h[1]);
    }
    void everyPictureShowsItsHint()
    {
        QFETCH(QString, picture);
        QFETCH(QString, hint);
        auto *info = card->findChild<QLabel *>(QStringLiteral("panInfo"));
        auto *control = card->findChild<QWidget *>(picture);
        QVERIFY(control);
        const QPointF centre = QRectF(control->rect()).center();
        // The movement is sent as an event, with no button held, so the result does not depend on
        // where the real pointer is.
        QMouseEvent move(QEvent::MouseMove, centre, control->mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(control, &move);
        QCOMPARE(info->text(), hint);
        // Moving over a control that has no hint must clear the text, or the last hint would stay
        // on view.
        auto *background = card->findChild<QWidget *>(QStringLiteral("lblPosizione"));
        QMouseEvent away(QEvent::MouseMove, QPointF(2, 2), background->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(background, &away);
        QCOMPARE(info->text(), QString());
    }

    void helpOpensWithItsTitle()
    {
        QString title;
        const QString seen = withModal(
            [&] { click("cmdGuida"); },
            [&](QDialog *d) { title = d->findChild<QLabel *>(QStringLiteral("lblTitolo"))->text(); });
        QCOMPARE(seen, QStringLiteral("TfrmGuida"));
        QCOMPARE(title, QStringLiteral("App Schedario Appuntamenti"));
        // Each match is one blank line, so the help text has to hold ten of them between its
        // paragraphs.
        QCOMPARE(TfrmArchivio_Scadenze::helpText().count(QStringLiteral("\r\n\r\n")), 10);
    }
};

// Supplies main() with an application that can show widgets. The moc output is included after it
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestArchivioScadenze)
#include "tst_archivio_scadenze.moc"
