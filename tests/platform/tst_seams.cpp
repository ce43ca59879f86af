/*
 * Checks the program's ways out to the desktop: message boxes, file dialogs, addresses handed to
 * other programs, and notice sounds. Some tests switch a wrapper to test mode, where it records
 * calls or gives prepared answers; others open the real window and answer it through a watcher
 * that must exist before the blocking call. The switches, queues and logs belong to the whole
 * process, so a test that turns a mode on turns it off again at its end. Address tests compare the
 * encoded bytes and also decode them back to the caller's values.
 */
#include "ScreenTestSupport.h"
#include "TestSupport.h"

#include "platform/FileDialog.h"
#include "platform/Messages.h"
#include "platform/ModalFrame.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "platform/Translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

#include <functional>
#include <memory>

// Test columns and QFETCH carry their values through QVariant, which needs these two types
// declared as metatypes.
Q_DECLARE_METATYPE(Messages::Kind)
Q_DECLARE_METATYPE(Messages::Answer)

class TestSeams : public QObject
{
    Q_OBJECT

private:
    // The message box that Messages::show opens, answered once it is up.
    static std::unique_ptr<AnswerNextModal> whenBoxShown(std::function<void(QMessageBox *)> act)
    {
        // The caller keeps the returned watcher in a variable across the blocking call. As a
        // temporary it would be destroyed before the box opens.
        return std::make_unique<AnswerNextModal>([act = std::move(act)](QWidget *modal) {
            // The cast gives null for another kind of modal window, and such a window is not
            // passed to act.
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                act(box);
        });
    }

private slots:
    // Installed before the first test, since italianButtons compares the captions of standard Qt
    // buttons.
    void initTestCase() { installItalianTranslations(*QCoreApplication::instance()); }

    // In test mode show() returns at once, with the oldest queued answer or, when the queue is
    // empty, one that suits the kind. Here "due" finds nothing queued and gets Yes, "tre" takes
    // Cancel, "quattro" takes No, and "cinque" is back to the default, Ok.
    void messagesTestModeLogsAndAnswers()
    {
        Messages::setTestMode(true);
        Messages::information(QStringLiteral("uno"));
        QCOMPARE(Messages::show(Messages::Kind::Confirmation, QStringLiteral("due")), Messages::Answer::Yes);
        Messages::queueAnswer(Messages::Answer::Cancel);
        Messages::queueAnswer(Messages::Answer::No);
        QCOMPARE(Messages::show(Messages::Kind::Warning, QStringLiteral("tre")), Messages::Answer::Cancel);
        QVERIFY(!Messages::confirm(QStringLiteral("quattro")));
        QCOMPARE(Messages::show(Messages::Kind::Error, QStringLiteral("cinque")), Messages::Answer::Ok);

        const QList<Messages::Entry> log = Messages::log();
        // Five calls, five entries in the order of the calls. Entry 3 comes from confirm(), which
        // shows that it is logged as a Confirmation like a direct show().
        QCOMPARE(log.size(), 5);
        QCOMPARE(log[0].kind, Messages::Kind::Information);
        QCOMPARE(log[0].text, QStringLiteral("uno"));
        QCOMPARE(log[3].kind, Messages::Kind::Confirmation);
        QCOMPARE(log[4].kind, Messages::Kind::Error);
        // The log is shared by the process, so it is emptied before the next test looks at it.
        Messages::clearLog();
        QVERIFY(Messages::log().isEmpty());
        Messages::setTestMode(false);
    }

