/*
 * Tests the client card as a user meets it: typing, saving, browsing, duplicating, and opening its
 * companion screens. Every test gets its own program folder and a newly shown card from init(),
 * acts through buttons and fields, then checks the card, the raw archive bytes, and the logs of
 * messages and opened documents. The position label ties these together: empty means a new card
 * that a save appends, a number means the record that a save overwrites. Companion screens are
 * modal, so they are inspected and closed from a handler set up before the click that opens them.
 */
#include "ClientBuilder.h"
#include "ScreenTestSupport.h"
#include "TestSupport.h"

#include "app/Wiring.h"

#include "archive/ArchiveFile.h"
#include "archive/ClientRecord.h"
#include "clients/Clienti.h"
#include "common/Text.h"
#include "widgets/Picture.h"
#include "platform/FileDialog.h"
#include "platform/Messages.h"
#include "archive/ProgramFolder.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using Kind = Messages::Kind;

namespace {
// The wording is compared whole, so a changed text in the program has to be changed here too.
const QString msgEmpty = QStringLiteral("L'archivio non contiene nessuna scheda.");
const QString msgInserted = QStringLiteral("La scheda corrente è stata inserita in archivio.");
const QString msgSaved = QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");

// Sex and mobile have defaults because a save demands them; a record built from a name alone can
// thus be loaded and saved again without a warning.
struct Client {
    QString nome;
    QString sesso = QStringLiteral("M");
    QString cel = QStringLiteral("3331234567");
    QString file01 = {};
    QString desc01 = {};
};

QByteArray recordBytes(const Client &c)
{
    using namespace ClientRecord;
    return ClientBuilder::cardClient(
               {{Nome, c.nome}, {Sesso, c.sesso}, {Cel, c.cel}, {File01, c.file01}, {Desc01, c.desc01}})
        .bytes();
}

// List order gives the card numbers: the first name becomes card 1.
QByteArray archiveOf(const QStringList &names)
{
    QByteArray bytes;
    for (const QString &n : names)
        bytes += recordBytes({n});
    return bytes;
}

// Positions count from 1, as on the card: position 2 starts at byte Size and takes Size bytes. The
// explicit length keeps later records, or a torn tail, out of the result.
Record recordAt(const QByteArray &archive, int position)
{
    return Record(ClientRecord::layout(), archive.mid((position - 1) * ClientRecord::Size, ClientRecord::Size));
}

// Keeps the order of the log but drops other kinds, so an empty result does not mean silence;
// tests that want no message at all check the size of the whole log.
QStringList messageTexts(Kind kind)
{
    QStringList texts;
    for (const auto &e : Messages::log())
        if (e.kind == kind)
            texts << e.text;
    return texts;
}
} // namespace

// Qt Test calls init() and cleanup() around each slot and each data row, so no row sees the
// archive or card of another.
class TestClienti : public QObject
{
    Q_OBJECT

private:
    // Outlives the card below, both in cleanup() and in member destruction, which runs in reverse
    // order of declaration.
    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<TfrmClienti> card;

