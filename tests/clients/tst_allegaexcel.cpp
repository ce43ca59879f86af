/*
 * Exercises the screen that lists the services supplied to one client, totals them, and adds,
 * changes, searches and prints them. A test writes the client's services file as raw records,
 * opens the screen on a small substitute for the client card, works its controls and then compares
 * labels, messages and the bytes of the file. The file is a plain run of 117-byte records holding
 * text fields, so a service's number is its place in the file, counted from 1. Tests that look at
 * the keyboard focus call activate() after open(), because focus is reported just for an active
 * window.
 */
#include "ScreenTestSupport.h"
#include "TestSupport.h"

#include "archive/ArchiveFile.h"
#include "archive/ServiceRecord.h"
#include "clients/AllegaExcel.h"
#include "common/Clock.h"
#include "platform/Messages.h"
#include "platform/Printing.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include "widgets/LinesList.h"
#include <QPushButton>
#include <QtTest>

#include <memory>

using Kind = Messages::Kind;

namespace {
// The 3 is the client's position, the default that open() passes. A test that used another
// position would need another file name.
const QString servicesFile = QStringLiteral("Servizi_Cliente_3.pro");

// The amount is text like the other fields, so a test can store a blank or unreadable one.
struct Service {
    QString data, ora, servizi, sarto, importo;
};

// Builds the record through the program's own layout. The tests that check fixed offsets and bytes
// are what would show a change in that layout.
QByteArray serviceBytes(const Service &s)
{
    Record r(ServiceRecord::layout());
    r.setText(ServiceRecord::Data, s.data);
    r.setText(ServiceRecord::Ora, s.ora);
    r.setText(ServiceRecord::Servizi, s.servizi);
    r.setText(ServiceRecord::Sarto, s.sarto);
    r.setText(ServiceRecord::Importo, s.importo);
    return r.bytes();
}

// A complete, valid service in which just the amount, and if wished the work done, varies.
Service withAmount(const QString &importo, const QString &servizi = QStringLiteral("Orlo pantaloni"))
{
    return {QStringLiteral("07/03/2024"), QStringLiteral("10:30"), servizi, QStringLiteral("Giuseppe"), importo};
}

// Records follow each other with no header or separator, so two services make 2 * 117 = 234 bytes
// and an empty list makes an empty file.
QByteArray fileOf(const QList<Service> &services)
{
    QByteArray bytes;
    for (const Service &s : services)
        bytes += serviceBytes(s);
    return bytes;
}

// The significant bytes of a stored field: its length byte and its text.
QByteArray storedField(const QByteArray &record, int offset)
{
    // A field has a fixed width, and what follows its text is left out of the comparison. A length
    // byte of 8 at offset 72 gives the 9 bytes from 72 to 80. The cast keeps a length above 127
    // from turning negative.
    return record.mid(offset, 1 + quint8(record.at(offset)));
}

// Copies the matching entries in the order they were logged, so a test can count one kind whatever
// else was said.
QList<Messages::Entry> messagesOf(Kind kind)
{
    QList<Messages::Entry> found;
    for (const auto &e : Messages::log())
        if (e.kind == kind)
            found << e;
    return found;
}

// A stand-in for the client card: its name field, and the record it is bound to.
struct Card {
    // Declared before txtNome because the constructor makes the line edit a child of owner, which
    // must exist by then. The screen gets the same parent, so destroying the card destroys both.
    QWidget owner;
    QLineEdit *txtNome;
    qint64 position;
    Card(const QString &name, qint64 position)
        : txtNome(new QLineEdit(name, &owner))
        , position(position)
    {
    }
};
} // namespace