    void confirmStopsOnlyOnNo_data()
    {
        QTest::addColumn<Messages::Answer>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("yes") << Messages::Answer::Yes << true;
        QTest::newRow("no") << Messages::Answer::No << false;
        // Closing the box without choosing lets the action go ahead: confirm() is false for No
        // alone.
        QTest::newRow("closed") << Messages::Answer::Closed << true;
    }
    void confirmStopsOnlyOnNo()
    {
        QFETCH(Messages::Answer, answer);
        QFETCH(bool, goesOn);
        Messages::setTestMode(true);
        // Queued before the call, because confirm() takes its answer at the moment it is asked.
        Messages::queueAnswer(answer);
        QCOMPARE(Messages::confirm(QStringLiteral("Sovrascrivere?")), goesOn);
        Messages::setTestMode(false);
    }

    // The real dialogs: buttons and icon per kind, and what each way of closing answers.
    void realDialogs_data()
    {
        QTest::addColumn<Messages::Kind>("kind");
        // Buttons and icon are held as plain int, so that a set of flags and a single enum value
        // compare the same way as what the box reports.
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("action"); // "esc", "close" or a button to click
        QTest::addColumn<Messages::Answer>("expected");
        const int okCancel = QMessageBox::Ok | QMessageBox::Cancel;
        const int yesNo = QMessageBox::Yes | QMessageBox::No;
        QTest::newRow("information ok") << Messages::Kind::Information << okCancel << int(QMessageBox::Information)
                                        << "Ok" << Messages::Answer::Ok;
        QTest::newRow("warning cancel") << Messages::Kind::Warning << okCancel << int(QMessageBox::Warning) << "Cancel"
                                        << Messages::Answer::Cancel;
        QTest::newRow("error ok") << Messages::Kind::Error << okCancel << int(QMessageBox::Critical) << "Ok"
                                  << Messages::Answer::Ok;
        // The plain kind is the one with a single button and no icon.
        QTest::newRow("plain ok") << Messages::Kind::Plain << int(QMessageBox::Ok) << int(QMessageBox::NoIcon) << "Ok"
                                  << Messages::Answer::Ok;
        QTest::newRow("confirmation yes")
            << Messages::Kind::Confirmation << yesNo << int(QMessageBox::Question) << "Yes" << Messages::Answer::Yes;
        QTest::newRow("confirmation no") << Messages::Kind::Confirmation << yesNo << int(QMessageBox::Question) << "No"
                                         << Messages::Answer::No;
        // Left to itself, QMessageBox treats a lone No button as its escape button. Expecting
        // Closed here keeps Esc apart from a real click on No, which matters because confirm()
        // stops on No.
        QTest::newRow("confirmation esc")
            << Messages::Kind::Confirmation << yesNo << int(QMessageBox::Question) << "esc" << Messages::Answer::Closed;
        QTest::newRow("confirmation closed") << Messages::Kind::Confirmation << yesNo << int(QMessageBox::Question)
                                             << "close" << Messages::Answer::Closed;
    }
    void realDialogs()
    {
        QFETCH(Messages::Kind, kind);
        QFETCH(int, buttons);
        QFETCH(int, icon);
        QFETCH(QString, action);
        QFETCH(Messages::Answer, expected);

        // Values that no box can report. If the box never opens they stay as they are and the
        // comparisons fail.
        int seenButtons = -1;
        int seenIcon = -1;
        QString seenText;
        Qt::TextFormat seenFormat = Qt::AutoText;
        // Runs inside the box's own event loop, while show() below is still waiting. The captured
        // locals are therefore alive, and they are filled before show() returns.
        const auto boxAnswer = whenBoxShown([&](QMessageBox *box) {
            seenButtons = int(box->standardButtons());
            seenIcon = int(box->icon());
            seenText = box->text();
            seenFormat = box->textFormat();
            if (action == QLatin1String("esc"))
                QTest::keyClick(box, Qt::Key_Escape);
            else if (action == QLatin1String("close"))
                box->close();
            else {
                // Turns the row's word into a button. A word other than Ok, Cancel or Yes ends up
                // as No, so a new action needs its own branch.
                const QMessageBox::StandardButton which = action == QLatin1String("Ok") ? QMessageBox::Ok
                    : action == QLatin1String("Cancel")                                 ? QMessageBox::Cancel
                    : action == QLatin1String("Yes")                                    ? QMessageBox::Yes
                                                                                        : QMessageBox::No;
                box->button(which)->click();
            }
        });
        // The tags are there on purpose: a box left to guess the format could take this for rich
        // text and hide them. A text with markup must appear letter for letter.
        const QString text = QStringLiteral("Nome <b>vuoto</b>: inserire il dato.");
        const Messages::Answer answer = Messages::show(kind, text);
        QCOMPARE(answer, expected);
        QCOMPARE(seenButtons, buttons);
        QCOMPARE(seenIcon, icon);
        QCOMPARE(seenText, text);
        QCOMPARE(seenFormat, Qt::PlainText);
    }

