// The first start of an installed program: the shop folder is asked for, proposed in
// the user's documents, and the choice is prepared and remembered; a folder that cannot
// be used is said and asked again.
#include "app/ShopFolder.h"
#include "archive/ProgramFolder.h"
#include "platform/Messages.h"

#include "ScreenTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// The tests share one object, so its three temporary directories last for the whole run:
// m_installed stands for an installed program, m_settings holds the ini file and m_work offers
// folders to choose. What one test writes in m_work is still there for the next, so the tests that
// ask for a folder use different paths in it.
class TestShopFolder : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The layout the installed case needs: bin for the program and share/cucivo beside it for
        // its files.
        QDir(m_installed.path()).mkpath("bin");
        QDir(m_installed.path()).mkpath("share/cucivo");
        ProgramFolder::setProgramFolderOverride(m_installed.filePath("bin"));
        // The ini file goes before each test, otherwise a folder chosen by an earlier test would
        // be remembered and place() would not start at NotChosen.
        QFile::remove(m_settings.filePath("Cucivo.ini"));
        ProgramFolder::setSettingsOverride(m_settings.filePath("Cucivo.ini"));
        ProgramFolder::useShopFolder(QString());
        Messages::setTestMode(true);
        Messages::clearLog();
    }
    void cleanup()
    {
        ProgramFolder::setProgramFolderOverride(QString());
        ProgramFolder::setSettingsOverride(QString());
        ProgramFolder::useShopFolder(QString());
        Messages::setTestMode(false);
    }

    void firstStartAsksAndRemembers()
    {
        QCOMPARE(ProgramFolder::place(), ProgramFolder::Place::NotChosen);
        const QString chosen = m_work.filePath("Rete/Bottega");
        QString proposed;
        bool settled = false;
        {
            // The answer has to be armed before settle(), which returns only after its dialog is
            // closed.
            AnswerNextModal act([&](QWidget *dialog) {
                auto *field = dialog->findChild<QLineEdit *>("txtCartella");
                proposed = field->text();
                clickInto(field);
                // Ctrl+A selects the proposed path, so the typed one replaces it instead of being
                // added to it.
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                typeHere(field, chosen);
                QTest::mouseClick(dialog->findChild<QPushButton *>("cmdUsa"), Qt::LeftButton);
            });
            settled = ShopFolder::settle();
            QVERIFY(act.answered());
        }
        QVERIFY(settled);
        QCOMPARE(proposed, ProgramFolder::defaultShopFolder());
        QVERIFY(proposed.endsWith("/Cucivo"));
        QCOMPARE(ProgramFolder::path(), chosen);
        QCOMPARE(ProgramFolder::chosenFolder(), chosen);
        QCOMPARE(ProgramFolder::place(), ProgramFolder::Place::Chosen);
        // Neither Rete nor Bottega existed, so opening this file also proves that settle() made
        // the whole path and prepared it.
        QFile store(chosen + "/unins000.dll");
        QVERIFY(store.open(QIODevice::ReadOnly));
        QVERIFY(store.readAll().contains("Valore=$argon2id$"));
        // The next start asks nothing.
        ProgramFolder::useShopFolder(QString());
        // With the folder in use emptied, path() can only come back from the settings; no answer
        // is armed here because no dialog is expected.
        QVERIFY(ShopFolder::settle());
        QCOMPARE(ProgramFolder::path(), chosen);
    }

    void unusableFolderIsSaidAndAskedAgain()
    {
        QFile file(m_work.filePath("un file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        int asked = 0;
        QString said;
        AnswerNextModal first([&](QWidget *dialog) {
            ++asked;
            auto *field = dialog->findChild<QLineEdit *>("txtCartella");
            clickInto(field);
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            typeHere(field, file.fileName());
            QTest::mouseClick(dialog->findChild<QPushButton *>("cmdUsa"), Qt::LeftButton);
            // The message is recorded, the dialog stays: the user gives up.
            said = Messages::log().isEmpty() ? QString() : Messages::log().last().text;
            QTest::mouseClick(dialog->findChild<QPushButton *>("cmdEsci"), Qt::LeftButton);
        });
        QVERIFY(!ShopFolder::settle());
        // One answered dialog covers both steps: cmdUsa left it open with the message, and cmdEsci
        // closed it, which makes settle() return false.
        QCOMPARE(asked, 1);
        QCOMPARE(said, file.fileName() + " non è una cartella.");
        QVERIFY(ProgramFolder::chosenFolder().isEmpty());
    }

    void rememberedFolderThatIsGoneIsNotMadeAnew()
    {
        const QString share = m_work.filePath("Rete non collegata/Cucivo");
        // Remembers a path that was not created, as when a network drive is not connected.
        QVERIFY(ProgramFolder::setChosenFolder(share));
        QString proposed;
        {
            AnswerNextModal act([&](QWidget *dialog) {
                proposed = dialog->findChild<QLineEdit *>("txtCartella")->text();
                QTest::mouseClick(dialog->findChild<QPushButton *>("cmdEsci"), Qt::LeftButton);
            });
            QVERIFY(!ShopFolder::settle());
            QVERIFY(act.answered());
        }
        QCOMPARE(Messages::log().size(), 1);
        QCOMPARE(Messages::log().first().text,
                 "La cartella della bottega " + share
                     + " non si trova: se è una cartella di rete, controllare che sia collegata.");
        QCOMPARE(proposed, share);
        QVERIFY(!QFileInfo::exists(share));
        // Giving up keeps the remembered path, so a later start can find the folder again once it
        // is reachable.
        QCOMPARE(ProgramFolder::chosenFolder(), share);
    }

    void copiedProgramUsesItsOwnFolder()
    {
        // m_work lies outside the bin and share layout, so the program's own folder serves as the
        // shop folder without a question, and as the place of its own files too.
        ProgramFolder::setProgramFolderOverride(m_work.path());
        QCOMPARE(ProgramFolder::place(), ProgramFolder::Place::ProgramFolder);
        QVERIFY(ShopFolder::settle());
        QCOMPARE(ProgramFolder::path(), m_work.path());
        QCOMPARE(ProgramFolder::programFilesPath(), m_work.path());
    }

    void installedProgramReadsItsOwnFilesFromShare()
    {
        QVERIFY(ProgramFolder::isInstalled());
        // With the program in X/bin, Guida.pdf is looked for in X/share/cucivo.
        QCOMPARE(ProgramFolder::programFilePath("Guida.pdf"), m_installed.filePath("share/cucivo/Guida.pdf"));
    }

private:
    QTemporaryDir m_installed;
    QTemporaryDir m_settings;
    QTemporaryDir m_work;
};

QTEST_MAIN(TestShopFolder)
#include "tst_shopfolder.moc"