class TestAllegaExcel : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<Card> card;
    // Owned by the card's widget and invalid once card is reset. open() sets it again.
    TfrmAllegaExcel *screen = nullptr;

    // The default name carries spaces on both sides, so the title check also covers their removal.
    TfrmAllegaExcel *open(const QString &name = QStringLiteral("  Rossi Mario "), qint64 position = 3)
    {
        card = std::make_unique<Card>(name, position);
        // The name is passed as a function and read from the field whenever the screen asks, while
        // the position is fixed at opening. printLines() relies on the difference.
        screen = new TfrmAllegaExcel(&card->owner, {[this] { return card->txtNome->text(); }, card->position});
        screen->show();
        return screen;
    }
    // Looks a control up by type and object name together; without a type, any widget of that name
    // is found.
    template<typename T = QWidget> T *control(const char *name) { return screen->findChild<T *>(QLatin1String(name)); }
    QLineEdit *field(const char *name) { return control<QLineEdit>(name); }
    LinesList *list() { return control<LinesList>("lstRecords"); }
    QStringList listLines() { return list()->lines(); }
    void click(const char *button) { QTest::mouseClick(control(button), Qt::LeftButton); }
    void activate()
    {
        // Must follow open(). If the window does not become active, the test is marked as failed
        // but still runs on, because QVERIFY leaves just this helper.
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen));
    }
    void fillEntry(const Service &s)
    {
        // setText() sends no key presses, so it gets past the filter on the amount field and can
        // put in texts that a user could not type.
        field("txtData")->setText(s.data);
        field("txtOra")->setText(s.ora);
        field("txtServizi")->setText(s.servizi);
        field("txtSarto")->setText(s.sarto);
        field("txtImporto")->setText(s.importo);
    }