    void italianButtons()
    {
        QStringList captions;
        const auto boxAnswer = whenBoxShown([&](QMessageBox *box) {
            // The ampersand marks the keyboard shortcut and is not part of the visible word, so it
            // is removed before comparing.
            captions << box->button(QMessageBox::Yes)->text().remove(QLatin1Char('&'))
                     << box->button(QMessageBox::No)->text().remove(QLatin1Char('&'));
            // The box has to be answered or confirm() would go on waiting. No also makes it return
            // false, as checked below.
            box->button(QMessageBox::No)->click();
        });
        QVERIFY(!Messages::confirm(QStringLiteral("Si vuole aprire il file di Excel?")));
        QCOMPARE(captions, (QStringList{QStringLiteral("Sì"), QStringLiteral("No")}));
    }

    // Every modal window stays with the window it speaks for and offers no button that
    // would hide the program behind it: no minimise, no maximise, the program's own frame.
    void modalWindowsStayInFrontOfTheirWindow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("parentNamed");
        QTest::newRow("message box of a screen") << "message" << true;
        // With no parent given, the box must still find a window to belong to: the active one.
        QTest::newRow("message box with no window named") << "message" << false;
        QTest::newRow("file dialog") << "file" << true;
    }
    void modalWindowsStayInFrontOfTheirWindow()
    {
        QFETCH(QString, kind);
        QFETCH(bool, parentNamed);
        QWidget screen;
        screen.setWindowTitle(QStringLiteral(" Cucivo - Schedario Appuntamenti"));
        // A widget inside the screen is passed as parent, not the screen itself, so the code has
        // to climb from it to its window.
        auto *field = new QWidget(&screen);
        screen.resize(800, 600);
        screen.show();
        // The window must be on the screen before a modal one can be tied to its native handle.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // The row without a parent depends on this, since the active window is all it has to go
        // by.
        QApplication::setActiveWindow(&screen);

        // Noted while the modal window is up, because it can no longer be asked once the call has
        // returned.
        Qt::WindowFlags flags;
        bool framed = false;
        QWindow *transientParent = nullptr;
        QString caption;
        const auto watch = std::make_unique<AnswerNextModal>([&](QWidget *modal) {
            flags = modal->windowFlags();
            framed = ModalFrame::isFramed(modal);
            // A widget has no native window handle until one is created, so null is allowed for
            // here and fails the comparison at the end.
            transientParent = modal->windowHandle() ? modal->windowHandle()->transientParent() : nullptr;
            // The caption counts only if the program's own title bar is visible and sits at the
            // top edge, no lower than the border's width. Otherwise it stays empty and the
            // comparison below fails.
            if (auto *bar = modal->findChild<QWidget *>(QStringLiteral("cucivoTitleBar"));
                bar && bar->isVisible() && bar->geometry().top() <= ModalFrame::border)
                caption = modal->windowTitle();
            // A message box is a QDialog too, so it is tried first and answered by its button.
            // Rejecting the file dialog is the same as cancelling it.
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                box->button(QMessageBox::Ok)->click();
            else if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        });
        QWidget *parent = parentNamed ? field : nullptr;
        if (kind == QLatin1String("message")) {
            Messages::warning(QStringLiteral("Attenzione: appuntamento già presente."), parent);
            // The call gives no title, so this one follows from the kind of message.
            QCOMPARE(caption, QStringLiteral("Attenzione"));
        } else {
            QVERIFY(FileDialog::getOpenFileName(parent, QStringLiteral(" Allega file")).isEmpty());
            QCOMPARE(caption, QStringLiteral(" Allega file"));
        }
        // Makes sure that a window really opened and was dealt with, so that the flags below
        // describe it and not the initial values.
        QVERIFY(watch->answered());
        QVERIFY(framed);
        QVERIFY(flags & Qt::FramelessWindowHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        // Whether the parent was the inner field or nothing at all, the window must hang on the
        // screen's own native window.
        QCOMPARE(transientParent, screen.windowHandle());
    }

    // A prepared result serves one call. The second call finds none and answers with an empty
    // name, just as a cancelled dialog does.
    void fileDialogTestMode()
    {
        FileDialog::setTestMode(true);
        FileDialog::setNextResult(QStringLiteral("/tmp/preventivo.pdf"));
        QCOMPARE(FileDialog::getOpenFileName(nullptr, QStringLiteral(" Allega file")),
                 QStringLiteral("/tmp/preventivo.pdf"));
        QVERIFY(FileDialog::getOpenFileName(nullptr, QStringLiteral(" Allega file")).isEmpty()); // cancelled
        FileDialog::setTestMode(false);
    }

    void urlFor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        // The quotes mark a local path: they are dropped, the file scheme is put in front and
        // blanks become %20.
        QTest::newRow("quoted path with blanks")
            << "\"/home/sarta/Cucivo/Documenti_Allegati/Preventivo abito sposa.pdf\""
            << "file:///home/sarta/Cucivo/Documenti_Allegati/Preventivo%20abito%20sposa.pdf";
        QTest::newRow("quoted guide") << "\"/opt/cucivo/Guida.pdf\""
                                      << "file:///opt/cucivo/Guida.pdf";
        QTest::newRow("https site") << "https://www.cucivo.it"
                                    << "https://www.cucivo.it";
        QTest::newRow("https path") << "https://www.cucivo.it/chi siamo/"
                                    << "https://www.cucivo.it/chi%20siamo/";
        // Inside the values the comma and colon are encoded as %2C and %3A, while the ? & and =
        // that divide the address keep their meaning.
        QTest::newRow("mail link")
            << "\"mailto:assistenza@cucivo.it?subject=Software Cucivo&body=Salve, desidererei avere le seguenti "
               "informazioni sul software in oggetto:\""
            << "mailto:assistenza@cucivo.it?subject=Software%20Cucivo&body=Salve%2C%20desidererei%20avere%20le%20"
               "seguenti%20informazioni%20sul%20software%20in%20oggetto%3A";
        QTest::newRow("client mail") << "\"mailto:mario.rossi@example.it\""
                                     << "mailto:mario.rossi@example.it";
        QTest::newRow("client mail unquoted") << "mailto:mario.rossi@example.it"
                                              << "mailto:mario.rossi@example.it";
        QTest::newRow("empty mail") << "\"mailto:\""
                                    << "mailto:";
        // The plus must become %2B, since many receivers read a bare plus in a query as a blank
        // and the number would lose its prefix. The slashes of the date become %2F.
        QTest::newRow("whatsapp with plus and blanks")
            << "https://web.whatsapp.com/send?phone=+39 333 1234567&text=Gentile Cliente, le confermiamo "
               "l'appuntamento alle ore 10:30 del giorno 26/05/2014"
            << "https://web.whatsapp.com/send?phone=%2B39%20333%201234567&text=Gentile%20Cliente%2C%20le%20"
               "confermiamo%20l%27appuntamento%20alle%20ore%2010%3A30%20del%20giorno%2026%2F05%2F2014";
        // A scheme that is not accepted gives an empty address instead of an error.
        QTest::newRow("other scheme refused") << "javascript:alert(1)"
                                              << "";
        // Without quotes and without a scheme the text is neither a path nor an address, so it
        // gives an empty one too.
        QTest::newRow("unquoted relative text refused") << "calc.exe"
                                                        << "";
    }
    void urlFor()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        // Compared in encoded form, because the readable form of a QUrl may show %20 as a blank
        // and hide a difference.
        QCOMPARE(QString::fromLatin1(Shell::urlFor(text).toEncoded()), encoded);
    }

    // What the receiving program decodes is exactly what the caller joined.
    void queryValuesArriveIntact_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("body") << "\"mailto:a@b.it?subject=Software Cucivo&body=Salve, sul software: grazie\""
                              << "body"
                              << "Salve, sul software: grazie";
        // Only the first = divides key from value; the second belongs to the value "a=b c".
        QTest::newRow("value with =") << "mailto:a@b.it?subject=a=b c"
                                      << "subject"
                                      << "a=b c";
        // Read as a plain URL, the # would start a fragment and cut off both the number and the
        // text after it. The % before the blank is a plain sign, not the start of an escape.
        QTest::newRow("plus, hash and percent") << "https://web.whatsapp.com/send?phone=+39 #1&text=100% sì"
                                                << "phone"
                                                << "+39 #1";
        QTest::newRow("accented text") << "https://web.whatsapp.com/send?phone=1&text=100% sì"
                                       << "text"
                                       << "100% sì";
    }
    void queryValuesArriveIntact()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QUrl url = Shell::urlFor(text);
        QVERIFY(url.isValid());
        // Full decoding turns %2B, %23 and %25 back into their signs, which is what the receiving
        // side would work with.
        QCOMPARE(QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded), value);
        // QUrlQuery leaves a bare plus alone, so the comparison above would not notice one.
        // Receivers that read it as a blank would.
        QVERIFY(!url.toEncoded().contains('+'));
    }

    // Addresses built from parts: no part can add a key, end the query or start a fragment.
    void builtAddresses_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("plus and blanks")
            << "+39 333 1234567"
            << "alle ore 10:30 del giorno 26/05/2014"
            << "phone=%2B39%20333%201234567&text=alle%20ore%2010%3A30%20del%20giorno%2026%2F05%2F2014";
        // Each sign that could divide an address is encoded: "1&text=x" becomes 1%26text%3Dx. The
        // value's own %20 becomes %2520, so it decodes to the three typed characters and not to a
        // blank.
        QTest::newRow("query marks in the parts") << "1&text=x"
                                                  << "a#b?c'd=e&f%20"
                                                  << "phone=1%26text%3Dx&text=a%23b%3Fc%27d%3De%26f%2520";
    }
    void builtAddresses()
    {
        QFETCH(QString, phone);
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        const QUrl url = Shell::webAddress(QStringLiteral("https://web.whatsapp.com/send"),
                                           {{QStringLiteral("phone"), phone}, {QStringLiteral("text"), text}});
        QCOMPARE(QString::fromLatin1(url.toEncoded()), QStringLiteral("https://web.whatsapp.com/send?") + encoded);
        const QUrlQuery query(url);
        // Two items, not three: the &text= inside the phone value has not become a key of its own.
        QCOMPARE(query.queryItems().size(), 2);
        QCOMPARE(query.queryItemValue(QStringLiteral("phone"), QUrl::FullyDecoded), phone);
        QCOMPARE(query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded), text);
        // The scheme is checked here as well as in urlFor, and a refused one gives an empty
        // address.
        QVERIFY(Shell::webAddress(QStringLiteral("javascript:alert(1)"), {}).isEmpty());
    }

    void builtMailAddress()
    {
        // Blanks around the address are trimmed before it is built.
        QCOMPARE(QString::fromLatin1(Shell::mailAddress(QStringLiteral(" anna@sartoria.it ")).toEncoded()),
                 QStringLiteral("mailto:anna@sartoria.it"));
        // The ? and # stay part of the address itself, so a typed address cannot bring its own
        // subject along.
        const QUrl odd = Shell::mailAddress(QStringLiteral("a?subject=x#y@b.it"));
        QCOMPARE(odd.path(), QStringLiteral("a?subject=x#y@b.it"));
        QVERIFY(!odd.hasQuery() && !odd.hasFragment());
        Shell::setTestMode(true);
        Shell::toDesktop(odd, QString::fromLatin1(odd.toEncoded()));
        // Handed over with a scheme that toDesktop refuses, so it must leave no trace in either
        // list below.
        Shell::toDesktop(QUrl(QStringLiteral("javascript:alert(1)")), QStringLiteral("javascript:alert(1)"));
        QCOMPARE(Shell::openedUrls(), QList<QUrl>{odd});
        QCOMPARE(Shell::opened(), QStringList{QString::fromLatin1(odd.toEncoded())});
        Shell::setTestMode(false);
    }

    // The record keeps the text as the caller gave it, outer quotes and blanks included, and not
    // the encoded address.
    void shellTestModeRecordsTexts()
    {
        Shell::setTestMode(true);
        const QString mail = QStringLiteral("\"mailto:a@b.it?subject=Software Cucivo\"");
        Shell::toDesktop(Shell::urlFor(mail), mail);
        Shell::toDesktop(Shell::urlFor(QStringLiteral("https://www.cucivo.it")),
                         QStringLiteral("https://www.cucivo.it"));
        QCOMPARE(Shell::opened(), (QStringList{mail, QStringLiteral("https://www.cucivo.it")}));
        Shell::clearOpened();
        QVERIFY(Shell::opened().isEmpty());
        Shell::setTestMode(false);
    }

    // The audio server was down at the first notice: the next notice plays all the same.
    void soundTriesAgainAfterAFailure()
    {
        // Notes each file it is told to play. The list belongs to the test and not to the player,
        // so it can still be read after a player has been replaced.
        struct FakePlayer : Sound::Player {
            QStringList *played;
            bool broken;
            FakePlayer(QStringList *p, bool b)
                : played(p)
                , broken(b)
            {
            }
            void play(const QString &file) override { played->append(file); }
            void stop() override {}
            bool failed() const override { return broken; } // a player reports its failure after playing
        };
        TempProgramFolder folder;
        // The file only has to exist, as the false player never reads it.
        folder.writeFile(QStringLiteral("Avviso.mp3"), QByteArray("ID3"));
        const QString sound = folder.filePath(QStringLiteral("Avviso.mp3"));
        int made = 0;
        QStringList played;
        // With test mode off, play() goes through the factory set below, so no real audio is
        // needed.
        Sound::setTestMode(false);
        Sound::setPlayerFactory([&] {
            ++made;
            // The first player made reports failure, and later ones work.
            return std::make_unique<FakePlayer>(&played, made == 1);
        });

        Sound::play(folder.filePath(QStringLiteral("Manca.mp3")));
        QCOMPARE(made, 0); // no file, nothing to try
        Sound::play(sound); // no audio yet: this player fails
        Sound::play(sound); // tried again with a new one
        Sound::play(sound); // which works and is kept
        // Three sounds, two players. A count of 1 would mean that the failed player was kept, and
        // 3 that the working one was thrown away.
        QCOMPARE(made, 2);
        // The first entry comes from the failed player: its failure is seen only after it was told
        // to play.
        QCOMPARE(played, (QStringList{sound, sound, sound}));
        // The factory refers to local variables of this test, so it must be removed before they go
        // out of scope.
        Sound::setPlayerFactory({});
    }
};

// Widgets and dialogs need a full QApplication.
QTEST_MAIN(TestSeams)
#include "tst_seams.moc"
