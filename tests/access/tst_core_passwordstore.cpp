/*
 * Tests the password store at two levels, against real files in a temporary folder. The lower
 * level reads and replaces one key in an INI-like text and must leave the other bytes alone, even
 * when a write fails. The upper level compares a typed password with a stored one, either
 * scrambled or hashed, after trimming blanks and raising ASCII letters to upper case. A file that
 * cannot be accessed raises StoreError, and a value that cannot be decoded raises CryptError.
 */
#include "access/Crypt.h"
#include "access/PasswordStore.h"

#include "TestSupport.h"

#include <QDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {
// Despite its extension, the file holds plain text with sections and keys.
const QString store = QStringLiteral("unins000.dll");
}

class TestPasswordStore : public QObject
{
    Q_OBJECT

private slots:
    void readValue_data();
    void readValue();
    void writeValueKeepsOtherBytes_data();
    void writeValueKeepsOtherBytes();
    void writeValueRefusesLineBreaks();
    void failedWriteKeepsStore();
    void unreadableStore();

    void legacyScrambled_data();
    void legacyScrambled();
    void unreadableValues_data();
    void unreadableValues();
    void hashedPassword();
    void emptyPasswordIsNotStored();
    void createIfMissingNeverOverwrites();
};

// A missing file, section or key reads as an empty value and not as an error. The other rows fix
// how tolerant the reader is about case, blanks, tabs and line ends.
void TestPasswordStore::readValue_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("value");
    QTest::newRow("no file") << false << QByteArray() << "";
    QTest::newRow("empty file") << true << QByteArray() << "";
    QTest::newRow("other section only") << true << QByteArray("[Altro]\r\nValore=AB\r\n") << "";
    QTest::newRow("section without key") << true << QByteArray("[Accesso]\r\nAltro=AB\r\n") << "";
    QTest::newRow("plain") << true << QByteArray("[Accesso]\r\nValore=1971F315B0B1\r\n") << "1971F315B0B1";
    QTest::newRow("names in other case") << true << QByteArray("[aCCESSO]\r\nvALORE=AB\r\n") << "AB";
    QTest::newRow("blanks around") << true << QByteArray("  [ Accesso ] \n\tValore = AB \n") << "AB";
    QTest::newRow("no final line break") << true << QByteArray("[Accesso]\nValore=AB") << "AB";
    // The same key in an earlier section does not count, and the comment line is passed over.
    QTest::newRow("after other keys and sections")
        << true << QByteArray("[A]\r\nValore=X\r\n\r\n[Accesso]\r\nK=1\r\n; note\r\nValore=CD\r\n") << "CD";
    // The first of two equal keys wins.
    QTest::newRow("first of two keys") << true << QByteArray("[Accesso]\r\nValore=AB\r\nValore=CD\r\n") << "AB";
    // The search stops at the next section header, so a key beyond it is not taken for this
    // section's.
    QTest::newRow("key of the next section") << true << QByteArray("[Accesso]\r\nK=1\r\n[B]\r\nValore=CD\r\n") << "";
    QTest::newRow("byte order mark") << true << QByteArray("\xEF\xBB\xBF[Accesso]\r\nValore=AB\r\n") << "AB";
    // The line is split at its first equals sign; the later ones belong to the hash.
    QTest::newRow("hash with equals signs")
        << true << QByteArray("[Accesso]\r\nValore=$argon2id$v=19$m=65536,t=2,p=1$x$y\r\n")
        << "$argon2id$v=19$m=65536,t=2,p=1$x$y";
}

void TestPasswordStore::readValue()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, value);
    // Has to exist before the store is called, since PasswordStore takes no path and works in this
    // folder.
    TempProgramFolder folder;
    if (present)
        folder.writeFile(store, bytes);
    QCOMPARE(PasswordStore::readValue(), value);
}