private slots:
    void initTestCase()
    {
        Messages::setTestMode(true);
        Printing::setTestMode(true);
    }
    void init()
    {
        folder = std::make_unique<TempProgramFolder>();
        Messages::clearLog();
    }
    void cleanup()
    {
        // Destroys the screen before its folder goes. Resetting the clock keeps the fixed time of
        // todayAndNowButtons() out of the tests that follow.
        card.reset();
        screen = nullptr;
        folder.reset();
        Clock::reset();
    }

    void showsTitleLinesAndTotal_data()
    {
        // The line count and the total are separate columns because a record can be listed without
        // being totalled.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("total");

        QTest::newRow("sum without floating-point error")
            << fileOf({withAmount(QStringLiteral("10,10")), withAmount(QStringLiteral("0,20"))}) << 2
            << QStringLiteral("€ 10,30");
        QTest::newRow("empty file") << QByteArray() << 0 << QStringLiteral("€ 0,00");
        // Three records give two lines, and 5,00 + 2,5 = 7,50: the blank one is skipped and the
        // amount with one decimal is read in full.
        QTest::newRow("blank amount neither listed nor totalled") << fileOf(
            {withAmount(QStringLiteral("5,00")), withAmount(QStringLiteral("   ")), withAmount(QStringLiteral("2,5"))})
                                                                  << 2 << QStringLiteral("€ 7,50");
        // The unreadable amount still gets its line, which makes three, but adds nothing: 1,00 +
        // 2,00 = 3,00. Reading does not stop at it.
        QTest::newRow("unreadable amount listed, not totalled, later records kept") << fileOf(
            {withAmount(QStringLiteral("1,00")), withAmount(QStringLiteral("abc")), withAmount(QStringLiteral("2,00"))})
                                                                                    << 3 << QStringLiteral("€ 3,00");
        // The file is 117 + 50 = 167 bytes long, which is one whole record and a remainder too
        // short to be another.
        QTest::newRow("trailing bytes are no record")
            << fileOf({withAmount(QStringLiteral("12,5"))}) + QByteArray(50, 'x') << 1 << QStringLiteral("€ 12,50");
    }
    void showsTitleLinesAndTotal()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, lines);
        QFETCH(QString, total);
        folder->writeFile(servicesFile, file);
        open();

        QCOMPARE(control<QLabel>("lblTitolo")->text(), QStringLiteral("Servizi forniti a Rossi Mario"));
        // The label shows the full path, so it also proves which file was derived from the
        // position.
        QCOMPARE(control<QLabel>("lblFile")->text(), folder->filePath(servicesFile));
        QCOMPARE(list()->count(), lines);
        QCOMPARE(control<QLabel>("lblTotale")->text(), total);
        QCOMPARE(folder->fileSize(servicesFile), qint64(file.size())); // reading writes nothing
        QVERIFY(Messages::log().isEmpty());
    }

    void missingFileIsCreatedEmpty()
    {
        // Nothing is written beforehand: opening the screen is what creates the file.
        open();
        QCOMPARE(folder->fileSize(servicesFile), qint64(0));
        QCOMPARE(list()->count(), 0);
        QCOMPARE(control<QLabel>("lblTotale")->text(), QStringLiteral("€ 0,00"));
        QVERIFY(control<QPushButton>("btnAggiungi")->isVisible());
        // The entry panel stays hidden until a service is added or modified.
        QVERIFY(!control("panCosti")->isVisible());
    }

    void serviceLineLayout()
    {
        // The date and the amount are stored with spaces around them, and the line must show them
        // without.
        folder->writeFile(servicesFile,
                          fileOf({{QStringLiteral(" 07/03/2024"), QStringLiteral("9:05"), QStringLiteral("Orlo"),
                                   QStringLiteral("Anna"), QStringLiteral(" 12,50 ")}}));
        open();
        // Columns are padded to the width of the stored field: "Orlo" and 50 spaces make 54,
        // "Anna" and 24 make 28. The time is padded to 5, so "9:05" is followed by one space of
        // padding and three of separation.
        const QString expected = QStringLiteral("Data: 07/03/2024   Ora: 9:05    Servizi: Orlo") + QString(50, u' ')
            + QStringLiteral("  Sarto: Anna") + QString(24, u' ') + QStringLiteral("  Costo: € 12,50");
        QCOMPARE(listLines(), QStringList{expected});
        // The padding lines the columns up just in a fixed-width font, so the font is part of the
        // layout.
        const QFont font = list()->model()->index(0, 0).data(Qt::FontRole).value<QFont>();
        QCOMPARE(font.family(), QStringLiteral("Courier New"));
        QCOMPARE(font.pointSize(), 12);
    }

    void unsavedCardIsRefused_data()
    {
        QTest::addColumn<qint64>("position");
        // Positions count from 1, so 0 and the negative value below both mean that there is no
        // record to attach services to.
        QTest::newRow("never saved") << qint64(0);
        QTest::newRow("not a position") << qint64(-3);
    }
    void unsavedCardIsRefused()
    {
        QFETCH(qint64, position);
        open(QStringLiteral("Rossi Mario"), position);
        // Polls while events are processed, because the screen may close itself after show() has
        // returned.
        QTRY_VERIFY(!screen->isVisible());
        QCOMPARE(screen->result(), int(QDialog::Rejected));
        const auto warnings = messagesOf(Kind::Warning);
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings.first().text, TfrmAllegaExcel::unsavedCardMessage);
        // The refusal comes before the file is created: the folder stays empty.
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }

    void appendThenOverwrite()
    {
        // Kept to prove that neither save below touches the record in front.
        const QByteArray first = serviceBytes(withAmount(QStringLiteral("30,00"), QStringLiteral("Giacca")));
        folder->writeFile(servicesFile, first);
        open();
        click("btnAggiungi");
        QVERIFY(control("panCosti")->isVisible());
        QVERIFY(!control("panContainer")->isVisible());
        QCOMPARE(field("txtImporto")->text(), QStringLiteral("0,00"));

        // Spaces around the work and the tailor are typed on purpose: the stored fields must come
        // without them.
        fillEntry({QStringLiteral("08/03/2024"), QStringLiteral("11:15"), QStringLiteral("  Orlo è corto"),
                   QStringLiteral(" Giuseppe  "), QStringLiteral("12,50")});
        click("btnSalva");
        QCOMPARE(messagesOf(Kind::Information).size(), 1);
        QCOMPARE(messagesOf(Kind::Information).first().text,
                 QStringLiteral("La scheda corrente è stata inserita in archivio."));
        // The new service is the second record. This label tells the next save which record to
        // overwrite.
        QCOMPARE(control<QLabel>("lblPosizione")->text(), QStringLiteral("2"));

        QByteArray bytes = folder->readFile(servicesFile);
        QCOMPARE(bytes.size(), 2 * 117);
        QCOMPARE(bytes.left(117), first);
        QByteArray second = bytes.mid(117);
        // The literal is split after the length byte because a hex escape takes in the hex digits
        // that follow it: "\x0A08" would be read as one character.
        QCOMPARE(storedField(second, 0),
                 QByteArray("\x0A"
                            "08/03/2024"));
        QCOMPARE(storedField(second, 11),
                 QByteArray("\x05"
                            "11:15"));
        // The accented letter takes one byte, E8, so the 12 characters of the text are 12 bytes
        // and the length is 0C.
        QCOMPARE(storedField(second, 17),
                 QByteArray("\x0C"
                            "Orlo \xE8 corto"));
        QCOMPARE(storedField(second, 72),
                 QByteArray("\x08"
                            "Giuseppe"));
        QCOMPARE(storedField(second, 101),
                 QByteArray("\x05"
                            "12,50"));

        // The entry panel stays: a second save overwrites the same service.
        field("txtServizi")->setText(QStringLiteral("Orlo e bottoni"));
        click("btnSalva");
        // The wording tells an overwrite from an insertion. The file size below confirms it: still
        // 234 bytes, not 351.
        QCOMPARE(Messages::log().last().text,
                 QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
        QCOMPARE(control<QLabel>("lblPosizione")->text(), QStringLiteral("2"));
        bytes = folder->readFile(servicesFile);
        QCOMPARE(bytes.size(), 2 * 117);
        QCOMPARE(bytes.left(117), first);
        // The new text is longer than the old one, with 14 characters instead of 12. The length
        // byte follows it, and the amount at 101 stays in place.
        QCOMPARE(storedField(bytes.mid(117), 17),
                 QByteArray("\x0E"
                            "Orlo e bottoni"));
        QCOMPARE(storedField(bytes.mid(117), 101),
                 QByteArray("\x05"
                            "12,50"));
    }

    void requiredFields_data()
    {
        // One row for each entry field: the control to leave blank and the warning it must raise.
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("warning");
        QTest::newRow("data") << "txtData" << TfrmAllegaExcel::missingDataMessage;
        QTest::newRow("ora") << "txtOra" << TfrmAllegaExcel::missingOraMessage;
        QTest::newRow("servizi") << "txtServizi" << TfrmAllegaExcel::missingServiziMessage;
        QTest::newRow("sarto") << "txtSarto" << TfrmAllegaExcel::missingSartoMessage;
        QTest::newRow("importo") << "txtImporto" << TfrmAllegaExcel::missingImportoMessage;
    }
    void requiredFields()
    {
        QFETCH(QString, blank);
        QFETCH(QString, warning);
        open();
        activate();
        click("btnAggiungi");
        // The entry is filled completely first, so the field blanked next is the single reason for
        // a refusal.
        fillEntry(withAmount(QStringLiteral("5,00")));
        QLineEdit *empty = field(blank.toLatin1().constData());
        // Spaces and a tab count as blank.
        empty->setText(QStringLiteral("  \t "));
        // Earlier fields are checked first: the one left blank is the one reported.
        click("btnSalva");
        const auto warnings = messagesOf(Kind::Warning);
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings.first().text, warning);
        // The focus goes to the field to be corrected, which can be observed because of activate()
        // above.
        QCOMPARE(QApplication::focusWidget(), empty);
        QCOMPARE(folder->fileSize(servicesFile), qint64(0));
        // No position is shown, so a corrected entry would still be added as a new service.
        QVERIFY(control<QLabel>("lblPosizione")->text().isEmpty());
    }

    void saveFailureIsAWarning()
    {
        // A directory under the file's name makes opening fail whatever rights the user running
        // the tests has.
        QVERIFY(QDir(folder->path()).mkdir(servicesFile)); // a file that cannot be opened
        open();
        QCOMPARE(list()->count(), 0);
        click("btnAggiungi");
        fillEntry(withAmount(QStringLiteral("5,00")));
        click("btnSalva");
        const auto log = Messages::log();
        // One message in total: opening the screen on the unusable file says nothing, and just the
        // save warns.
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().kind, Kind::Warning);
        QCOMPARE(log.first().text, accessErrorMessage());
        // The entry stays in the fields after the failure, so it need not be typed again.
        QCOMPARE(field("txtServizi")->text(), QStringLiteral("Orlo pantaloni"));
        QVERIFY(control<QLabel>("lblPosizione")->text().isEmpty());
    }

    void modifyLoadsTheLastMatchingService()
    {
        // The first and the third record are identical and so are their lines, which leaves the
        // text of the line unable to tell them apart.
        const Service twin = withAmount(QStringLiteral("8,00"), QStringLiteral("Orlo"));
        const Service other = withAmount(QStringLiteral("9,00"), QStringLiteral("Cerniera"));
        folder->writeFile(servicesFile, fileOf({twin, other, twin}));
        open();
        list()->setCurrentRow(0);
        click("btnModifica");
        QVERIFY(control("panCosti")->isVisible());
        // Row 0 is selected, yet the third record is loaded: of equal services the last one wins.
        QCOMPARE(control<QLabel>("lblPosizione")->text(), QStringLiteral("3"));
        QCOMPARE(field("txtServizi")->text(), QStringLiteral("Orlo"));
        QCOMPARE(field("txtImporto")->text(), QStringLiteral("8,00"));

        field("txtSarto")->setText(QStringLiteral("Anna"));
        click("btnSalva");
        const QByteArray bytes = folder->readFile(servicesFile);
        QCOMPARE(bytes.size(), 3 * 117);
        // The save goes to the record that was loaded, not to the row that was selected. The first
        // twin stays as it was.
        QCOMPARE(bytes.left(2 * 117), fileOf({twin, other}));
        QCOMPARE(storedField(bytes.mid(2 * 117), 72),
                 QByteArray("\x04"
                            "Anna"));
    }

    void modifyNeedsALineAndASelection()
    {
        open();
        click("btnModifica");
        QCOMPARE(Messages::log().size(), 1);
        QCOMPARE(Messages::log().first().kind, Kind::Information);
        // With nothing listed there is nothing to select, so this is information. A list without a
        // selection is a warning, as the second half shows.
        QCOMPARE(Messages::log().first().text, TfrmAllegaExcel::modifyOnEmptyListMessage);

        // Ends the first screen before a second one opens on the same file.
        card.reset();
        Messages::clearLog();
        folder->writeFile(servicesFile, fileOf({withAmount(QStringLiteral("1,00"))}));
        open();
        // Opening selects no line, so Modifica without a choice is the normal state of a fresh
        // screen.
        QCOMPARE(list()->currentRow(), -1);
        click("btnModifica");
        QCOMPARE(Messages::log().size(), 1);
        QCOMPARE(Messages::log().first().kind, Kind::Warning);
        QCOMPARE(Messages::log().first().text, TfrmAllegaExcel::modifyWithoutSelectionMessage);
        QVERIFY(control("panContainer")->isVisible());
    }

    void modifyFailureClosesTheScreen()
    {
        folder->writeFile(servicesFile, fileOf({withAmount(QStringLiteral("1,00"))}));
        open();
        // The list was read while the file was good. Replacing the file by a directory afterwards
        // makes just the second reading, the one Modifica needs, fail.
        QVERIFY(QFile::remove(folder->filePath(servicesFile)));
        QVERIFY(QDir(folder->path()).mkdir(servicesFile));
        list()->setCurrentRow(0);
        click("btnModifica");
        QVERIFY(!screen->isVisible());
        // The screen closes without a word, unlike a failed save, which warns and stays open.
        QVERIFY(Messages::log().isEmpty());
    }

    void amountField()
    {
        open();
        activate();
        click("btnAggiungi");
        QLineEdit *amount = field("txtImporto");
        QVERIFY(amount->alignment() & Qt::AlignLeft);
        amount->setFocus();
        amount->clear();
        // Digits and commas get through, and the letters, the minus, the point and the space are
        // dropped: "a-.1 2,5x" leaves "12,5".
        QTest::keyClicks(amount, QStringLiteral("a-.1 2,5x"));
        QCOMPARE(amount->text(), QStringLiteral("12,5"));
        // Return moves the focus on, and leaving the field completes the amount to two decimals.
        QTest::keyClick(amount, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), field("txtData"));
        QCOMPARE(amount->text(), QStringLiteral("12,50"));

        // Keys without a character are discarded too: Tab does not leave the field.
        amount->setFocus();
        for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            QTest::keyClick(amount, key);
            QCOMPARE(QApplication::focusWidget(), amount);
        }

        amount->setFocus();
        // A comma alone has no digits and becomes zero on leaving. Text such as "1,2,3" is kept
        // instead, as unreadableAmountIsShownAndNotSaved() checks.
        amount->setText(QStringLiteral(","));
        field("txtOra")->setFocus();
        QCOMPARE(amount->text(), QStringLiteral("0,00"));
    }

    // A person reaches the amount with the mouse, types over the "0,00" and saves:
    // the file holds what was typed.
    void amountTypedAfterAClickIsSaved()
    {
        open();
        activate();
        click("btnAggiungi");
        clickAndType(field("txtData"), QStringLiteral("07/03/2024"));
        clickAndType(field("txtOra"), QStringLiteral("10:30"));
        clickAndType(field("txtServizi"), QStringLiteral("Orlo pantaloni"));
        clickAndType(field("txtSarto"), QStringLiteral("Giuseppe"));
        QLineEdit *amount = field("txtImporto");
        QCOMPARE(amount->text(), QStringLiteral("0,00"));
        clickAndType(amount, QStringLiteral("12,5"));
        // The typed text has replaced the "0,00" rather than being inserted into it, and it is not
        // completed while the field still has the focus.
        QCOMPARE(amount->text(), QStringLiteral("12,5"));
        click("btnSalva");
        // The save stores the completed amount, so the file gets five characters although four
        // were typed.
        QCOMPARE(amount->text(), QStringLiteral("12,50"));
        QCOMPARE(Messages::log().size(), 1);
        QCOMPARE(Messages::log().first().text, QStringLiteral("La scheda corrente è stata inserita in archivio."));
        const QByteArray saved = folder->readFile(servicesFile);
        QCOMPARE(saved.size(), 117);
        QCOMPARE(storedField(saved, 101),
                 QByteArray("\x05"
                            "12,50"));
    }

    // A text that is still no number is shown as typed, and the save refuses it
    // instead of storing "0,00".
    void unreadableAmountIsShownAndNotSaved()
    {
        open();
        activate();
        click("btnAggiungi");
        fillEntry(withAmount(QStringLiteral("0,00")));
        QLineEdit *amount = field("txtImporto");
        // The key filter lets a second comma through, so a text that is no number can really be
        // typed. It has to be caught later, when the entry is saved.
        clickAndType(amount, QStringLiteral("1,2,3"));
        clickInto(field("txtSarto"));
        // Leaving the field must not tidy the text away, or the mistake would be hidden before the
        // save.
        QCOMPARE(amount->text(), QStringLiteral("1,2,3"));
        click("btnSalva");
        QCOMPARE(messagesOf(Kind::Warning).size(), 1);
        QCOMPARE(Messages::log().size(), 1);
        QCOMPARE(
            Messages::log().first().text,
            QStringLiteral("Attenzione: l'importo indicato non è un numero valido. Indicarlo con le cifre e al più "
                           "una virgola, ad esempio 12,50."));
        QCOMPARE(QApplication::focusWidget(), amount);
        // The whole text is selected, so the next keys replace it. The correction typed below
        // depends on that.
        QCOMPARE(amount->selectedText(), QStringLiteral("1,2,3"));
        // The refusal comes before anything is written.
        QCOMPARE(folder->readFile(servicesFile).size(), 0);

        Messages::clearLog();
        typeHere(amount, QStringLiteral("1,23"));
        click("btnSalva");
        QCOMPARE(Messages::log().size(), 1);
        QCOMPARE(Messages::log().first().kind, Kind::Information);
        QCOMPARE(storedField(folder->readFile(servicesFile), 101),
                 QByteArray("\x04"
                            "1,23"));
    }

    // Under the Italian regional settings the tests run in, as the shops do.
    void typedAmountIsSavedAndTotalled_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("total"); // with a service of 10,10 already in the file
        // Totals include the 10,10 already stored: 10,10 + 12,50 = 22,60. The row with 1500,00
        // gives 1510,10 and shows that no thousands separator is added, either in the field or in
        // the total.
        QTest::newRow("12,50") << "12,50"
                               << "12,50"
                               << "€ 22,60";
        QTest::newRow("45") << "45"
                            << "45,00"
                            << "€ 55,10";
        QTest::newRow("1500,00") << "1500,00"
                                 << "1500,00"
                                 << "€ 1510,10";
        QTest::newRow("0,20") << "0,20"
                              << "0,20"
                              << "€ 10,30";
    }
    void typedAmountIsSavedAndTotalled()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, total);
        folder->writeFile(servicesFile, serviceBytes(withAmount(QStringLiteral("10,10"), QStringLiteral("Giacca"))));
        open();
        activate();
        click("btnAggiungi");
        // The amount is emptied first so that the keys below make up its whole content.
        fillEntry(withAmount(QString()));
        QLineEdit *amount = field("txtImporto");
        amount->setFocus();
        QTest::keyClicks(amount, typed);
        // Moving the focus away is what completes the typed amount, for example "45" to "45,00".
        field("txtSarto")->setFocus();
        QCOMPARE(amount->text(), shown);
        // Entering the field and leaving it without typing keeps the value.
        amount->setFocus();
        field("txtSarto")->setFocus();
        QCOMPARE(amount->text(), shown);
        click("btnSalva");
        // Skips the first record, the one of 10,10 written above.
        const QByteArray saved = folder->readFile(servicesFile).mid(117);
        // The expected field is built from what the screen showed: "1500,00" gives a length byte
        // of 7 and then its 7 characters.
        QCOMPARE(storedField(saved, 101), char(shown.size()) + shown.toLatin1());

        // Opened again, modified and left without typing: the record and the total stay.
        card.reset();
        open();
        activate();
        QCOMPARE(control<QLabel>("lblTotale")->text(), total);
        // The second line is the service saved above.
        list()->setCurrentRow(1);
        click("btnModifica");
        amount = field("txtImporto");
        amount->setFocus();
        field("txtData")->setFocus();
        QCOMPARE(amount->text(), shown);
        click("btnSalva");
        // The whole record is compared, not just the amount, so a save without changes must write
        // back the same 117 bytes.
        QCOMPARE(folder->readFile(servicesFile).mid(117), saved);
    }

    void enterChain()
    {
        open();
        activate();
        click("btnAggiungi");
        QCOMPARE(QApplication::focusWidget(), field("txtData"));
        // The chain is a ring: Return in the amount leads back to the date. Each key goes to
        // whichever field has the focus, so one wrong step shows at once.
        for (const char *next : {"txtOra", "txtServizi", "txtSarto", "txtImporto", "txtData"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), field(next));
        }
        // In a dialog Return can press a default button. The screen must still be open after five
        // of them.
        QVERIFY(screen->isVisible());
    }

    void todayAndNowButtons()
    {
        // The hour has one digit and the seconds are not zero, so the result shows both the
        // padding to "09:05" and the dropping of the seconds.
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(9, 5, 41)));
        open();
        click("btnAggiungi");
        click("impData");
        click("impOra");
        QCOMPARE(field("txtData")->text(), QStringLiteral("07/03/2024"));
        QCOMPARE(field("txtOra")->text(), QStringLiteral("09:05"));
    }

    void find()
    {
        folder->writeFile(servicesFile,
                          fileOf({withAmount(QStringLiteral("1,00"), QStringLiteral("Giacca")),
                                  withAmount(QStringLiteral("2,00"), QStringLiteral("Orlo gonna")),
                                  withAmount(QStringLiteral("3,00"), QStringLiteral("Giacca blu"))}));
        open();
        activate();
        QCOMPARE(QApplication::focusWidget(), field("txtTrova"));
        // The search is typed in capitals and the stored text is not, so a match proves that case
        // is ignored.
        QTest::keyClicks(field("txtTrova"), QStringLiteral("GIACCA"));
        QTest::keyClick(field("txtTrova"), Qt::Key_Return); // moves on, searches nothing
        QCOMPARE(QApplication::focusWidget(), control("btnTrova"));
        QCOMPARE(list()->currentRow(), -1);
        click("btnTrova");
        QCOMPARE(list()->currentRow(), 0);
        // The search goes on from the current row: 0, then 2, then round the end to 0 again.
        click("btnTrova");
        QCOMPARE(list()->currentRow(), 2);
        click("btnTrova");
        QCOMPARE(list()->currentRow(), 0);
        field("txtTrova")->setText(QStringLiteral("gonna"));
        // The word stands in the middle of the line, so matching is not tied to the start of a
        // field.
        click("btnTrova");
        QCOMPARE(list()->currentRow(), 1);
        // The row found is selected as well as current, so it is highlighted for the user.
        QVERIFY(list()->selectionModel()->isRowSelected(1, {}));
        QVERIFY(Messages::log().isEmpty());
    }

    void findOnEmptyList()
    {
        open();
        field("txtTrova")->setText(QStringLiteral("orlo"));
        click("btnTrova");
        QCOMPARE(Messages::log().size(), 1);
        // This message has the plain kind, neither information nor warning. Nothing is searched
        // when the list is empty.
        QCOMPARE(Messages::log().first().kind, Kind::Plain);
        QCOMPARE(Messages::log().first().text,
                 QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
    }

    void printLines()
    {
        folder->writeFile(servicesFile,
                          fileOf({withAmount(QStringLiteral("10,10")), withAmount(QStringLiteral("0,20"))}));
        open();
        const QStringList lines = listLines();
        // The field changes after the screen has opened. A title kept from the opening would still
        // name the earlier client.
        card->txtNome->setText(QStringLiteral(" Bianchi Anna  ")); // read again when printing
        QCOMPARE(screen->reportTitle(), QStringLiteral("Riepilogo servizi forniti a Bianchi Anna"));
        // The report repeats the lines of the list as they stand, then adds a rule and the total.
        QCOMPARE(screen->reportLines(),
                 lines
                     + QStringList(
                         {QStringLiteral("--------------------------"), QStringLiteral("TOTALE IMPORTI:    € 10,30")}));

        Printing::clearJobs();
        // Set before the click, so that the job goes to a file in the temporary folder instead of
        // a printer.
        Printing::setTestOutput(folder->filePath(QStringLiteral("servizi.pdf")));
        click("btnStampa");
        QCOMPARE(Printing::jobs().size(), 1);
        QCOMPARE(Printing::jobs().first().request, Printing::Request::Print);
    }

    void printLinesOfAnEmptyList()
    {
        open();
        // The rule and the total are printed even without services.
        QCOMPARE(
            screen->reportLines(),
            (QStringList{QStringLiteral("--------------------------"), QStringLiteral("TOTALE IMPORTI:    € 0,00")}));
    }

    void closeEmptiesTheList()
    {
        folder->writeFile(servicesFile, fileOf({withAmount(QStringLiteral("1,00"))}));
        open();
        // The entry panel is left open, so closing is tested from there and not from the list.
        click("btnAggiungi");
        click("cmdClose");
        QVERIFY(!screen->isVisible());
        // The list can still be asked after closing because the screen is just hidden: the card
        // owns it until cleanup().
        QCOMPARE(list()->count(), 0);
    }
};

// As in the other test program, the .moc is included after the class because the Q_OBJECT class
// lives in this source file.
QTEST_MAIN(TestAllegaExcel)
#include "tst_allegaexcel.moc"
