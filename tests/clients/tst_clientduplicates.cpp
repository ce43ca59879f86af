/*
 * Drives the client card with real clicks and typing to check when a save stops to ask about a
 * codice fiscale or mobile that another card already has. Each test starts from a fresh program
 * folder holding two cards, whose exact bytes stay in `archive` for comparison. Answering No must
 * leave the file as it was and the card without a position, while Sì appends a third record. Once
 * a card has a position, saving it goes through without the question.
 */
#include "SaveQuestionSupport.h"
#include "ScreenTestSupport.h"
#include "TestSupport.h"

#include "app/Wiring.h"
#include "archive/ClientRecord.h"
#include "clients/Clienti.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "widgets/Picture.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

using Kind = Messages::Kind;
using Answer = Messages::Answer;

namespace {
// Returns raw bytes, so two results joined with + make an archive whose cards are numbered 1 and
// 2.
QByteArray clientBytes(const QString &nome, const QString &codFisc, const QString &cel)
{
    Record r(ClientRecord::layout());
    r.setText(ClientRecord::Nome, nome);
    r.setText(ClientRecord::Sesso, u"M");
    r.setText(ClientRecord::CodFisc, codFisc);
    r.setText(ClientRecord::Cel, cel);
    return r.bytes();
}

using SaveQuestion::shown;
} // namespace

