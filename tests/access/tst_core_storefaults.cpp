// Damaged or hostile password stores: the change of password must never lock the
// shop out, and no store may hang the login.
#include "access/Crypt.h"
#include "access/PasswordStore.h"

#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtTest>

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString store = QStringLiteral("unins000.dll");

// A real hash of the password, its costs rewritten when asked: what a crafted store holds.
QByteArray hashOf(const QByteArray &password, quint64 passes, quint64 memoryBytes, const QByteArray &rewritten)
{
    char out[crypto_pwhash_STRBYTES];
    // crypto_pwhash_str fails when it cannot get the memory asked for. The empty result is then
    // caught by the "$argon2id$" check in costlyHashIsNoMatch.
    if (crypto_pwhash_str(out, password.constData(), quint64(password.size()), passes, size_t(memoryBytes)) != 0)
        return QByteArray();
    QByteArray hash(out);
    if (!rewritten.isEmpty()) {
        // In "$argon2id$v=19$m=65536,t=2,p=1$salt$digest" this points at the m, and the search for
        // the next dollar stops before the salt. Only the costs are replaced; salt and digest stay
        // those of the original computation.
        const qsizetype from = hash.indexOf("$m=") + 1;
        hash.replace(from, hash.indexOf('$', from) - from, rewritten);
    }
    return hash;
}
} // namespace

class StoreFaultsTest : public QObject
{
    Q_OBJECT
private slots:
    // sodium_init gives 0 the first time, 1 when already done and -1 on failure. It has to run
    // before hashOf uses the library.
    void initTestCase() { QVERIFY(sodium_init() >= 0); }
    void changeAfterLoneCarriageReturn_data();
    void changeAfterLoneCarriageReturn();
    void valueThatWouldNotReadBackIsRefused();
    void nonRegularStoreIsAnAccessFailure();
    void costlyHashIsNoMatch_data();
    void costlyHashIsNoMatch();
};

void StoreFaultsTest::changeAfterLoneCarriageReturn_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // The bytes 5b 5b 37 67 0d: "[[7g" and a lone CR.
    QTest::newRow("[[7g CR") << QByteArray("\x5b\x5b\x37\x67\x0d") << QByteArray("[[7g\r[Accesso]\r\nValore=NEW\r\n");
    // A CR at the end counts as a finished line, so the new key follows directly, with no CRLF put
    // in between.
    QTest::newRow("section, lone CR") << QByteArray("[Accesso]\r") << QByteArray("[Accesso]\rValore=NEW\r\n");
    QTest::newRow("key line, lone CR") << QByteArray("[Accesso]\r\nK=1\r")
                                       << QByteArray("[Accesso]\r\nK=1\rValore=NEW\r\n");
    // A replaced line keeps its own CR ending; only an added line gets CRLF.
    QTest::newRow("old Mac file") << QByteArray("[Z]\rk=v\r[Accesso]\rValore=OLD\r")
                                  << QByteArray("[Z]\rk=v\r[Accesso]\rValore=NEW\r");
}

void StoreFaultsTest::changeAfterLoneCarriageReturn()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    TempProgramFolder folder;
    folder.writeFile(store, before);
    PasswordStore::writeValue(QStringLiteral("NEW"));
    QCOMPARE(folder.readFile(store), after);
    QCOMPARE(PasswordStore::readValue(), QStringLiteral("NEW"));

    // The whole road: the changed password is the one that opens.
    folder.writeFile(store, before);
    PasswordStore::setPassword(QStringLiteral("Ago e filo"));
    QVERIFY(PasswordStore::matches(QStringLiteral("AGO E FILO")));
    QVERIFY(!PasswordStore::matches(QStringLiteral("CUCIVO")));
}

