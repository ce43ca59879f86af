// The program's command line, run as an installer or an IT person runs it: the real
// program, copied into a shop folder of its own, without a display.
#include "TestSupport.h"

#include "backup/Backup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void backupAndVerify()
    {
        const QString program = QCoreApplication::applicationDirPath() + "/../bin/cucivo";
        QVERIFY2(QFileInfo::exists(program), "build the cucivo target first");
        TempProgramFolder shop;
        shop.writeFile("Clienti.pro", QByteArray(3 * 4285, 'c'));
        shop.writeFile("Archivio_Appuntamenti.pro", QByteArray(5 * 1265, 'a'));
        shop.writeFile("unins000.dll", "[Accesso]\r\nValore=$argon2id$v=19$m=65536,t=2,p=1$x\r\n");
        QVERIFY(QFile::copy(program, shop.filePath("cucivo")));
        QTemporaryDir home, backups;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.remove("DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        auto run = [&](const QStringList &arguments, QByteArray *out = nullptr) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(shop.filePath("cucivo"), arguments);
            p.waitForFinished(-1);
            if (out)
                *out = p.readAllStandardOutput() + p.readAllStandardError();
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        QByteArray said;
        QCOMPARE(run({"--backup", "--to", backups.path()}, &said), 0);
        QVERIFY2(said.contains("Clienti.pro: 3 schede"), said.constData());
        const QList<Backup::CopyInfo> copies = Backup::listCopies(backups.path());
        QCOMPARE(copies.size(), 1);
        QCOMPARE(run({"--verify", copies.first().path}), 0);
        QCOMPARE(run({"--verify", shop.filePath("Clienti.pro")}), 1);
        QCOMPARE(run({"--ripristina"}, &said), 2);
        QVERIFY(said.contains("opzione sconosciuta"));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