// A new card with another card's codice fiscale or mobile asks before it is appended.
class TestClientDuplicates : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> folder;
    // Declared after the folder, so it is destroyed before it even if cleanup() never ran.
    std::unique_ptr<TfrmClienti> card;
    QByteArray archive;

    QLineEdit *txt(const char *name) const
    {
        return card->findChild<QLineEdit *>(QStringLiteral("txt") + QLatin1String(name));
    }
    QString position() const { return card->findChild<QLabel *>(QStringLiteral("lblPosizione"))->text(); }
    QWidget *saveButton() const { return card->findChild<PictureButton *>(QStringLiteral("cmdSalva")); }
    void click(const char *name)
    {
        auto *button = card->findChild<PictureButton *>(QLatin1String(name));
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Name and sex get fixed values because a save refuses a card without them; the codice fiscale
    // may be empty.
    void fillNewCard(const QString &codFisc, const QString &cel)
    {
        clickAndType(txt("Nome"), QStringLiteral("Bianchi Anna"));
        clickAndType(txt("Sesso"), QStringLiteral("F"));
        clickAndType(txt("CodFisc"), codFisc);
        clickAndType(txt("Cel"), cel);
    }

private slots:
    void initTestCase()
    {
        Messages::setTestMode(true);
        Shell::setTestMode(true);
        Wiring::installOpeners();
    }

    // Card 2 has no codice fiscale on purpose. In the "same mobile" row the new card has none
    // either, and the question expected is about the mobile, so two empty codes must not count as
    // a match.
    void init()
    {
        folder = std::make_unique<TempProgramFolder>();
        archive = clientBytes(QStringLiteral("Rossi Mario"), QStringLiteral("RSSMRA80A01H501U"),
                              QStringLiteral("3331111111"))
            + clientBytes(QStringLiteral("Verdi Luca"), QString(), QStringLiteral("3332222222"));
        folder->writeFile(ClientRecord::fileName(), archive);
        Messages::clearLog();
        card = std::make_unique<TfrmClienti>();
        card->show();
        QApplication::setActiveWindow(card.get());
        QVERIFY(QTest::qWaitForWindowActive(card.get()));
    }

    void cleanup()
    {
        card.reset();
        folder.reset();
    }

    void newCardAsksFirst_data()
    {
        QTest::addColumn<QString>("codFisc");
        QTest::addColumn<QString>("cel");
        QTest::addColumn<QString>("question");
        QTest::newRow("same codice fiscale, typed in lower case")
            << "rssmra80a01h501u"
            << "3339999999"
            << "Attenzione: il codice fiscale RSSMRA80A01H501U è già presente nella scheda di Rossi Mario (scheda n. 1). "
               "Salvare comunque?";
        QTest::newRow("same mobile")
            << ""
            << "3332222222"
            << "Attenzione: il numero di cellulare 3332222222 è già presente nella scheda di Verdi Luca "
               "(scheda n. 2). Salvare comunque?";
    }
    void newCardAsksFirst()
    {
        QFETCH(QString, codFisc);
        QFETCH(QString, cel);
        QFETCH(QString, question);
        fillNewCard(codFisc, cel);

        // No: back to the card, nothing written.
        SaveQuestion::answerNo(saveButton(), question, *folder, ClientRecord::fileName(), archive);
        // A failed check inside a helper returns only from that helper, so the test has to stop
        // itself here.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(position(), QString());
        QCOMPARE(txt("Nome")->text(), QStringLiteral("Bianchi Anna"));

        // Sì: appended as any new card.
        QByteArray disk;
        SaveQuestion::answer(Answer::Yes, saveButton(), question,
                             {QStringLiteral("La scheda corrente è stata inserita in archivio.")}, *folder,
                             ClientRecord::fileName(), disk);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(disk.size(), 3 * ClientRecord::Size);
        QCOMPARE(disk.left(archive.size()), archive);
        // The third record starts after two whole ones, at offset 2 * Size, and runs to the end of
        // the file.
        const Record added(ClientRecord::layout(), disk.mid(2 * ClientRecord::Size));
        QCOMPARE(added.text(ClientRecord::Nome), QStringLiteral("Bianchi Anna"));
        QCOMPARE(added.text(ClientRecord::Cel), cel);
        QCOMPARE(position(), QStringLiteral("3"));

        // Saved over itself from now on: never asks again.
        Messages::clearLog();
        // In the first row this card still shares its codice fiscale with card 1, but it is bound
        // to position 3 now, so the save overwrites it and the file stays at three records.
        clickAndType(txt("Note"), QStringLiteral("Seconda visita"));
        click("cmdSalva");
        QCOMPARE(shown(Kind::Confirmation), QStringList());
        QCOMPARE(folder->readFile(ClientRecord::fileName()).size(), 3 * ClientRecord::Size);
    }

    void aNewCardOfItsOwnDoesNotAsk()
    {
        fillNewCard(QStringLiteral("BNCNNA85B41F205X"), QStringLiteral("3339999999"));
        click("cmdSalva");
        QCOMPARE(shown(Kind::Confirmation), QStringList());
        QCOMPARE(folder->readFile(ClientRecord::fileName()).size(), 3 * ClientRecord::Size);
    }

    // The copy has no position and so counts as new even against the card it came from. It carries
    // both the codice fiscale and the mobile of card 1, and the one question expected names the
    // codice fiscale.
    void duplicatedCardAsksBeforeItIsAppended()
    {
        click("cmdPrimo");
        Messages::clearLog();
        click("cmdDuplica");
        txt("Nome")->selectAll();
        typeHere(txt("Nome"), QStringLiteral("Rossi Luca"));

        SaveQuestion::answerNo(
            saveButton(),
            QStringLiteral("Attenzione: il codice fiscale RSSMRA80A01H501U è già presente nella scheda di "
                           "Rossi Mario (scheda n. 1). Salvare comunque?"),
            *folder, ClientRecord::fileName(), archive);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(position(), QString());
    }

    // The shown values match the stored card 1, which is the very record being overwritten, so
    // that match must not raise the question.
    void savingACardOverItselfNeverAsks()
    {
        click("cmdPrimo");
        Messages::clearLog();
        clickAndType(txt("Note"), QStringLiteral("Cliente storico"));
        click("cmdSalva");
        QCOMPARE(shown(Kind::Confirmation), QStringList());
        const QByteArray disk = folder->readFile(ClientRecord::fileName());
        QCOMPARE(disk.size(), archive.size());
        QCOMPARE(Record(ClientRecord::layout(), disk.left(ClientRecord::Size)).text(ClientRecord::Note),
                 QStringLiteral("Cliente storico"));
    }
};

QTEST_MAIN(TestClientDuplicates)
#include "tst_clientduplicates.moc"