void TestPasswordStore::writeValueKeepsOtherBytes_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("no file") << false << QByteArray() << QByteArray("[Accesso]\r\nValore=NEW\r\n");
    QTest::newRow("empty file") << true << QByteArray() << QByteArray("[Accesso]\r\nValore=NEW\r\n");
    // The whole key line is rewritten, with its indent and spelling, but the header keeps its
    // lower case. The byte E8 is not valid UTF-8 here, so passing the file through a text
    // conversion would damage it.
    QTest::newRow("key replaced, rest untouched")
        << true
        << QByteArray("; Setup\r\n[Altro]\r\n Chiave = 1 \r\n\r\n[accesso]\r\n  VALORE = OLD \r\nX=\xE8\r\n[Z]\r\nk=v")
        << QByteArray("; Setup\r\n[Altro]\r\n Chiave = 1 \r\n\r\n[accesso]\r\nValore=NEW\r\nX=\xE8\r\n[Z]\r\nk=v");
    // The new line goes after X=1 and before the blank line that separates the sections. The key
    // of the same name in [Z] is left alone.
    QTest::newRow("key added at the end of its section")
        << true << QByteArray("[Accesso]\r\nX=1\r\n\r\n[Z]\r\nValore=v\r\n")
        << QByteArray("[Accesso]\r\nX=1\r\nValore=NEW\r\n\r\n[Z]\r\nValore=v\r\n");
    // The header gets the line break it lacks first, or the key would end up on the same line.
    QTest::newRow("section last, no line break")
        << true << QByteArray("[Accesso]") << QByteArray("[Accesso]\r\nValore=NEW\r\n");
    // The new lines take the line feed the file already uses; CR LF is for files without a line
    // break to copy.
    QTest::newRow("section added, line feeds kept")
        << true << QByteArray("[Z]\nk=v") << QByteArray("[Z]\nk=v\n[Accesso]\nValore=NEW\n");
    QTest::newRow("key replaced in a line-feed file")
        << true << QByteArray("[Accesso]\nValore=OLD\n") << QByteArray("[Accesso]\nValore=NEW\n");
}

void TestPasswordStore::writeValueKeepsOtherBytes()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    TempProgramFolder folder;
    if (present)
        folder.writeFile(store, before);
    PasswordStore::writeValue(QStringLiteral("NEW"));
    QCOMPARE(folder.readFile(store), after);
    QCOMPARE(PasswordStore::readValue(), QStringLiteral("NEW"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{store}); // no temporary left
}

void TestPasswordStore::writeValueRefusesLineBreaks()
{
    TempProgramFolder folder;
    const QByteArray before("[Accesso]\r\nValore=AB\r\n");
    folder.writeFile(store, before);
    // Written as it is, this value would end its line and add a section and a key of its own. It
    // is refused before the file is touched.
    QVERIFY_THROWS_EXCEPTION(StoreError, PasswordStore::writeValue(QStringLiteral("CD\r\n[Altro]\r\nX=1")));
    QCOMPARE(folder.readFile(store), before);
}

void TestPasswordStore::failedWriteKeepsStore()
{
    // The file-size limit cuts the new file short, as a full disk does (and works
    // also for root): the old store must survive whole.
    TempProgramFolder folder;
    // The store comes to 11 + 7 + 60 + 2 = 80 bytes, and the new one would be as long, so a limit
    // of 16 is sure to cut it. The old store is written before the limit is set.
    const QByteArray before = "[Accesso]\r\nValore=" + QByteArray(60, 'A') + "\r\n";
    folder.writeFile(store, before);
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignored so that the write returns an error; the default action would end the test program.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    tight.rlim_cur = 16;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
    // The outcome is only noted here. A check that failed at this point would return with the
    // limit and the signal handler still changed.
    bool threw = false;
    try {
        PasswordStore::writeValue(QString(60, u'B'));
    } catch (const StoreError &) {
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(threw);
    QCOMPARE(folder.readFile(store), before);
    // The cut-off new file must not stay behind either.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{store});
}

void TestPasswordStore::unreadableStore()
{
    TempProgramFolder folder;
    // A folder with the store's name cannot be opened as a file, even by root. Unlike a missing
    // store, which reads as empty, this has to be reported by reading, matching and writing alike.
    QVERIFY(QDir(folder.path()).mkdir(store));
    QVERIFY_THROWS_EXCEPTION(StoreError, PasswordStore::readValue());
    QVERIFY_THROWS_EXCEPTION(StoreError, PasswordStore::matches(QStringLiteral("CUCIVO")));
    QVERIFY_THROWS_EXCEPTION(StoreError, PasswordStore::writeValue(QStringLiteral("AB")));
}

// Covers stores that hold the scrambled form. Both the stored and the typed text are trimmed and
// folded before they are compared, and blanks inside the text count.
void TestPasswordStore::legacyScrambled_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("match");
    QTest::newRow("same") << "CUCIVO"
                          << "CUCIVO" << true;
    QTest::newRow("lower case") << "CUCIVO"
                                << "cucivo" << true;
    QTest::newRow("blanks and tab around") << "CUCIVO"
                                           << " \tCuCiVo  " << true;
    QTest::newRow("stored with blanks") << "  CUCIVO "
                                        << "CUCIVO" << true;
    QTest::newRow("blank inside counts") << "CUCIVO"
                                         << "CU CIVO" << false;
    QTest::newRow("shorter") << "CUCIVO"
                             << "CUCIV" << false;
    // Only the ASCII letters are folded: "sart" matches "SART" while the accented capital is the
    // same on both sides. In the next row the accented letter differs in case and does not match.
    QTest::newRow("accented same") << QStringLiteral("SART\u00D2") << QStringLiteral("sart\u00D2") << true;
    QTest::newRow("accented other case") << QStringLiteral("\u00C8") << QStringLiteral("\u00E8") << false;
    QTest::newRow("empty typed") << "CUCIVO"
                                 << "" << false;
    // Both sides trim to nothing, and an empty password still does not match.
    QTest::newRow("blank typed, blank stored") << " "
                                               << "  " << false;
}

