#include "TestSupport.h"

#include "clients/AllegaCartella.h"
#include "platform/FileDialog.h"
#include "platform/Messages.h"
#include "platform/Shell.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Kind = Messages::Kind;

namespace {
// Relative to the program folder. It does not exist when a test begins, so tests that need a file
// in place beforehand create it themselves.
const QString attachments = QStringLiteral("Documenti_Allegati");
// File names sit at even positions and descriptions at odd ones, so pair i is at 2*i and 2*i+1.
// The card, open() and the expected lists all rely on this order.
const char *const cardLabels[6] = {"lblFile01", "lblDesc01", "lblFile02", "lblDesc02", "lblFile03", "lblDesc03"};
const char *const screenFields[6] = {"txtFile01", "txtDesc01", "txtFile02", "txtDesc02", "txtFile03", "txtDesc03"};

// A stand-in for the client card: its six hidden attachment labels, in the order
// file 1, description 1, file 2, ...
struct Card {
    // Parent of the six labels, which it deletes with itself; the raw pointers below own nothing.
    QWidget owner;
    QLabel *labels[6];
    explicit Card(const QStringList &values)
    {
        for (int i = 0; i < 6; ++i) {
            // value() gives an empty string past the end of the list, so a test may pass only the
            // leading values it cares about.
            labels[i] = new QLabel(values.value(i), &owner);
            labels[i]->setObjectName(QLatin1String(cardLabels[i]));
        }
    }
    QStringList values() const
    {
        QStringList v;
        for (QLabel *l : labels)
            v << l->text();
        return v;
    }
};

// A file that cannot be opened reads as empty, just like an empty one. The tests therefore compare
// against contents that have at least one byte, so a missing file cannot pass.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Does not create missing folders: the parent must exist or the result is false. A short write
// counts as failure too.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
} // namespace

class TestAllegaCartella : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempProgramFolder> folder;
    // Separate from the program folder, so that a file found among the attachments can only have
    // got there by being copied or by the test placing it.
    std::unique_ptr<QTemporaryDir> outside; // where the user's own files are chosen from
    std::unique_ptr<Card> card;
    // Not owned here: the screen is handed the card's owner widget as parent and goes with the
    // card. It points to the screen opened last.
    TfrmAllegaCartella *screen = nullptr;

    // Opens the screen the way the card does: its six values, and the way to write them back.
    void open(const QStringList &values = {}, bool writesBack = true)
    {
        // A test may open several cards in turn. Replacing the card ends the previous one and its
        // labels, so pointers taken from it must not be used afterwards; the program folder and
        // its files stay.
        card = std::make_unique<Card>(values);
        AttachmentValues given;
        for (int i = 0; i < 3; ++i) {
            // For i = 1 this takes values 2 and 3, the name and description of the second
            // attachment.
            given.files[i] = values.value(2 * i);
            given.descriptions[i] = values.value(2 * i + 1);
        }
        // Stays empty when writesBack is false, which is how the screen learns that there is no
        // card to write to.
        AttachmentsApplied apply;
        if (writesBack)
            apply = [this](const AttachmentValues &applied) {
                // The card is looked up through the fixture when the callback runs, so the values
                // land in the card open at that moment.
                for (int i = 0; i < 3; ++i) {
                    card->labels[2 * i]->setText(applied.files[i]);
                    card->labels[2 * i + 1]->setText(applied.descriptions[i]);
                }
            };
        screen = new TfrmAllegaCartella(&card->owner, given, apply);
        screen->show();
    }
    QLineEdit *field(const char *name) { return screen->findChild<QLineEdit *>(QLatin1String(name)); }
    QPushButton *button(const char *name) { return screen->findChild<QPushButton *>(QLatin1String(name)); }
    void click(const char *name)
    {
        // Looked up as a plain QWidget because imgCancella03 is clicked this way too, and need not
        // be a push button.
        QWidget *w = screen->findChild<QWidget *>(QLatin1String(name));
        // On failure this leaves only the helper: the test is marked failed, but its following
        // lines still run.
        QVERIFY(w);
        QTest::mouseClick(w, Qt::LeftButton);
    }
    QString userFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = outside->filePath(name);
        writeBytes(path, bytes);
        return path;
    }
    // Only builds the path; nothing is created or checked, so it also serves to ask about files
    // that must not exist.
    QString attached(const QString &name) const { return folder->filePath(attachments + QLatin1Char('/') + name); }