    // Takes the name without its prefix: "Nome" finds "txtNome". The assertion stops a debug build
    // at a mistyped name instead of letting a null pointer travel on.
    QLineEdit *txt(const char *name) const
    {
        auto *e = card->findChild<QLineEdit *>(QStringLiteral("txt") + QLatin1String(name));
        Q_ASSERT(e);
        return e;
    }
    QLabel *lbl(const char *name) const
    {
        auto *l = card->findChild<QLabel *>(QStringLiteral("lbl") + QLatin1String(name));
        Q_ASSERT(l);
        return l;
    }
    QString position() const { return lbl("Posizione")->text(); }
    // Binds the card to record p the way the search does, keeping the fields typed so far.
    void bindTo(qint64 p)
    {
        // The fields are read first because loadRecord() fills the card from the record it
        // receives. The archive is not consulted here, so a test can bind the card to position 5
        // of an archive that has no such record.
        const Record shown = card->currentRecord();
        card->loadRecord(shown, p);
    }
    // A missing button marks the test as failed, but QVERIFY2 leaves only this method and the
    // caller carries on.
    void click(const char *name)
    {
        auto *button = card->findChild<PictureButton *>(QLatin1String(name));
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Exactly one of the two figures must be visible. The card itself has to be on screen when
    // this is called: under a hidden parent both count as invisible and the assertion fails.
    bool womanShown() const
    {
        auto *donna = card->findChild<Picture *>(QStringLiteral("icoDonna"));
        auto *uomo = card->findChild<Picture *>(QStringLiteral("icoUomo"));
        Q_ASSERT(donna && uomo);
        Q_ASSERT(donna->isVisible() != uomo->isVisible());
        return donna->isVisible();
    }
    // Fills just what a save demands. The lower case f is deliberate: it passes through the typing
    // rule and ends up stored as F. The mobile differs from the default in Client, so the two can
    // be told apart.
    void fillRequired(const QString &nome)
    {
        typeInto(txt("Nome"), nome);
        typeInto(txt("Sesso"), QStringLiteral("f"));
        typeInto(txt("Cel"), QStringLiteral("3471112233"));
    }
    // Runs `action`, which opens a modal companion; `inspect` sees it, then it is closed.
    QString runWithModal(const std::function<void()> &action, const std::function<void(QDialog *)> &inspect)
    {
        // Stays empty when no modal screen appears, so comparing the returned class name also
        // catches a button that opened nothing.
        QString seen;
        // Has to be in place before action() runs, because a modal dialog can hold that call until
        // it is closed. The references captured here are valid for as long as this method is on
        // the stack.
        const AnswerNextModal answer([&](QWidget *modal) {
            seen = QString::fromLatin1(modal->metaObject()->className());
            if (auto *dialog = qobject_cast<QDialog *>(modal)) {
                inspect(dialog);
                dialog->reject();
            }
        });
        action();
        return seen;
    }

private slots:
    // Runs once for the whole class. In test mode messages and opened documents are read back from
    // logs, and the file dialog takes its answer from setNextResult(), so nothing waits for a
    // person. The companion screens are reached through the openers installed here.
    void initTestCase()
    {
        Messages::setTestMode(true);
        Shell::setTestMode(true);
        FileDialog::setTestMode(true);
        Wiring::installOpeners();
    }

    // The folder comes first so that the card already finds it when it is built. The two logs are
    // shared by the whole process and would otherwise still hold entries of the test before.
    void init()
    {
        folder = std::make_unique<TempProgramFolder>();
        Messages::clearLog();
        Shell::clearOpened();
        card = std::make_unique<TfrmClienti>();
        card->show();
        QApplication::setActiveWindow(card.get());
        // Many tests ask which field has the focus, and Qt gives the focus only within an active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(card.get()));
    }

    // The card goes first, while the folder it works in still exists.
    void cleanup()
    {
        card.reset();
        folder.reset();
    }

    void opensAsEmptyNewCard()
    {
        QCOMPARE(card->windowTitle(), QStringLiteral(" Cucivo - Clienti e Servizi"));
        QCOMPARE(card->findChild<QLabel *>(QStringLiteral("panInfo"))->text(),
                 QStringLiteral("Pronto per registrare una nuova scheda..."));
        QVERIFY(txt("Nome")->hasFocus());
        // The limits on name and sex equal the capacities of their stored fields, 50 and 1, so
        // typing cannot exceed what the record holds.
        QCOMPARE(txt("Nome")->maxLength(), 50);
        QCOMPARE(txt("Sesso")->maxLength(), 1);
        QCOMPARE(txt("Questioni")->maxLength(), 250);
        QCOMPARE(txt("PartitaIva")->maxLength(), 11);
        QVERIFY(txt("Sesso")->alignment() & Qt::AlignHCenter);
        QVERIFY(!womanShown());

        // A card left with data and shown again from the launcher starts empty.
        folder->writeFile(ClientRecord::fileName(), archiveOf({QStringLiteral("ROSSI ANNA")}));
        click("cmdPrimo");
        // Sets up the opposite of the starting state, since the archive card is a man; only then
        // does finding the man again after reopening prove a reset.
        txt("Sesso")->setText(QStringLiteral("F"));
        QVERIFY(womanShown());
        // Hiding and showing the same object is what has to empty it; no new card is built here.
        card->hide();
        card->show();
        QVERIFY(QTest::qWaitForWindowExposed(card.get()));
        QCOMPARE(txt("Nome")->text(), QString());
        QCOMPARE(lbl("File01")->text(), QString());
        QCOMPARE(position(), QString());
        QVERIFY(!womanShown());
    }

    void saveNewThenSaveAgain()
    {
        // The blanks around the name test trimming on save, and the lower case f typed by
        // fillRequired() must reach the file as F.
        fillRequired(QStringLiteral("  Bianchi Maria  "));
        typeInto(txt("Note"), QStringLiteral("Prima visita"));
        click("cmdSalva");
        QCOMPARE(messageTexts(Kind::Information), QStringList{msgInserted});
        QCOMPARE(position(), QStringLiteral("1"));
        QCOMPARE(folder->fileSize(ClientRecord::fileName()), qint64(ClientRecord::Size));
        QByteArray disk = folder->readFile(ClientRecord::fileName());
        // The name is the first field of the record, stored as a length byte followed by its
        // characters. "Bianchi", a blank and "Maria" make 7 + 1 + 5 = 13.
        QCOMPARE(disk.at(0), char(13)); // blanks at both ends are not stored
        QCOMPARE(disk.mid(1, 13), QByteArray("Bianchi Maria"));
        QCOMPARE(recordAt(disk, 1).text(ClientRecord::Sesso), QStringLiteral("F"));
        QCOMPARE(recordAt(disk, 1).text(ClientRecord::Note), QStringLiteral("Prima visita"));

        Messages::clearLog();
        // The card is bound to position 1 after the first save, so this one replaces the record:
        // the file keeps its one-record size and the message is the one for changes, not for an
        // insertion.
        txt("Note")->setText(QStringLiteral("Seconda visita"));
        click("cmdSalva");
        QCOMPARE(messageTexts(Kind::Information), QStringList{msgSaved});
        QCOMPARE(position(), QStringLiteral("1"));
        QCOMPARE(folder->fileSize(ClientRecord::fileName()), qint64(ClientRecord::Size));
        disk = folder->readFile(ClientRecord::fileName());
        QCOMPARE(recordAt(disk, 1).text(ClientRecord::Note), QStringLiteral("Seconda visita"));

        // A new card goes to the end; the first one stays as it was.
        click("cmdNuovo");
        QCOMPARE(position(), QString());
        QVERIFY(txt("Nome")->hasFocus());
        fillRequired(QStringLiteral("Verdi Carla"));
        click("cmdSalva");
        QCOMPARE(position(), QStringLiteral("2"));
        const QByteArray after = folder->readFile(ClientRecord::fileName());
        QCOMPARE(after.size(), 2 * ClientRecord::Size);
        // `disk` was read again after the second save, so this compares card 1 with its latest
        // state, byte for byte.
        QCOMPARE(after.left(ClientRecord::Size), disk);
        QCOMPARE(recordAt(after, 2).text(ClientRecord::Nome), QStringLiteral("Verdi Carla"));
    }

    void saveOverwritesTheShownPositionOnly()
    {
        // Three cards, so that the one changed in the middle has a neighbour on either side that
        // must stay untouched.
        const QByteArray start = archiveOf({QStringLiteral("UNO"), QStringLiteral("DUE"), QStringLiteral("TRE")});
        folder->writeFile(ClientRecord::fileName(), start + QByteArray(100, 'x')); // a torn tail is no record
        click("cmdPrimo");
        click("cmdAvanti");
        QCOMPARE(txt("Nome")->text(), QStringLiteral("DUE"));
        txt("Nome")->setText(QStringLiteral("DUE BIS"));
        click("cmdSalva");
        const QByteArray disk = folder->readFile(ClientRecord::fileName());
        // An overwrite neither cuts nor extends the file: the 100 stray bytes are still there
        // after the three records.
        QCOMPARE(disk.size(), 3 * ClientRecord::Size + 100);
        QCOMPARE(disk.left(ClientRecord::Size), start.left(ClientRecord::Size));
        QCOMPARE(disk.mid(2 * ClientRecord::Size, ClientRecord::Size), start.mid(2 * ClientRecord::Size));
        QCOMPARE(recordAt(disk, 2).text(ClientRecord::Nome), QStringLiteral("DUE BIS"));

        // Appending writes over the torn tail.
        click("cmdNuovo");
        fillRequired(QStringLiteral("QUATTRO"));
        click("cmdSalva");
        QCOMPARE(position(), QStringLiteral("4"));
        // The fourth record starts at 3 * Size, where the stray bytes began, and is longer than
        // they are. Exactly four records remain, with no bytes left over.
        QCOMPARE(folder->fileSize(ClientRecord::fileName()), qint64(4 * ClientRecord::Size));
    }

    // Each row names the one warning expected and the field that must receive the focus. "blank
    // name" leaves all three fields without a value and still expects the name warning, which
    // fixes the order of the checks: name first. Its three blanks also show that blanks count as
    // missing.
    void requiredFields_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("sesso");
        QTest::addColumn<QString>("cel");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no name") << ""
                                 << "M"
                                 << "333"
                                 << "Attenzione: per salvare la scheda è necessario indicare il nome del cliente."
                                 << "txtNome";
        QTest::newRow("blank name") << "   "
                                    << ""
                                    << ""
                                    << "Attenzione: per salvare la scheda è necessario indicare il nome del cliente."
                                    << "txtNome";
        QTest::newRow("no sex")
            << "Rossi"
            << ""
            << "333"
            << "Attenzione: per salvare la scheda è necessario indicare il sesso del cliente (M o F)."
            << "txtSesso";
        QTest::newRow("no mobile")
            << "Rossi"
            << "F"
            << ""
            << "Attenzione: per salvare la scheda è necessario indicare il numero di cellulare del cliente."
            << "txtCel";
    }

