// The start script never runs the program as root: for a root session it finds the
// user behind it, or says there is none and stops. Run in the script's own mode that
// only names the user (it installs and builds nothing).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {
// The script of the tree this test was built from: the build folder lies inside it.
QString scriptSource()
{
    // Steps from tests/platform up two folders to the tree's root, then into scripts. The compiler
    // may have been given a relative path, which would resolve against the folder the test is
    // started from, so only an absolute one is accepted here.
    const QString source = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../../scripts/run.sh");
    if (QFileInfo(QStringLiteral(__FILE__)).isAbsolute() && QFileInfo::exists(source))
        return source;
    // Climbs from the folder of the test binary, one parent at a time, and takes the nearest
    // scripts/run.sh. The loop ends at the file system's root without looking there.
    for (QDir dir(QCoreApplication::applicationDirPath()); !dir.isRoot(); dir.cdUp())
        if (QFileInfo::exists(dir.filePath(QStringLiteral("scripts/run.sh"))))
            return dir.filePath(QStringLiteral("scripts/run.sh"));
    // Neither way found it. The path goes back all the same, so that the copy in initTestCase
    // fails and its message names the place that was looked at.
    return source;
}

// The outcome of one script run. An exit code of -1 means that it did not end normally or in time,
// and then the texts may be empty.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Asks `id -nu` for the name of a uid. The answer is empty when `id` cannot start or does not know
// the uid.
QString userName(uid_t uid)
{
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-nu"), QString::number(uid)});
    id.waitForFinished();
    return QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
}
}