private slots:
    void initTestCase()
    {
        // Set once for the whole run, before the first screen opens, so that no real dialog waits
        // for a user.
        Messages::setTestMode(true);
        FileDialog::setTestMode(true);
        Shell::setTestMode(true);
    }
    void init()
    {
        folder = std::make_unique<TempProgramFolder>();
        outside = std::make_unique<QTemporaryDir>();
        // The logs outlive a single test, and checks such as "exactly one message" would otherwise
        // count earlier ones.
        Messages::clearLog();
        Shell::clearOpened();
    }
    void cleanup()
    {
        // The card goes first, while the folders its screen worked on still exist.
        card.reset();
        screen = nullptr;
        outside.reset();
        folder.reset();
    }

    void openButtonsFollowTheNames()
    {
        // The first attachment has a description but no name, the second a name with no file
        // behind it, the third nothing. Only the name decides: "Apri" is enabled for the second
        // alone.
        open({QString(), QStringLiteral("Documento senza file"), QStringLiteral("foto.jpg")});
        QVERIFY(!button("btnApri01")->isEnabled());
        QVERIFY(button("btnApri02")->isEnabled());
        QVERIFY(!button("btnApri03")->isEnabled());
        QCOMPARE(field("txtDesc01")->text(), QStringLiteral("Documento senza file"));
        QVERIFY(field("txtFile01")->isReadOnly());
        QVERIFY(!field("txtDesc01")->isReadOnly());
    }

    void browseCopiesIntoTheFolder()
    {
        open();
        static const char raw[] = "\x89PNG\r\n\x1a\n fake picture \x00 with a zero";
        // The size comes from the array, less the terminator, because the content holds a zero
        // byte at which a string-length count would stop. Together with the line endings this
        // shows up a copy that treats the file as text.
        const QByteArray content(raw, sizeof raw - 1);
        FileDialog::setNextResult(userFile(QStringLiteral("foto cliente.png"), content));
        click("btnSfoglia02");

        QCOMPARE(readBytes(attached(QStringLiteral("foto cliente.png"))), content);
        QCOMPARE(field("txtFile02")->text(), QStringLiteral("foto cliente.png"));
        QVERIFY(button("btnApri02")->isEnabled());
        QVERIFY(field("txtFile01")->text().isEmpty());
        QVERIFY(Messages::log().isEmpty());
        // The copy leaves nothing else behind in the folder.
        QCOMPARE(QDir(folder->filePath(attachments)).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("foto cliente.png")});
    }

    void overwriteQuestion_data()
    {
        QTest::addColumn<Messages::Answer>("answer");
        QTest::addColumn<QByteArray>("inFolder");
        QTest::newRow("No keeps the folder's file") << Messages::Answer::No << QByteArray("old");
        // Closed has a row of its own because it is a different answer from Yes that must end in
        // the same replacement.
        QTest::newRow("Yes replaces it") << Messages::Answer::Yes << QByteArray("new");
        QTest::newRow("closing the question counts as Yes") << Messages::Answer::Closed << QByteArray("new");
    }
    void overwriteQuestion()
    {
        QFETCH(Messages::Answer, answer);
        QFETCH(QByteArray, inFolder);
        // The folder has to be made first, or the write below it would fail.
        QVERIFY(QDir(folder->path()).mkdir(attachments));
        QVERIFY(writeBytes(attached(QStringLiteral("contratto.pdf")), "old"));
        open({QStringLiteral("vecchio.pdf")});

        FileDialog::setNextResult(userFile(QStringLiteral("contratto.pdf"), "new"));
        Messages::queueAnswer(answer);
        click("btnSfoglia01");

        QCOMPARE(Messages::log().size(), 1);
        QCOMPARE(Messages::log().first().kind, Kind::Confirmation);
        QCOMPARE(
            Messages::log().first().text,
            QStringLiteral("Attenzione: nella cartella dei documenti allegati è presente un file con lo stesso nome.")
                + QStringLiteral("\r\n\r\nSi vuole sovrascrivere il file esistente?"));
        QCOMPARE(readBytes(attached(QStringLiteral("contratto.pdf"))), inFolder);
        // Holds for all three answers: even after No the card takes the name, which then refers to
        // the file already in the folder.
        QCOMPARE(field("txtFile01")->text(), QStringLiteral("contratto.pdf"));
    }

    // The folder holds the file under the name the card stores (best fit, cut to the
    // field), so "Apri" finds it after the card is saved and loaded again.
    void browseCopiesUnderTheStoredName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("stored");
        QTest::newRow("han") << QStringLiteral("ricevuta_李€.txt") << QStringLiteral("ricevuta_?€.txt");
        // "Ł" and "ź" become their nearest letters and "ó" and "ü" stay. The emoji takes two
        // UTF-16 units but leaves a single "?".
        QTest::newRow("best fit") << QStringLiteral("Łódź ü 😀.pdf") << QStringLiteral("Lódz ü ?.pdf");
        // 246 letters and the five characters of "é.txt" make 251, one over the field's 250, so
        // the last "t" is lost.
        QTest::newRow("cut to the field")
            << QString(246, u'a') + QStringLiteral("é.txt") << QString(246, u'a') + QStringLiteral("é.tx");
    }
    void browseCopiesUnderTheStoredName()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        open();
        FileDialog::setNextResult(userFile(chosen, "receipt"));
        click("btnSfoglia01");
        QVERIFY(Messages::log().isEmpty());
        QCOMPARE(field("txtFile01")->text(), stored);
        // The exact listing also proves that no second copy was left under the name the user
        // chose.
        QCOMPARE(QDir(folder->filePath(attachments)).entryList(QDir::Files), QStringList{stored});
        QCOMPARE(readBytes(attached(stored)), QByteArray("receipt"));

        click("btnApplica");
        QCOMPARE(card->labels[0]->text(), stored);
        // A new card given only the stored name stands for one loaded again, so the file must be
        // found from that name alone.
        open({stored});
        click("btnApri01");
        QCOMPARE(Shell::opened(), QStringList{QLatin1Char('"') + attached(stored) + QLatin1Char('"')});
        // The "?" in a stored name must survive the trip through the URL. Taken as the start of a
        // query, it would cut the path short and the bytes would not be found.
        QCOMPARE(readBytes(Shell::urlFor(Shell::opened().first()).toLocalFile()), QByteArray("receipt"));
    }

    // Two documents whose names differ only outside the code page meet in one stored
    // name: the second gets a numbered name of its own, nothing is asked, and each card
    // opens its own document. The same document chosen again takes the copy already
    // there.
    void damagedNamesNeverReplaceAnotherDocument_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("firstStored");
        QTest::addColumn<QString>("secondStored");
        QTest::newRow("greek and han") << QStringLiteral("Ζήνων 李 prova.txt") << QStringLiteral("Ωμέγα 王 prova.txt")
                                       << QStringLiteral("????? ? prova.txt")
                                       << QStringLiteral("????? ? prova (2).txt");
        // 250 characters: the numbered name is cut to stay within the field.
        QTest::newRow("longest name") << QString(242, u'a') + QStringLiteral("ζζζζ.txt")
                                      << QString(242, u'a') + QStringLiteral("ωωωω.txt")
                                      << QString(242, u'a') + QStringLiteral("????.txt")
                                      << QString(242, u'a') + QStringLiteral(" (2).txt");
        // Cut to the field, though every character fits the code page.
        QTest::newRow("too long for the field")
            << QString(250, u'b') + QStringLiteral("1.txt") << QString(250, u'b') + QStringLiteral("2.txt")
            << QString(250, u'b') << QString(246, u'b') + QStringLiteral(" (2)");
    }
    void damagedNamesNeverReplaceAnotherDocument()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, firstStored);
        QFETCH(QString, secondStored);
        // The contents differ so that each copy can be told apart once the names have become
        // alike.
        const QString firstFile = userFile(first, "first client's document");
        const QString secondFile = userFile(second, "second client's document");

        open({QString(), QString(), QStringLiteral("altro.pdf")});
        FileDialog::setNextResult(firstFile);
        click("btnSfoglia01");
        click("btnApplica");
        QCOMPARE(card->labels[0]->text(), firstStored);

        // This card knows nothing of the first one; the clash can be noticed only from what the
        // folder holds.
        open();
        FileDialog::setNextResult(secondFile);
        click("btnSfoglia02"); // were it asked, the test's answer Yes would replace the first document
        QVERIFY(Messages::log().isEmpty());
        QCOMPARE(field("txtFile02")->text(), secondStored);
        click("btnApplica");
        QCOMPARE(card->labels[2]->text(), secondStored);
        // In the longest-name row, 242 letters, " (2)" and ".txt" make exactly 250: the number
        // takes the place of the four "?". In the too-long row the cut has already removed the
        // extension, so 246 letters and " (2)" fill the field.
        QVERIFY(secondStored.size() <= 250);

        QCOMPARE(readBytes(attached(firstStored)), QByteArray("first client's document"));
        QCOMPARE(readBytes(attached(secondStored)), QByteArray("second client's document"));

        // A third card attaches the first document again: its copy is already there.
        open();
        FileDialog::setNextResult(firstFile);
        click("btnSfoglia03");
        QVERIFY(Messages::log().isEmpty());
        QCOMPARE(field("txtFile03")->text(), firstStored);
        // Still two files, hidden ones included: choosing the first document again made no third
        // copy.
        QCOMPARE(QDir(folder->filePath(attachments)).entryList(QDir::Files | QDir::Hidden).size(), 2);

        // Each card, opened again with what it stores, opens its own document.
        for (const auto &[stored, bytes] : {std::pair{firstStored, QByteArray("first client's document")},
                                            std::pair{secondStored, QByteArray("second client's document")}}) {
            // Openings add up in the log, and the size check below expects only this card's.
            Shell::clearOpened();
            open({stored});
            click("btnApri01");
            QCOMPARE(Shell::opened().size(), 1);
            QCOMPARE(readBytes(Shell::urlFor(Shell::opened().first()).toLocalFile()), bytes);
        }
    }

    void cancellingTheDialogChangesNothing()
    {
        open({QStringLiteral("vecchio.pdf")});
        // A null name is what the dialog returns when the user cancels.
        FileDialog::setNextResult(QString());
        click("btnSfoglia01");
        QCOMPARE(field("txtFile01")->text(), QStringLiteral("vecchio.pdf"));
        // The attachments folder is not made until a file has really been chosen.
        QVERIFY(!QFileInfo::exists(folder->filePath(attachments)));
        QVERIFY(Messages::log().isEmpty());
    }

    void failedAttachmentKeepsTheOldName_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("warning");
        QTest::newRow("folder cannot be made") << "folder" << TfrmAllegaCartella::folderFailureMessage;
        QTest::newRow("chosen file unreadable") << "source" << TfrmAllegaCartella::copyFailureMessage;
        QTest::newRow("destination cannot be replaced") << "destination" << TfrmAllegaCartella::copyFailureMessage;
        QTest::newRow("name with a backslash") << "backslash" << TfrmAllegaCartella::unusableNameMessage;
        // The best fit turns the full-width solidus into "/": no way into a subfolder.
        QTest::newRow("look-alike slash") << "slash" << TfrmAllegaCartella::unusableNameMessage;
    }
    void failedAttachmentKeepsTheOldName()
    {
        QFETCH(QString, failure);
        QFETCH(QString, warning);
        QString chosen = userFile(QStringLiteral("ricevuta.pdf"), "content");
        if (failure == QLatin1String("folder")) {
            // A plain file already bearing the folder's name keeps the folder from being created.
            QVERIFY(writeBytes(folder->filePath(attachments), "a file where the folder should be"));
        } else if (failure == QLatin1String("source")) {
            // The dialog still returns the path, but nothing is there to read by the time of the
            // copy.
            QVERIFY(QFile::remove(chosen));
        } else if (failure == QLatin1String("destination")) {
            // A directory occupies the very name the copy needs, and a file cannot replace it.
            QVERIFY(QDir(folder->path()).mkpath(attachments + QStringLiteral("/ricevuta.pdf")));
        } else if (failure == QLatin1String("slash")) {
            // The subfolder is made in advance so that a name wrongly read as "a/ricevuta.pdf"
            // would have somewhere to land; without it the copy would fail for the wrong reason.
            QVERIFY(QDir(folder->path()).mkpath(attachments + QStringLiteral("/a")));
            chosen = userFile(QStringLiteral("a\uFF0Fricevuta.pdf"), "content");
        } else {
            chosen = userFile(QStringLiteral("a\\ricevuta.pdf"), "content");
        }
        open({QStringLiteral("vecchio.pdf"), QStringLiteral("Ricevuta")});

        FileDialog::setNextResult(chosen);
        click("btnSfoglia01");

        const auto log = Messages::log();
        // The last entry is checked and not the count, so a question asked before the warning does
        // not fail the test.
        QCOMPARE(log.last().kind, Kind::Warning);
        QCOMPARE(log.last().text, warning);
        QCOMPARE(field("txtFile01")->text(), QStringLiteral("vecchio.pdf"));
        // isFile() and not exists(), because in the destination row a directory of that name is
        // there on purpose.
        QVERIFY(!QFileInfo(attached(QStringLiteral("ricevuta.pdf"))).isFile());
        QVERIFY(!QFileInfo(attached(QStringLiteral("a/ricevuta.pdf"))).exists());

        // Applying after the failure must give the card back its old name, not the one that could
        // not be copied.
        click("btnApplica");
        QCOMPARE(card->labels[0]->text(), QStringLiteral("vecchio.pdf"));
    }

    void openHandsTheQuotedPathToTheShell()
    {
        open();
        // The outer spaces are dropped from the path but the inner one stays, which is why the
        // path has to be quoted. No such file exists here: the path is handed over regardless.
        field("txtFile01")->setText(QStringLiteral("  foto cliente.png "));
        click("btnApri01");
        QCOMPARE(
            Shell::opened(),
            QStringList{QLatin1Char('"') + folder->path() + QStringLiteral("/Documenti_Allegati/foto cliente.png\"")});
        QVERIFY(Messages::log().isEmpty());
    }

    void openRefusesNamesOutsideTheFolder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("parent") << "../x";
        // The backslash form must be refused on systems where it is an ordinary character in a
        // file name too.
        QTest::newRow("windows parent") << "..\\Clienti.pro";
        QTest::newRow("subfolder") << "sotto/x.pdf";
        QTest::newRow("absolute") << "/etc/passwd";
        QTest::newRow("dot dot") << "..";
    }
    void openRefusesNamesOutsideTheFolder()
    {
        QFETCH(QString, stored);
        open({stored});
        // The button looks only at whether there is a name; the refusal comes at the click, with a
        // warning and nothing opened.
        QVERIFY(button("btnApri01")->isEnabled());
        click("btnApri01");
        QVERIFY(Shell::opened().isEmpty());
        QCOMPARE(Messages::log().size(), 1);
        QCOMPARE(Messages::log().first().kind, Kind::Warning);
        QCOMPARE(Messages::log().first().text, TfrmAllegaCartella::invalidStoredNameMessage);
    }

    void deletePictureEmptiesOnlyTheName()
    {
        QVERIFY(QDir(folder->path()).mkdir(attachments));
        QVERIFY(writeBytes(attached(QStringLiteral("foto.jpg")), "picture"));
        open({QString(), QString(), QString(), QString(), QStringLiteral("foto.jpg"), QStringLiteral("Foto prova")});
        click("imgCancella03");
        QVERIFY(field("txtFile03")->text().isEmpty());
        QVERIFY(!button("btnApri03")->isEnabled());
        QCOMPARE(field("txtDesc03")->text(), QStringLiteral("Foto prova"));
        // The picture stays on disk: only the card's reference to it is emptied.
        QCOMPARE(readBytes(attached(QStringLiteral("foto.jpg"))), QByteArray("picture"));
    }

    void applyWritesTheCardLabels()
    {
        open({QStringLiteral("a.pdf"), QStringLiteral("Primo")});
        field("txtDesc01")->setText(QStringLiteral("  Carta d'identità  "));
        field("txtDesc02")->setText(QString(300, u'x')); // no limit here; the card's save cuts it
        FileDialog::setNextResult(userFile(QStringLiteral("b.jpg"), "b"));
        click("btnSfoglia03");
        click("btnApplica");

        QVERIFY(!screen->isVisible());
        QCOMPARE(screen->result(), int(QDialog::Accepted));
        // All six values are written back, including the second description, which has no file.
        // Descriptions lose their outer spaces, and the 300 characters arrive uncut.
        QCOMPARE(card->values(),
                 (QStringList{QStringLiteral("a.pdf"), QStringLiteral("Carta d'identità"), QString(),
                              QString(300, u'x'), QStringLiteral("b.jpg"), QString()}));
    }

    void applyWithoutACardToWriteBackDoesNothing()
    {
        open({QStringLiteral("a.pdf")}, false);
        field("txtDesc01")->setText(QStringLiteral("Nuova"));
        click("btnApplica");
        // With nowhere to write the values, the screen stays open and the typed description is not
        // lost.
        QVERIFY(screen->isVisible());
        QCOMPARE(card->values(),
                 (QStringList{QStringLiteral("a.pdf"), QString(), QString(), QString(), QString(), QString()}));
    }

    void cancelLeavesTheCardButKeepsTheCopy()
    {
        open({QStringLiteral("a.pdf"), QStringLiteral("Primo")});
        FileDialog::setNextResult(userFile(QStringLiteral("b.jpg"), "b"));
        click("btnSfoglia01");
        field("txtDesc01")->setText(QStringLiteral("Cambiata"));
        click("btnAnnulla");

        QVERIFY(!screen->isVisible());
        QCOMPARE(screen->result(), int(QDialog::Rejected));
        QCOMPARE(card->values(),
                 (QStringList{QStringLiteral("a.pdf"), QStringLiteral("Primo"), QString(), QString(), QString(),
                              QString()}));
        // The copy was made when the file was chosen, so cancelling restores nothing in the
        // folder; it only leaves the card's labels as they were.
        QCOMPARE(readBytes(attached(QStringLiteral("b.jpg"))), QByteArray("b"));
    }
};

// Builds the application object the widgets need before running the tests. The include below it
// brings in the meta-object code, as the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestAllegaCartella)
#include "tst_allegacartella.moc"
