// What the shell-open gets: a mail address as typed, whatever it begins with, and
// for a text the desktop cannot be asked to open, a message instead of silence.
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "widgets/OpenURL.h"

#include <QtTest>

class TestOpenUrl : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        Shell::setTestMode(true);
        Messages::setTestMode(true);
        Messages::clearLog();
    }
    void cleanup()
    {
        Shell::setTestMode(false);
        Messages::setTestMode(false);
    }

    void mailAddressOpensAsTyped_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("plain") << "anna@sartoria.it";
        QTest::newRow("two slashes first") << "//anna@sartoria.it";
        QTest::newRow("only slashes") << "////";
        QTest::newRow("slashes and percent") << "//a%41@b.it";
    }
    void mailAddressOpensAsTyped()
    {
        QFETCH(QString, address);
        // The client card's text, and the address the appointment card builds.
        TMisc::Open(QStringLiteral("\"mailto:") + address + QStringLiteral("\""));
        TMisc::Open(Shell::mailAddress(address));
        QCOMPARE(Shell::openedUrls().size(), 2);
        for (const QUrl &url : Shell::openedUrls()) {
            QVERIFY(url.isValid());
            QCOMPARE(url.scheme(), QStringLiteral("mailto"));
            QCOMPARE(url.path(QUrl::FullyDecoded), address);
            QVERIFY(!url.hasQuery() && !url.hasFragment());
        }
        QVERIFY(Messages::log().isEmpty());
    }

    void unopenableTextGetsAMessage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("another scheme") << "javascript:alert(1)";
        QTest::newRow("relative name") << "calc.exe";
        QTest::newRow("blank in the host") << "https://www.sartoria rossi.it";
        QTest::newRow("empty quoted path") << "\"\"";
    }
    void unopenableTextGetsAMessage()
    {
        QFETCH(QString, text);
        // As a text, and as an address a screen built.
        TMisc::Open(text);
        TMisc::Open(QUrl(text));
        QVERIFY(Shell::openedUrls().isEmpty());
        QCOMPARE(Messages::log().size(), 2);
        for (const auto &message : Messages::log()) {
            QCOMPARE(message.kind, Messages::Kind::Warning);
            QCOMPARE(message.text,
                     QStringLiteral("Attenzione: il sistema non è in grado di aprire il collegamento richiesto.\n\r\n\r"
                                    "Controllare che l'indirizzo o il nome del file siano scritti correttamente."));
        }
    }
};

QTEST_MAIN(TestOpenUrl)
#include "tst_openurl.moc"