void TestPasswordStore::legacyScrambled()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, match);
    TempProgramFolder folder;
    // Written by hand, because setPassword would store a hash.
    folder.writeFile(store, "[Accesso]\r\nValore=" + Crypt::Scramble(stored).toLatin1() + "\r\n");
    QCOMPARE(PasswordStore::matches(typed), match);
}

void TestPasswordStore::unreadableValues_data()
{
    QTest::addColumn<QByteArray>("value");
    // The first pair, "19", is good and the second, " 1", is not.
    QTest::newRow("not hexadecimal") << QByteArray("19 1F3");
    QTest::newRow("letter beyond F") << QByteArray("1G");
    // The prefix sends these values to the hash check, where a malformed hash has to be an error
    // and not a plain mismatch.
    QTest::newRow("broken hash") << QByteArray("$argon2id$v=19$broken");
    QTest::newRow("hash prefix only") << QByteArray("$argon2");
}

void TestPasswordStore::unreadableValues()
{
    QFETCH(QByteArray, value);
    TempProgramFolder folder;
    folder.writeFile(store, "[Accesso]\r\nValore=" + value + "\r\n");
    // Throwing, instead of returning false, lets a caller tell a damaged value from a wrong
    // password.
    QVERIFY_THROWS_EXCEPTION(CryptError, PasswordStore::matches(QStringLiteral("CUCIVO")));
}

void TestPasswordStore::hashedPassword()
{
    TempProgramFolder folder;
    // Trimmed and folded, this becomes the accented capital, a blank and "SARTO", the form that is
    // hashed.
    PasswordStore::setPassword(QStringLiteral("  \u00C8 sarto\t"));
    const QByteArray bytes = folder.readFile(store);
    const QString value = PasswordStore::readValue();
    QVERIFY2(value.startsWith(QStringLiteral("$argon2id$")), qPrintable(value));
    QVERIFY(PasswordStore::isHashed(value));
    // Neither the readable text nor its scrambled form may appear in the file.
    QVERIFY(!bytes.contains("SARTO"));
    QVERIFY(!bytes.contains(Crypt::Scramble(QStringLiteral("\u00C8 SARTO")).toLatin1()));

    QVERIFY(PasswordStore::matches(QStringLiteral("\u00C8 SARTO")));
    QVERIFY(PasswordStore::matches(QStringLiteral(" \u00C8 sArTo ")));
    // The small accented letter is not folded to the capital, just as with scrambled values.
    QVERIFY(!PasswordStore::matches(QStringLiteral("\u00E8 SARTO")));
    QVERIFY(!PasswordStore::matches(QString()));
}

void TestPasswordStore::emptyPasswordIsNotStored()
{
    TempProgramFolder folder;
    // Blanks and a tab trim to nothing. The refusal comes before any write, so no file appears.
    QVERIFY_THROWS_EXCEPTION(StoreError, PasswordStore::setPassword(QStringLiteral(" \t ")));
    QVERIFY(!QFile::exists(folder.filePath(store)));
}

// The result tells whether a store was created: true for the first call, false once a file exists,
// whatever password is offered.
void TestPasswordStore::createIfMissingNeverOverwrites()
{
    TempProgramFolder folder;
    QVERIFY(PasswordStore::createIfMissing(QStringLiteral("cucivo")));
    const QByteArray first = folder.readFile(store);
    QVERIFY(first.startsWith("[Accesso]\r\nValore=$argon2id$"));

    QVERIFY(!PasswordStore::createIfMissing(QStringLiteral("ALTRO")));
    QCOMPARE(folder.readFile(store), first);

    // The salt makes each hash of the same password different.
    PasswordStore::setPassword(QStringLiteral("CUCIVO"));
    // The same password again, yet other bytes. This also shows that the unchanged bytes above
    // mean that nothing was written.
    QVERIFY(folder.readFile(store) != first);

    // A store that exists without the key is the shop's own: still not written.
    TempProgramFolder other;
    other.writeFile(store, QByteArray("[Altro]\r\nX=1\r\n"));
    // The presence of the file decides, not that of the key, although readValue would give an
    // empty value here.
    QVERIFY(!PasswordStore::createIfMissing(QStringLiteral("CUCIVO")));
    QCOMPARE(other.readFile(store), QByteArray("[Altro]\r\nX=1\r\n"));
}

// No widgets are used, so the tests run without a display.
QTEST_GUILESS_MAIN(TestPasswordStore)
#include "tst_core_passwordstore.moc"
