// The reminder screen as the agenda fills it.
#include "ScreenTestSupport.h"
#include "TestSupport.h"

#include "agenda/WhatsApp_Message.h"
#include "platform/Shell.h"

#include <QLineEdit>
#include <QtTest>

class TestWhatsAppMessage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Shell::setTestMode(true); }

    // A name longer than its field shows its beginning, as the reader expects of a
    // name; the end is still there for a person who goes to it.
    void longValuesShowTheirBeginning()
    {
        const QString name = QStringLiteral("Nome Lunghissimo Oltre Trenta Caratteri Xyz");
        TempProgramFolder folder;
        TfrmWhatsApp_Message screen;
        screen.setAppointment(QStringLiteral("26/05/2014"), QStringLiteral("10:30"), name,
                              QStringLiteral("3331234567"));
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QLineEdit *contatto = screen.txtContatto;
        QCOMPARE(contatto->text(), name);
        QVERIFY(contatto->fontMetrics().horizontalAdvance(name) > contatto->width());
        for (QLineEdit *field : {screen.txtData, screen.txtOra, screen.txtContatto, screen.txtCel})
            QCOMPARE(field->cursorPosition(), 0);
        contatto->grab();
        QVERIFY(contatto->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < 10);
        clickInto(contatto, QPoint(4, contatto->height() / 2));
        QTest::keyClick(contatto, Qt::Key_End);
        QCOMPARE(contatto->cursorPosition(), int(name.size()));
        QCOMPARE(contatto->text(), name);
    }
};

QTEST_MAIN(TestWhatsAppMessage)
#include "tst_whatsapp_message.moc"