void StoreFaultsTest::valueThatWouldNotReadBackIsRefused()
{
    TempProgramFolder folder;
    // The old value is in Scramble form, not a hash, so the matches call below covers that form as
    // well.
    const QByteArray before = "[Accesso]\r\nValore=" + Crypt::Scramble(QStringLiteral("CUCIVO")).toLatin1() + "\r\n";
    // Omega has no Latin-1 code, and the other two values carry a blank at one end. The throw must
    // leave the file as it was: same bytes, and the old password still opens.
    for (const QString &value : {QStringLiteral("AB\u03A9"), QStringLiteral(" AB"), QStringLiteral("AB ")}) {
        folder.writeFile(store, before);
        QVERIFY_THROWS_EXCEPTION(StoreError, PasswordStore::writeValue(value));
        QCOMPARE(folder.readFile(store), before);
        QVERIFY(PasswordStore::matches(QStringLiteral("cucivo")));
    }
    // A refused write leaves no temporary file beside the store either.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{store});
}

void StoreFaultsTest::nonRegularStoreIsAnAccessFailure()
{
    TempProgramFolder folder;
    // A FIFO nobody writes to: opening or reading it used to block for ever.
    QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath(store)).constData(), 0600), 0);
    ::alarm(30); // a hang ends the test instead of the suite
    QVERIFY_THROWS_EXCEPTION(StoreError, PasswordStore::readValue());
    QVERIFY_THROWS_EXCEPTION(StoreError, PasswordStore::matches(QStringLiteral("CUCIVO")));
    QVERIFY_THROWS_EXCEPTION(StoreError, PasswordStore::setPassword(QStringLiteral("NUOVA")));
    ::alarm(0);
    // lstat looks at the entry itself. A FIFO still there shows that setPassword did not put a
    // regular file in its place.
    struct stat st;
    QCOMPARE(::lstat(QFile::encodeName(folder.filePath(store)).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));

    // A link to a device is no store either.
    TempProgramFolder other;
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), other.filePath(store)));
    ::alarm(30);
    QVERIFY_THROWS_EXCEPTION(StoreError, PasswordStore::readValue());
    ::alarm(0);
}

void StoreFaultsTest::costlyHashIsNoMatch_data()
{
    QTest::addColumn<quint64>("passes");
    QTest::addColumn<quint64>("memory");
    QTest::addColumn<QByteArray>("rewritten");
    QTest::addColumn<bool>("match");
    const quint64 MiB = 1024 * 1024;
    QTest::newRow("as written") << quint64(2) << 64 * MiB << QByteArray() << true;
    // Both limits are inclusive: 8 passes with 256 MiB are still accepted and the password
    // matches.
    QTest::newRow("at the bound") << quint64(8) << 256 * MiB << QByteArray() << true;
    QTest::newRow("endless passes") << quint64(2) << 64 * MiB << QByteArray("m=65536,t=4294967295,p=1") << false;
    QTest::newRow("2 GiB of memory") << quint64(2) << 64 * MiB << QByteArray("m=2097152,t=2,p=1") << false;
    // This hash and the next are genuine and the password is right, so false can only come from
    // the cost limit: 9 passes against 8, then 262145 KiB against 262144.
    QTest::newRow("one pass too many") << quint64(9) << 64 * MiB << QByteArray() << false;
    QTest::newRow("one KiB too many") << quint64(2) << 256 * MiB + 1024 << QByteArray() << false;
}

void StoreFaultsTest::costlyHashIsNoMatch()
{
    QFETCH(quint64, passes);
    QFETCH(quint64, memory);
    QFETCH(QByteArray, rewritten);
    QFETCH(bool, match);
    TempProgramFolder folder;
    const QByteArray hash = hashOf("CUCIVO", passes, memory, rewritten);
    // An empty hash from a failed computation would also give no match, and the rows expecting
    // false would pass without testing the limit.
    QVERIFY(hash.startsWith("$argon2id$"));
    folder.writeFile(store, "[Accesso]\r\nValore=" + hash + "\r\n");
    ::alarm(60); // a hang ends the test instead of the suite
    QCOMPARE(PasswordStore::matches(QStringLiteral("cucivo")), match);
    ::alarm(0);
}

QTEST_GUILESS_MAIN(StoreFaultsTest)
#include "tst_core_storefaults.moc"