    void requiredFields()
    {
        QFETCH(QString, nome);
        QFETCH(QString, sesso);
        QFETCH(QString, cel);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        txt("Nome")->setText(nome);
        txt("Sesso")->setText(sesso);
        txt("Cel")->setText(cel);
        // The focus starts in a field that no row expects, so finding it in the right one
        // afterwards is the work of the refused save.
        txt("Note")->setFocus();
        click("cmdSalva");
        QCOMPARE(Messages::log().size(), 1);
        QCOMPARE(Messages::log().first().kind, Kind::Warning);
        QCOMPARE(Messages::log().first().text, message);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(position(), QString());
        // Here -1 means that there is no archive file, unlike the 0 that browseEmptyArchive()
        // expects once browsing has created an empty one.
        QCOMPARE(folder->fileSize(ClientRecord::fileName()), qint64(-1)); // nothing touched
    }

    void duplicate()
    {
        // The card is still new at this point, so the button must refuse with a warning.
        click("cmdDuplica");
        QCOMPARE(
            messageTexts(Kind::Warning),
            QStringList{QStringLiteral(
                "Attenzione: la duplicazione di una scheda può avvenire soltanto dopo che questa è stata inserita in archivio.")});

        Client rossi{QStringLiteral("ROSSI MARIO")};
        rossi.file01 = QStringLiteral("foto.jpg");
        rossi.desc01 = QStringLiteral("Foto");
        const QByteArray original = recordBytes(rossi);
        folder->writeFile(ClientRecord::fileName(), original);
        click("cmdPrimo");
        QCOMPARE(lbl("File01")->text(), QStringLiteral("foto.jpg"));

        Messages::clearLog();
        // Moves the focus away from the name, so that the check below sees the button bring it
        // back.
        txt("Cel")->setFocus();
        click("cmdDuplica");
        QCOMPARE(
            messageTexts(Kind::Information),
            QStringList{QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
                                       "Al termine premere Salva per inserire la scheda in archivio.")});
        QVERIFY(txt("Nome")->hasFocus());
        // The empty position is what turns the next save into an insertion. The visible fields
        // stay filled, while the attachment names and descriptions are dropped and so do not reach
        // the copy.
        QCOMPARE(position(), QString());
        QCOMPARE(lbl("File01")->text(), QString());
        QCOMPARE(lbl("Desc01")->text(), QString());
        QCOMPARE(txt("Nome")->text(), QStringLiteral("ROSSI MARIO"));

