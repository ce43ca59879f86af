// The modal windows under a real window manager (openbox on a private X server): the
// manager draws no frame of its own around them, so no minimise or maximise button,
// and each is transient for the window it speaks for.
#include "ScreenTestSupport.h"

#include "platform/FileDialog.h"
#include "platform/Messages.h"
#include "platform/Printing.h"
#include "widgets/ListReport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <memory>

namespace {
// Asks the X server through a separate program, so the answer is what other clients see and not
// what Qt believes. If xprop cannot run, the result is empty.
QString xprop(WId window, const QString &property)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), property});
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// Waits (within bounds) for the manager to take the window and give its frame extents.
QString frameExtents(WId window)
{
    // A property not set yet is printed without "=", hence the test for that sign. A hundred tries
    // with 50 ms pauses make at least five seconds before giving up.
    for (int i = 0; i < 100; ++i) {
        const QString value = xprop(window, QStringLiteral("_NET_FRAME_EXTENTS"));
        if (value.contains(QLatin1Char('=')))
            return value;
        QThread::msleep(50);
    }
    return {};
}

// Gives the bare hexadecimal id out of xprop's line. Without an id the whole output is returned,
// so a failed comparison shows what xprop said.
QString transientFor(WId window)
{
    const QString value = xprop(window, QStringLiteral("WM_TRANSIENT_FOR"));
    const QRegularExpressionMatch id = QRegularExpression(QStringLiteral("0x[0-9a-f]+")).match(value);
    return id.hasMatch() ? id.captured() : value;
}
}

class TestModalWindowManager : public QObject
{
    Q_OBJECT

private slots:
    void managerDrawsNoButtonsOnModalWindows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("message box") << "message";
        // No parent is passed for this one, yet the box is still expected to be transient for the
        // screen.
        QTest::newRow("message box with no window named") << "message-unnamed";
        QTest::newRow("file dialog") << "file";
        QTest::newRow("print dialog") << "print";
        QTest::newRow("print preview") << "preview";
    }
    void managerDrawsNoButtonsOnModalWindows()
    {
        QFETCH(QString, kind);
        QWidget screen;
        screen.setWindowTitle(QStringLiteral(" Cucivo - Schedario Appuntamenti"));
        screen.resize(800, 600);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen, 20000));
        // An ordinary window must get a frame first. Without that, zero extents on the modal
        // windows would prove nothing about them.
        const QString screenFrame = frameExtents(screen.winId());
        QVERIFY2(!screenFrame.endsWith(QLatin1String("= 0, 0, 0, 0")), qPrintable(screenFrame)); // the manager is there

        QString extents, transient;
        // Set up before the window opens, because the calls below return only once it is closed.
        // The properties are read while it is still up, and then it is dismissed. A QMessageBox is
        // a QDialog too, so it has to be tested for first.
        const auto watch = std::make_unique<AnswerNextModal>([&](QWidget *modal) {
            extents = frameExtents(modal->winId());
            transient = transientFor(modal->winId());
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                box->button(QMessageBox::Ok)->click();
            else if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        });
        if (kind == QLatin1String("file")) {
            FileDialog::getOpenFileName(&screen, QStringLiteral(" Allega file"));
        } else if (kind == QLatin1String("print")) {
            const ReportTemplate report = ListReport::createTemplate();
            // The watcher rejects the dialog, so print must report that nothing was printed.
            QVERIFY(!Printing::print(report, &screen));
        } else if (kind == QLatin1String("preview")) {
            const ReportTemplate report = ListReport::createTemplate();
            Printing::preview(report, &screen);
        } else
            Messages::warning(QStringLiteral("Attenzione: appuntamento già presente."),
                              kind == QLatin1String("message") ? &screen : nullptr);
        // Tells a modal window that never appeared from one with the wrong properties.
        QVERIFY(watch->answered());
        QVERIFY2(extents.endsWith(QLatin1String("= 0, 0, 0, 0")), qPrintable(extents));
        // Written the way xprop prints an id, in lower case and unpadded: 4194311 is 0x400007.
        QCOMPARE(transient, QStringLiteral("0x%1").arg(screen.winId(), 0, 16));
    }
};

// Its own X server and window manager, before the application connects to a display.
int main(int argc, char **argv)
{
    QTemporaryDir work;
    QProcess xvfb;
    xvfb.setProgram(QStringLiteral("Xvfb"));
    // With -displayfd the server picks a free display number itself and writes it to descriptor 1,
    // its standard output, so it does not clash with a display already in use.
    xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1280x900x24"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp")});
    xvfb.start();
    QByteArray number;
    // The number may arrive in pieces; only the newline says it is complete. Ten seconds without
    // output end the wait.
    while (xvfb.waitForReadyRead(10000)) {
        number += xvfb.readAllStandardOutput();
        if (number.contains('\n'))
            break;
    }
    if (!number.contains('\n')) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    // The output "99" and its newline become ":99".
    const QByteArray display = ':' + number.trimmed();
    // Set before openbox and xprop start, since they inherit the environment, and before
    // QApplication, which connects to the display when constructed.
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("XDG_RUNTIME_DIR", work.path().toLocal8Bit());
    QProcess openbox;
    openbox.start(QStringLiteral("openbox"), {});
    bool managed = false;
    for (int i = 0; i < 600 && !managed && openbox.state() != QProcess::NotRunning; ++i) {
        QProcess check;
        check.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        check.waitForFinished(5000);
        // A window manager that follows the EWMH standard sets this property on the root window
        // once it is running; until then xprop prints no window id.
        managed = check.readAllStandardOutput().contains("window id");
        if (!managed)
            QThread::msleep(100);
    }
    int result = 1;
    if (!managed) {
        std::fprintf(stderr, "openbox did not start on %s: %s\n", display.constData(),
                     openbox.readAllStandardError().constData());
    } else {
        // Lives only inside this block, so its connection is closed before the server is stopped
        // below.
        QApplication app(argc, argv);
        TestModalWindowManager test;
        result = QTest::qExec(&test, argc, argv);
    }
    // The manager goes before the server, as it is a client of it.
    openbox.terminate();
    openbox.waitForFinished(5000);
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    return result;
}

#include "tst_modalwm.moc"