class TestRunScript : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tree; // a copy of the script in a folder whose owner the test sets
    QTemporaryDir m_bin; // a `logname` the test controls, since ctest may run from a terminal

    // Prepares the folder owner, the false `logname` and the environment, then runs the copied
    // script. The uid travels as an argument, so a root session can be acted out by a tester who
    // is not root.
    Run which(const QString &uid, const QMap<QString, QString> &vars, const QString &owner, const QString &loginName)
    {
        // Changing an owner takes root's rights. Other testers keep the folder as their own, and
        // userBehindRoot allows for that in what it expects.
        if (geteuid() == 0) {
            QProcess chown;
            chown.start(QStringLiteral("chown"), {owner, m_tree.path()});
            chown.waitForFinished();
        }
        // Written anew for each run, so no row sees the name left by the row before. An empty
        // loginName gives a command that complains on stderr and exits with 1; "daemon" gives one
        // that prints daemon.
        QFile logname(m_bin.filePath(QStringLiteral("logname")));
        logname.open(QIODevice::WriteOnly | QIODevice::Truncate);
        logname.write(loginName.isEmpty() ? "#!/bin/sh\necho 'logname: no login name' >&2\nexit 1\n"
                                          : "#!/bin/sh\necho " + loginName.toLocal8Bit() + "\n");
        // Closing writes out the buffered text before the script can call the command.
        logname.close();
        // Without the execute bits the search through PATH would pass this file by and could reach
        // the system's own `logname`.
        logname.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup
                               | QFile::ExeOther | QFile::ReadGroup | QFile::ReadOther);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The test itself may have been started through sudo or pkexec. Their variables would then
        // name a user in rows that are meant to have none.
        env.remove(QStringLiteral("SUDO_USER"));
        env.remove(QStringLiteral("PKEXEC_UID"));
        // The test's folder goes in front, so its `logname` is found first while bash and the
        // other tools still come from the usual places.
        env.insert(QStringLiteral("PATH"), m_bin.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        for (auto it = vars.cbegin(); it != vars.cend(); ++it)
            env.insert(it.key(), it.value());
        QProcess script;
        script.setProcessEnvironment(env);
        // The copy is handed to bash as a file to read, so it needs no execute bit of its own.
        script.start(QStringLiteral("bash"),
                     {m_tree.filePath(QStringLiteral("scripts/run.sh")), QStringLiteral("--which-user"), uid});
        // A script that cannot start or hangs for a minute gives the default Run, with -1 as its
        // exit code.
        if (!script.waitForFinished(60000))
            return {};
        // After a crash exitCode() has no meaning, so -1 stands in for it. The output is trimmed
        // because the name arrives with a line end, while the error text is only searched.
        return {script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1,
                QString::fromLocal8Bit(script.readAllStandardOutput()).trimmed(),
                QString::fromLocal8Bit(script.readAllStandardError())};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tree.isValid() && m_bin.isValid());
        QVERIFY(QDir(m_tree.path()).mkpath(QStringLiteral("scripts")));
        QVERIFY2(QFile::copy(scriptSource(), m_tree.filePath(QStringLiteral("scripts/run.sh"))),
                 qPrintable(scriptSource()));
    }

    // "daemon" (uid 1) stands for the person at the desk: a user every Debian system has.
    void userBehindRoot_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("sudoUser");
        QTest::addColumn<QString>("pkexecUid");
        QTest::addColumn<QString>("folderOwner");
        QTest::addColumn<QString>("loginName");
        QTest::addColumn<QString>("expected"); // empty: none, the script stops
        QTest::newRow("sudo") << "0"
                              << "daemon"
                              << ""
                              << "root"
                              << ""
                              << "daemon";
        // pkexec leaves a number where sudo leaves a name, so the script has to turn 1 into
        // daemon.
        QTest::newRow("pkexec") << "0"
                                << ""
                                << "1"
                                << "root"
                                << ""
                                << "daemon";
        QTest::newRow("su - in the user's own folder") << "0"
                                                       << ""
                                                       << ""
                                                       << "daemon"
                                                       << ""
                                                       << "daemon";
        QTest::newRow("su - from a user's terminal") << "0"
                                                     << ""
                                                     << ""
                                                     << "root"
                                                     << "daemon"
                                                     << "daemon";
        // SUDO_USER is set here but names root, which must count as no answer and not as the user
        // to run as.
        QTest::newRow("sudo from root, nothing else") << "0"
                                                      << "root"
                                                      << ""
                                                      << "root"
                                                      << ""
                                                      << "";
        QTest::newRow("root login, nobody behind it") << "0"
                                                      << ""
                                                      << ""
                                                      << "root"
                                                      << ""
                                                      << "";
        // Each source answers, and each answer is root: the uid 0, the folder's owner and the
        // login name. None of them may be accepted.
        QTest::newRow("root login, login name root") << "0"
                                                     << ""
                                                     << "0"
                                                     << "root"
                                                     << "root"
                                                     << "";
        // The session is not root's, so uid 1 is itself the answer and the folder's owner, root,
        // must not matter.
        QTest::newRow("a user runs it") << "1"
                                        << ""
                                        << ""
                                        << "root"
                                        << ""
                                        << "daemon";
    }
    void userBehindRoot()
    {
        QFETCH(QString, uid);
        QFETCH(QString, sudoUser);
        QFETCH(QString, pkexecUid);
        QFETCH(QString, folderOwner);
        QFETCH(QString, loginName);
        QFETCH(QString, expected);
        // These two tell whether a variable settles the question before the folder is looked at.
        // SUDO_USER=root and PKEXEC_UID=0 do not.
        const bool sudoGivesUser = !sudoUser.isEmpty() && sudoUser != QLatin1String("root");
        const bool pkexecGivesUser = !pkexecUid.isEmpty() && pkexecUid != QLatin1String("0");
        // In the "su - from a user's terminal" row a tester who is not root still owns the folder,
        // so the tester's name is expected although `logname` says daemon: the folder's owner goes
        // before the login name.
        if (geteuid() != 0 && uid == QLatin1String("0") && !sudoGivesUser && !pkexecGivesUser)
            expected = userName(geteuid()); // only root can give the folder away: it is the tester's

        QMap<QString, QString> vars;
        // An empty column leaves the variable unset, which is not the same as setting it to an
        // empty text.
        if (!sudoUser.isEmpty())
            vars.insert(QStringLiteral("SUDO_USER"), sudoUser);
        if (!pkexecUid.isEmpty())
            vars.insert(QStringLiteral("PKEXEC_UID"), pkexecUid);
        const Run run = which(uid, vars, folderOwner, loginName);
        if (expected.isEmpty()) {
            // A timeout or a crash gives -1 and would pass this check too; the search for the
            // refusal text below tells them apart.
            QVERIFY2(run.exitCode != 0, qPrintable(run.out));
            // A caller that reads the output as a user name must get nothing when the script
            // refuses.
            QVERIFY(run.out.isEmpty());
            QVERIFY2(run.err.contains(QLatin1String("does not run as root")), qPrintable(run.err));
        } else {
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(run.out, expected);
        }
    }
};

// A core application is enough to run processes, so this test needs no display.
QTEST_GUILESS_MAIN(TestRunScript)
#include "tst_runscript.moc"