        txt("Nome")->setText(QStringLiteral("ROSSI LUCA"));
        click("cmdSalva");
        QCOMPARE(position(), QStringLiteral("2"));
        const QByteArray disk = folder->readFile(ClientRecord::fileName());
        // Card 1 keeps its attachment and its name; the changed name went only into the appended
        // record.
        QCOMPARE(disk.left(ClientRecord::Size), original);
        const Record copy = recordAt(disk, 2);
        QCOMPARE(copy.text(ClientRecord::Nome), QStringLiteral("ROSSI LUCA"));
        QCOMPARE(copy.text(ClientRecord::Cel), rossi.cel);
        QCOMPARE(copy.text(ClientRecord::File01), QString());
        QCOMPARE(copy.text(ClientRecord::Desc01), QString());
    }

    // An empty "from" is a new card, which belongs to no position: both previous and next then
    // lead to card 1. At the ends the buttons stop instead of wrapping round, so next on 3 stays
    // on 3.
    void browse_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("to");
        QTest::newRow("first from new") << ""
                                        << "cmdPrimo"
                                        << "1";
        QTest::newRow("first from 3") << "3"
                                      << "cmdPrimo"
                                      << "1";
        QTest::newRow("previous from new") << ""
                                           << "cmdIndietro"
                                           << "1";
        QTest::newRow("previous from 3") << "3"
                                         << "cmdIndietro"
                                         << "2";
        QTest::newRow("previous at first") << "1"
                                           << "cmdIndietro"
                                           << "1";
        QTest::newRow("next from new") << ""
                                       << "cmdAvanti"
                                       << "1";
        QTest::newRow("next from 1") << "1"
                                     << "cmdAvanti"
                                     << "2";
        QTest::newRow("next at last") << "3"
                                      << "cmdAvanti"
                                      << "3";
        QTest::newRow("last from new") << ""
                                       << "cmdUltimo"
                                       << "3";
        QTest::newRow("last from 1") << "1"
                                     << "cmdUltimo"
                                     << "3";
    }

    void browse()
    {
        QFETCH(QString, from);
        QFETCH(QString, button);
        QFETCH(QString, to);
        const QStringList names{QStringLiteral("ALFA"), QStringLiteral("BETA"), QStringLiteral("GAMMA")};
        folder->writeFile(ClientRecord::fileName(), archiveOf(names));
        // Loads the starting card directly with its position, so the button under test is the only
        // one clicked in the row.
        if (!from.isEmpty())
            card->loadRecord(recordAt(archiveOf(names), from.toInt()), from.toInt());
        // Serves as a marker: if it is still in the name field after the click, the card was not
        // loaded again.
        const QString unsaved = QStringLiteral("changed, never saved");
        txt("Nome")->setText(unsaved);
        click(button.toLatin1().constData());
        // For "previous from 3" the position becomes 2 and the name is names.at(1), BETA. For
        // "next at last" both ends are 3 and the marker must remain. For "first from new" the
        // empty start differs from 1, so ALFA replaces it.
        QCOMPARE(position(), to);
        // At either end nothing happens at all; elsewhere the shown card is replaced.
        QCOMPARE(txt("Nome")->text(), from == to ? unsaved : names.at(to.toInt() - 1));
        QCOMPARE(Messages::log().size(), 0);
        // Unsaved text is dropped without a question and never written by moving to another card.
        QCOMPARE(folder->readFile(ClientRecord::fileName()), archiveOf(names));
    }

    // A stale position is one the card still shows though the archive holds no record. The buttons
    // differ here: next empties the label, while first, previous and last leave the 5 standing.
    // Previous on 1 has nowhere to go and stays silent, so no message is expected.
    void browseEmptyArchive_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("message");
        QTest::newRow("first, new") << "cmdPrimo"
                                    << ""
                                    << "" << true;
        QTest::newRow("previous, new") << "cmdIndietro"
                                       << ""
                                       << "" << true;
        QTest::newRow("next, new") << "cmdAvanti"
                                   << ""
                                   << "" << true;
        QTest::newRow("last, new") << "cmdUltimo"
                                   << ""
                                   << "" << true;
        QTest::newRow("first, stale position") << "cmdPrimo"
                                               << "5"
                                               << "5" << true;
        QTest::newRow("previous, stale position") << "cmdIndietro"
                                                  << "5"
                                                  << "5" << true;
        QTest::newRow("previous on 1 does nothing") << "cmdIndietro"
                                                    << "1"
                                                    << "1" << false;
        QTest::newRow("next empties the label") << "cmdAvanti"
                                                << "5"
                                                << "" << true;
        QTest::newRow("last, stale position") << "cmdUltimo"
                                              << "5"
                                              << "5" << true;
    }

    void browseEmptyArchive()
    {
        QFETCH(QString, button);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, message);
        // Binds the card to a number with no record behind it, which the helper allows because it
        // does not look at the archive.
        if (!from.isEmpty())
            bindTo(from.toLongLong());
        click(button.toLatin1().constData());
        QCOMPARE(position(), to);
        QCOMPARE(messageTexts(Kind::Information), message ? QStringList{msgEmpty} : QStringList{});
        if (message) // the first browse on a fresh installation leaves an empty archive
            QCOMPARE(folder->fileSize(ClientRecord::fileName()), qint64(0));
    }

    void sexField()
    {
        QLineEdit *sesso = txt("Sesso");
        // A typed f is raised at once and the figure follows while the focus is still in the
        // field.
        typeInto(sesso, QStringLiteral("f"));
        QCOMPARE(sesso->text(), QStringLiteral("F"));
        QVERIFY(womanShown());

        // The field takes a single character, so it has to be emptied before another key can land.
        sesso->clear();
        typeInto(sesso, QStringLiteral("x"));
        QCOMPARE(sesso->text(), QStringLiteral("X"));
        QVERIFY(!womanShown());
        // Any letter is accepted while typing; the correction to M comes only when the focus
        // leaves, which this line causes.
        txt("Eta")->setFocus();
        QCOMPARE(sesso->text(), QStringLiteral("M"));

        // Blank typed first is dropped, so the letter still lands.
        sesso->clear();
        typeInto(sesso, QStringLiteral(" f"));
        QCOMPARE(sesso->text(), QStringLiteral("F"));
        txt("Eta")->setFocus();
        QCOMPARE(sesso->text(), QStringLiteral("F"));
        QVERIFY(womanShown());

        // A picture button keeps the focus in the field: the leaving rule does not run.
        typeInto(txt("Nome"), QStringLiteral("Neri"));
        typeInto(txt("Cel"), QStringLiteral("333"));
        sesso->clear();
        typeInto(sesso, QStringLiteral("q"));
        click("cmdSalva");
        QVERIFY(sesso->hasFocus());
        QCOMPARE(recordAt(folder->readFile(ClientRecord::fileName()), 1).text(ClientRecord::Sesso),
                 QStringLiteral("Q"));

        // Loaded values pick the figure too, without the typing rules.
        click("cmdPrimo");
        QCOMPARE(sesso->text(), QStringLiteral("Q"));
        QVERIFY(!womanShown());
        // Everything but the sex is left empty: loadRecord() does not apply the checks made on
        // saving.
        Record woman(ClientRecord::layout());
        woman.setText(ClientRecord::Sesso, u"F");
        card->loadRecord(woman, 1);
        QVERIFY(womanShown());
    }

    // The codes a user must read and check show whole on the card, with the fonts
    // this machine has, and a value that fits keeps the card's own font.
    void fixedLengthCodesShowWhole()
    {
        card->show();
        QVERIFY(QTest::qWaitForWindowExposed(card.get()));
        // Taken from a field without a fixed-length code, as the reference for the card's own
        // font.
        const QFont cardFont = txt("Nome")->font();
        const struct {
            const char *field;
            ClientRecord::Field stored;
            QString value;
        } codes[] = {
            {"Iban", ClientRecord::Iban, QStringLiteral("IT60X0542811101000000123456")},
            {"CodFisc", ClientRecord::CodFisc, QStringLiteral("RSSMRA85T10A562S")},
            {"PartitaIva", ClientRecord::PartitaIva, QStringLiteral("12345678903")},
        };
        Record client(ClientRecord::layout());
        // All three codes go into one record, so a single load has to fit every field at the same
        // time.
        for (const auto &code : codes)
            client.setText(code.stored, code.value);
        card->loadRecord(client, 1);
        for (const auto &code : codes) {
            QLineEdit *field = txt(code.field);
            QCOMPARE(field->text(), code.value);
            // With the caret at the end, the first character is still where the text starts:
            // nothing has scrolled out of sight.
            field->end(false);
            field->repaint(); // the line edit scrolls when it paints
            // A point just inside the left edge at mid height. If the text had scrolled, the
            // character found there would be a later one and the position would not be 0.
            const QPoint start(field->textMargins().left() + 4, field->height() / 2);
            QVERIFY2(field->cursorPositionAt(start) == 0, code.field);
            // Shrinking the font is how a long code may fit, but below 7 points it would no longer
            // be readable.
            QVERIFY2(field->font().pointSizeF() >= 7, code.field);
        }
        // Loading empty values must undo the shrinking, or a short value loaded later would be
        // shown in the small font.
        card->loadRecord(Record(ClientRecord::layout()), 1);
        for (const auto &code : codes)
            QCOMPARE(txt(code.field)->font(), cardFont);
        card->hide();
    }

    // Shows which field follows which rule. Only plain a to z are raised, so "àèz" becomes "àèZ".
    // The digit fields drop everything else wherever it stands: "3a4 7+-9.x" leaves 3, 4, 7 and 9.
    // Taglia has no rule and keeps even its outer blanks.
    void typingRules_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("province raised") << "Prov"
                                         << "mi"
                                         << "MI";
        QTest::newRow("codice fiscale raised") << "CodFisc"
                                               << "rssmra80a01h501u"
                                               << "RSSMRA80A01H501U";
        QTest::newRow("iban raised, blanks at the ends dropped") << "Iban"
                                                                 << " it60x "
                                                                 << "IT60X";
        QTest::newRow("only a-z raised") << "CodFisc"
                                         << "àèz"
                                         << "àèZ";
        QTest::newRow("e-mail trimmed, case kept") << "Email"
                                                   << " Anna@Esempio.it "
                                                   << "Anna@Esempio.it";
        QTest::newRow("other fields untouched") << "Taglia"
                                                << " 48 slim "
                                                << " 48 slim ";
        QTest::newRow("mobile digits only") << "Cel"
                                            << "3a4 7+-9.x"
                                            << "3479";
        QTest::newRow("partita IVA digits only") << "PartitaIva"
                                                 << "IT0123"
                                                 << "0123";
    }

    void typingRules()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // The text is typed rather than set, because the rules under test belong to typing.
        typeInto(txt(field.toLatin1().constData()), typed);
        QCOMPARE(txt(field.toLatin1().constData())->text(), shown);
    }

    // Starts from ITX with the caret at 2. The 6 gives IT6X and caret 3, then the a is raised and
    // gives IT6AX and caret 4. A rule that rewrote the text and sent the caret to the end would
    // leave it at 5.
    void editingInTheMiddleKeepsTheCaret()
    {
        QLineEdit *iban = txt("Iban");
        typeInto(iban, QStringLiteral("ITX"));
        iban->setCursorPosition(2);
        QTest::keyClicks(iban, QStringLiteral("6a"));
        QCOMPARE(iban->text(), QStringLiteral("IT6AX"));
        QCOMPARE(iban->cursorPosition(), 4);
    }

    // A loaded value wider than its field shows its beginning, also in the field the
    // user was typing in; typing at its end afterwards still works.
    void loadedLongValuesShowTheirBeginning()
    {
        const QString name = QStringLiteral("Nome Lunghissimo Oltre Trenta Caratteri Xyz");
        const QString email = QStringLiteral("cliente10018@posta.example.it");
        Record client(ClientRecord::layout());
        client.setText(ClientRecord::Nome, name);
        client.setText(ClientRecord::Sesso, QStringLiteral("M"));
        client.setText(ClientRecord::Cel, QStringLiteral("3331234567"));
        client.setText(ClientRecord::Email, email);
        folder->writeFile(ClientRecord::fileName(), client.bytes());
        // Puts the focus in the e-mail field before loading, since a field in use must show its
        // beginning just like the others.
        clickInto(txt("Email"));
        click("cmdPrimo");
        for (const char *name : {"Nome", "Email"}) {
            QLineEdit *field = txt(name);
            // Checks the premise of the test: if the text fitted with this machine's fonts, the
            // rest would pass without proving anything.
            QVERIFY2(field->fontMetrics().horizontalAdvance(field->text()) > field->width(), name);
            // Rendering the field makes it settle its scroll offset, so the caret rectangle read
            // below is the one a user would see.
            field->grab();
            QCOMPARE(field->cursorPosition(), 0);
            QVERIFY(field->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < 10);
        }
        QVERIFY(txt("Email")->hasFocus());
        QTest::keyClick(txt("Email"), Qt::Key_End);
        // The trailing blank is dropped by the e-mail rule, so one character is added and the
        // caret stands right after it.
        typeHere(txt("Email"), QStringLiteral("x "));
        QCOMPARE(txt("Email")->text(), email + QStringLiteral("x"));
        QCOMPARE(txt("Email")->cursorPosition(), int(email.size()) + 1);
    }

    // Text the archive cannot hold shows, as it is pasted, the way it will be stored;
    // saved and loaded again it is exactly what the card showed.
    void pastedTextIsWhatIsSavedAndReloaded()
    {
        // A letter with a close plain form becomes that letter, as Ł turns into L; one without
        // becomes a single question mark. The five Greek letters give five marks, and the emoji
        // gives one although it takes two units in a QString. Curly quotes, the dash and ½ are
        // kept.
        const struct {
            const char *field;
            QString pasted, shown;
        } cases[] = {
            {"Nome", QStringLiteral("Ζήνων 李 😀 Müller"), QStringLiteral("????? ? ? Müller")},
            {"Citta", QStringLiteral("Αθήνα"), QStringLiteral("?????")},
            {"Email", QStringLiteral("zenone@例え.jp"), QStringLiteral("zenone@??.jp")},
            {"Indirizzo", QStringLiteral("ul. Łąkowa 5, Gdańsk"), QStringLiteral("ul. Lakowa 5, Gdansk")},
            {"Note", QStringLiteral("Taglia “speciale” – ½"), QStringLiteral("Taglia “speciale” – ½")},
        };
        for (const auto &c : cases) {
            txt(c.field)->setFocus();
            QApplication::clipboard()->setText(c.pasted);
            // Pasting puts the whole text in at once instead of key by key, and the substitution
            // must show at once, before any save.
            txt(c.field)->paste();
            QCOMPARE(txt(c.field)->text(), c.shown);
        }
        typeInto(txt("Sesso"), QStringLiteral("m"));
        typeInto(txt("Cel"), QStringLiteral("3471112233"));
        click("cmdSalva");
        QCOMPARE(messageTexts(Kind::Information), QStringList{msgInserted});

        // The card is emptied before the reload, so the texts compared afterwards can only come
        // from the file.
        click("cmdNuovo");
        QCOMPARE(txt("Nome")->text(), QString());
        click("cmdPrimo");
        QCOMPARE(position(), QStringLiteral("1"));
        for (const auto &c : cases)
            QCOMPARE(txt(c.field)->text(), c.shown);
        const Record stored = recordAt(folder->readFile(ClientRecord::fileName()), 1);
        QCOMPARE(stored.text(ClientRecord::Nome), QStringLiteral("????? ? ? Müller"));
    }

    // Through the card and its attachments screen: a file whose name the code page
    // cannot hold is attached, the card saved and loaded again, and "Apri" opens it.
    void attachmentWithForeignNameOpensAfterReload()
    {
        // Keeps the chosen file out of the program folder; the directory is removed only when the
        // test ends, after the attachment has been opened.
        QTemporaryDir outside;
        const QString chosen = outside.filePath(QStringLiteral("ricevuta_李€.txt"));
        {
            QFile f(chosen);
            // Writes the eight bytes of "ricevuta". The surrounding block then closes the file, so
            // its content is on disk before the card attaches it.
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("ricevuta") == 8);
        }
        fillRequired(QStringLiteral("Rossi Anna"));
        const auto press = [](QDialog *d, const char *name) {
            QTest::mouseClick(d->findChild<QWidget *>(QLatin1String(name)), Qt::LeftButton);
        };
        // Queued before the attachments screen opens, because the browse button there asks for a
        // file straight away.
        FileDialog::setNextResult(chosen);
        runWithModal([this] { click("cmdFile"); },
                     [&](QDialog *d) {
                         press(d, "btnSfoglia01");
                         d->findChild<QLineEdit *>(QStringLiteral("txtDesc01"))->setText(QStringLiteral("Ricevuta 李"));
                         press(d, "btnApplica");
                     });
        click("cmdSalva");
        QCOMPARE(messageTexts(Kind::Information), QStringList{msgInserted});

        click("cmdNuovo");
        click("cmdPrimo");
        // The ideograph becomes a question mark while the euro sign survives, and this shortened
        // name is all that the record keeps of the file.
        QCOMPARE(lbl("File01")->text(), QStringLiteral("ricevuta_?€.txt"));
        QCOMPARE(lbl("Desc01")->text(), QStringLiteral("Ricevuta ?"));
        runWithModal([this] { click("cmdFile"); }, [&](QDialog *d) { press(d, "btnApri01"); });
        QCOMPARE(Shell::opened().size(), 1);
        // Reads the document through the address that was handed to the system, so it proves that
        // this address leads to the chosen content under the stored name, not under the one first
        // chosen.
        QFile opened(Shell::urlFor(Shell::opened().first()).toLocalFile());
        QVERIFY2(opened.open(QIODevice::ReadOnly), qPrintable(opened.fileName()));
        QCOMPARE(opened.readAll(), QByteArray("ricevuta"));
        QCOMPARE(QFileInfo(opened).fileName(), QStringLiteral("ricevuta_?€.txt"));
    }

    // Samples three links of the chain: the first, one from the mobile to the pending issues, and
    // the last, which returns to the name. Both the main Enter key and the keypad one must work,
    // and the empty log shows that Enter does not try to save.
    void enterChainWrapsRound()
    {
        txt("Nome")->setFocus();
        QTest::keyClick(txt("Nome"), Qt::Key_Return);
        QVERIFY(txt("Sesso")->hasFocus());
        txt("Cel")->setFocus();
        QTest::keyClick(txt("Cel"), Qt::Key_Return);
        QVERIFY(txt("Questioni")->hasFocus());
        txt("Note")->setFocus();
        QTest::keyClick(txt("Note"), Qt::Key_Enter);
        QVERIFY(txt("Nome")->hasFocus());
        QCOMPARE(Messages::log().size(), 0);
    }

    void accessError_data()
    {
        QTest::addColumn<bool>("missingFolder");
        QTest::newRow("program folder missing") << true;
        QTest::newRow("archive cannot be opened") << false;
    }

    void accessError()
    {
        QFETCH(bool, missingFolder);
        // Two ways to make access fail: a program folder that does not exist, or a directory
        // bearing the archive's name, which cannot be opened as a file.
        if (missingFolder)
            ProgramFolder::setOverride(folder->filePath(QStringLiteral("gone")));
        else
            QVERIFY(QDir(folder->path()).mkdir(ClientRecord::fileName()));

        click("cmdUltimo");
        fillRequired(QStringLiteral("Gialli Eva"));
        click("cmdSalva");
        // Without a position the duplicate button would answer with its own warning and never
        // reach the archive.
        bindTo(3);
        click("cmdDuplica");
        const QStringList errors = messageTexts(Kind::Error);
        // One error for each of the three attempts, browse, save and duplicate, and each time the
        // same text.
        QCOMPARE(errors, QStringList(3, accessErrorMessage()));
        QCOMPARE(
            errors.first(),
            QStringLiteral(
                "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma."));
        // A failed save must not cost the user what was typed.
        QCOMPARE(txt("Nome")->text(), QStringLiteral("Gialli Eva"));
        QCOMPARE(position(), QString()); // duplicate had emptied it before the failure
        QCOMPARE(messageTexts(Kind::Information), QStringList{});
    }

    // Every field begins with its length byte, and here three of them claim more than their field
    // can hold. The name takes bytes 0 to 50, so the sex begins at 51. A claimed 255 must be cut
    // to 50, which gives exactly fifty A and no characters of the next field.
    void damagedRecordLoads()
    {
        QByteArray bytes = archiveOf({QStringLiteral("INTEGRO")});
        bytes[0] = char(0xFF); // name: length over its capacity of 50
        bytes[51] = char(200); // sex: capacity 1
        bytes[ClientRecord::layout().field(ClientRecord::Desc03).offset] = char(0xFF);
        bytes.replace(1, 50, QByteArray(50, 'A'));
        folder->writeFile(ClientRecord::fileName(), bytes);
        click("cmdPrimo");
        QCOMPARE(position(), QStringLiteral("1"));
        QCOMPARE(txt("Nome")->text(), QString(50, QLatin1Char('A')));
        QCOMPARE(txt("Sesso")->text().size(), 1);
        // Only the limit is checked, since the length byte was the one thing changed in this
        // field.
        QVERIFY(lbl("Desc03")->text().size() <= 250);
        QCOMPARE(Messages::log().size(), 0);
    }

    void emailAndPendingNote()
    {
        typeInto(txt("Email"), QStringLiteral("anna@sartoria.it"));
        click("btnEmail");
        // The address is not required: with an empty field the button still opens a message, only
        // without a recipient.
        txt("Email")->clear();
        click("btnEmail");
        QCOMPARE(Shell::opened(),
                 (QStringList{QStringLiteral("\"mailto:anna@sartoria.it\""), QStringLiteral("\"mailto:\"")}));

        // The focus starts elsewhere so that its arrival in the pending issues field can be seen.
        txt("Nome")->setFocus();
        click("icoQuestioni");
        QCOMPARE(
            messageTexts(Kind::Information),
            QStringList{QStringLiteral(
                "Annota le eventuali questioni in sospeso con il cliente in questo campo di testo.\n\r\n\r"
                "Se non ci sono questioni in sospeso, lascia il campo non compilato.\n\r\n\r"
                "Usa il pulsante con il triangolo giallo per visualizzare l'elenco delle questioni in sospeso con tutti i clienti.")});
        QVERIFY(txt("Questioni")->hasFocus());
    }

    // Two refusals in turn. The first click meets a filled card that has no position; the second a
    // card with a position whose name is only blanks. The order of the two texts in the log
    // follows the order of the clicks.
    void servicesNeedASavedNamedCard()
    {
        fillRequired(QStringLiteral("Rossi"));
        click("btnServizi");
        bindTo(4);
        txt("Nome")->setText(QStringLiteral("  "));
        // Takes the focus off the name, so that the last check proves the second warning brings it
        // back.
        txt("Cel")->setFocus();
        click("btnServizi");
        QCOMPARE(
            messageTexts(Kind::Warning),
            (QStringList{
                QStringLiteral(
                    "Attenzione: il riepilogo dei servizi può essere visualizzato soltanto dopo aver salvato la scheda del cliente."),
                QStringLiteral(
                    "Attenzione: per visualizzare il riepilogo dei servizi è necessario indicare il nome del cliente.")}));
        QVERIFY(txt("Nome")->hasFocus());
    }

    // Exactly eleven digits, once the outer blanks are gone, lead to the partita IVA screen.
    // Everything else, including ten digits with a letter or no text at all, goes to the codice
    // fiscale screen, and the code arrives trimmed.
    void codiceFiscaleCheckRouting_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("code");
        QTest::newRow("eleven digits: a firm") << " 01234567890 "
                                               << "TfrmPartitaIva"
                                               << "txtPartitaIva"
                                               << "01234567890";
        QTest::newRow("a letter among digits") << "0123456789A"
                                               << "TfrmCodFisc"
                                               << "txtCodFisc"
                                               << "0123456789A";
        QTest::newRow("a person's code") << "RSSMRA80A01H501U"
                                         << "TfrmCodFisc"
                                         << "txtCodFisc"
                                         << "RSSMRA80A01H501U";
        QTest::newRow("blank") << "  "
                               << "TfrmCodFisc"
                               << "txtCodFisc"
                               << "";
    }

    void codiceFiscaleCheckRouting()
    {
        QFETCH(QString, typed);
        QFETCH(QString, screen);
        QFETCH(QString, field);
        QFETCH(QString, code);
        txt("CodFisc")->setText(typed);
        // A starting value that no row expects, so a screen without the wanted field is not
        // mistaken for one that received an empty code.
        QString given = QStringLiteral("<none>");
        const QString opened = runWithModal([this] { click("btnCodFisc"); },
                                            [&](QDialog *d) {
                                                if (auto *edit = d->findChild<QLineEdit *>(field))
                                                    given = edit->text();
                                            });
        QCOMPARE(opened, screen);
        QCOMPARE(given, code);
    }

    void helpAndChecksOpenTheirScreens()
    {
        QString title, text;
        // The texts are copied out inside the handler because the screen is closed as soon as it
        // returns.
        QCOMPARE(runWithModal([this] { click("cmdGuida"); },
                              [&](QDialog *d) {
                                  title = d->findChild<QLabel *>(QStringLiteral("lblTitolo"))->text();
                                  text = d->findChild<QPlainTextEdit *>(QStringLiteral("txtGuida"))->toPlainText();
                              }),
                 QStringLiteral("TfrmGuida"));
        QCOMPARE(title, QStringLiteral("App Clienti e Servizi"));
        // Paragraphs are separated by an empty line, so twelve parts mean eleven separators;
        // adding or joining a paragraph changes this count.
        QCOMPARE(TfrmClienti::helpText().split(QStringLiteral("\r\n\r\n")).size(), 12);
        QVERIFY(text.contains(QStringLiteral("Duplica")));

        txt("Iban")->setText(QStringLiteral("IT60X0542811101000000123456"));
        QString iban;
        QCOMPARE(runWithModal([this] { click("btnIban"); },
                              [&](QDialog *d) { iban = d->findChild<QLineEdit *>(QStringLiteral("txtIban"))->text(); }),
                 QStringLiteral("TfrmIban"));
        QCOMPARE(iban, QStringLiteral("IT60X0542811101000000123456"));
    }

    void companionsOpen_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("screen");
        QTest::newRow("search") << "cmdTrova"
                                << "TfrmTrovaClienti";
        QTest::newRow("pending issues") << "cmdQuestioni"
                                        << "TfrmQuestioni";
        QTest::newRow("export") << "cmdExcel"
                                << "TfrmExpClienti";
        QTest::newRow("print") << "cmdStampa"
                               << "TfrmStampaCliente";
        QTest::newRow("services") << "btnServizi"
                                  << "TfrmAllegaExcel";
        QTest::newRow("partita IVA") << "btnPartitaIva"
                                     << "TfrmPartitaIva";
    }

    void companionsOpen()
    {
        QFETCH(QString, button);
        QFETCH(QString, screen);
        // The services button refuses a card without a name or a position, so both are set for all
        // rows. The position can be 1 although no archive has been written.
        txt("Nome")->setText(QStringLiteral("Rossi"));
        bindTo(1);
        QCOMPARE(runWithModal([&] { click(button.toLatin1().constData()); }, [](QDialog *) {}), screen);
        QCOMPARE(Messages::log().size(), 0);
        // The companion is gone once closed; the card keeps what it showed.
        QVERIFY(card->findChildren<QDialog *>().isEmpty());
        QCOMPARE(txt("Nome")->text(), QStringLiteral("Rossi"));
    }

    void attachmentsGetTheHiddenValues()
    {
        // These labels hold the attachment values that the card does not show as fields. The
        // blanks around the file name must be gone when the attachments screen receives it.
        lbl("File01")->setText(QStringLiteral("  foto.jpg "));
        lbl("Desc03")->setText(QStringLiteral("Carta d'identità"));
        QStringList given;
        QCOMPARE(runWithModal([this] { click("cmdFile"); },
                              [&](QDialog *d) {
                                  for (const char *name : {"txtFile01", "txtDesc01", "txtDesc03", "lblMemory"}) {
                                      // Looked up as plain objects and read through their text
                                      // property, so line edits and labels go through the same
                                      // loop. A missing one is reported under a text of its own,
                                      // distinct from the empty description that is expected.
                                      QObject *o = d->findChild<QObject *>(QLatin1String(name));
                                      given << (o ? o->property("text").toString() : QStringLiteral("<missing>"));
                                  }
                              }),
                 QStringLiteral("TfrmAllegaCartella"));
        QCOMPARE(given,
                 (QStringList{QStringLiteral("foto.jpg"), QString(), QStringLiteral("Carta d'identità"),
                              QStringLiteral("clienti")}));
    }

    void hoverHints()
    {
        auto *info = card->findChild<QLabel *>(QStringLiteral("panInfo"));
        QTest::mouseMove(card->findChild<PictureButton *>(QStringLiteral("cmdSalva")));
        // The hint appears when the mouse event is handled, not when it is sent, so the comparison
        // is retried for a while.
        QTRY_COMPARE(info->text(), QStringLiteral("Salva la scheda corrente in archivio."));
        QTest::mouseMove(card->findChild<PictureButton *>(QStringLiteral("btnEmail")));
        QTRY_COMPARE(info->text(), QStringLiteral("Invia una e-mail all'indirizzo indicato."));
        // A spot on the panel outside the pictures: leaving a button must clear its hint.
        QTest::mouseMove(card->findChild<QWidget *>(QStringLiteral("panContainer")), QPoint(2, 60));
        QTRY_COMPARE(info->text(), QString());
    }

    void newCardEmptiesEverything()
    {
        Client rossi{QStringLiteral("ROSSI MARIO")};
        rossi.file01 = QStringLiteral("foto.jpg");
        rossi.desc01 = QStringLiteral("Foto");
        folder->writeFile(ClientRecord::fileName(), recordBytes(rossi));
        click("cmdPrimo");
        txt("Note")->setText(QStringLiteral("non salvato"));
        txt("Note")->setFocus();
        click("cmdNuovo");
        // The field numbers split at VisibleFieldCount: those below have a line edit, the rest a
        // hidden label. Together the two loops cover the whole record, so a field added later is
        // checked without a change here.
        for (int k = 0; k < ClientRecord::VisibleFieldCount; ++k)
            QCOMPARE(card->field(ClientRecord::Field(k))->text(), QString());
        for (int k = ClientRecord::VisibleFieldCount; k < ClientRecord::FieldCount; ++k)
            QCOMPARE(card->hiddenLabel(ClientRecord::Field(k))->text(), QString());
        QCOMPARE(position(), QString());
        QVERIFY(txt("Nome")->hasFocus());
        QCOMPARE(Messages::log().size(), 0);
        // Emptying the card concerns only the screen; the stored record stays as it was, and the
        // unsaved note is lost without a question.
        QCOMPARE(folder->readFile(ClientRecord::fileName()), recordBytes(rossi));
    }

    void fieldsLieInTheirPanelRowByRow()
    {
        // The thirty fields in record order read left to right, row under row: inside
        // the content panel and their own white panel, never over one another.
        auto *panel = card->findChild<QWidget *>(QStringLiteral("panContainer"));
        // Fields may sit in different white panels, and their own geometry counts from that
        // parent. Mapping them all to the content panel makes the places comparable.
        auto placeOf = [panel](QWidget *w) { return QRect(w->mapTo(panel, QPoint(0, 0)), w->size()); };
        QList<QRect> placed;
        int rows = 0;
        for (int k = 0; k < ClientRecord::VisibleFieldCount; ++k) {
            QLineEdit *edit = card->field(ClientRecord::Field(k));
            const QByteArray name = edit->objectName().toLatin1();
            const QRect place = placeOf(edit);
            QVERIFY2(panel->rect().contains(place), name);
            QVERIFY2(edit->parentWidget()->rect().contains(edit->geometry()), name);
            QCOMPARE(edit->height(), 22);
            QCOMPARE(edit->font().family(), QStringLiteral("Verdana"));
            QCOMPARE(edit->font().pointSize(), 12);
            QVERIFY(edit->font().bold());
            // A field opens a new row when it starts below the previous one. With a height of 22,
            // one at top 10 ends at 31, so the next row may start at 32. Otherwise it must share
            // the top of the previous field and lie to its right.
            if (placed.isEmpty() || place.top() > placed.last().bottom()) {
                ++rows;
            } else {
                QCOMPARE(place.top(), placed.last().top());
                QVERIFY2(place.left() > placed.last().right(), name);
            }
            // Compared with every earlier field, not just the last, because a row could also run
            // into one further up.
            for (const QRect &other : std::as_const(placed))
                QVERIFY2(!other.intersects(place), name);
            placed << place;
        }
        QCOMPARE(rows, 11);
    }

    void everyPictureButtonHasAHint()
    {
        auto *info = card->findChild<QLabel *>(QStringLiteral("panInfo"));
        const QList<PictureButton *> buttons = card->findChildren<PictureButton *>();
        // Guards the loop below, which would pass without checking anything if the search found no
        // buttons.
        QVERIFY(buttons.size() >= 20);
        QSet<QString> hints;
        for (PictureButton *button : buttons) {
            // Emptied for each button, so one without a hint cannot pass on the text left by the
            // one before.
            info->clear();
            // Sent straight to the picture: part of the card lies beyond the offscreen screen.
            const QPointF centre = QRectF(button->rect()).center();
            QMouseEvent move(QEvent::MouseMove, centre, button->mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(button, &move);
            QVERIFY2(!Text::isBlank(info->text()), qPrintable(button->objectName()));
            hints << info->text();
        }
        // Equal hints collapse into one entry of the set, so the sizes agree only when no two
        // buttons share a text.
        QCOMPARE(hints.size(), buttons.size()); // each picture says what it does
    }

    // Leaving with filled but unsaved fields asks nothing and writes nothing. The card is only
    // hidden, so the object is still there to be queried.
    void closingHidesTheCard()
    {
        fillRequired(QStringLiteral("Non salvato"));
        click("cmdEsci");
        QVERIFY(!card->isVisible());
        QCOMPARE(Messages::log().size(), 0);
        QCOMPARE(folder->fileSize(ClientRecord::fileName()), qint64(-1));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TestClienti)
#include "tst_clienti.moc"
