#include "archive/ArchiveFile.h"
#include "archive/ClientRecord.h"
#include "archive/RecordStore.h"
#include "archive/WalkParts.h"
#include "archive/Windows1252.h"
#include "clients/ClientLists.h"
#include "common/LargeBlocks.h"
#include "common/ListLines.h"
#include "common/SpreadsheetExport.h"

#include "ClientBuilder.h"
#include "TestSupport.h"

#include <array>
#include <numeric>

#include <malloc.h>

#include <QDir>
#include <QRandomGenerator>
#include <QtTest>

namespace {
struct Client {
    QString nome, cel, sarto, questioni, taglia, note;
};

Record clientRecord(const Client &c)
{
    using namespace ClientRecord;
    return ClientBuilder::client(
        {{Nome, c.nome}, {Cel, c.cel}, {Sarto, c.sarto}, {Questioni, c.questioni}, {Taglia, c.taglia}, {Note, c.note}});
}

// The client lists' recipes and filter, as the list machinery takes them.
QString pendingIssuesLine(const Record &client)
{
    return ClientLists::pendingIssuesLine(client);
}
QString clientSearchLine(const Record &client)
{
    return ClientLists::searchLine(client);
}
bool hasPendingIssues(const Record &client)
{
    return ClientLists::hasPendingIssues(client);
}

void writeClients(const QList<Client> &clients)
{
    ArchiveFile file(ClientRecord::fileName(), ClientRecord::Size);
    for (const Client &c : clients)
        file.append(clientRecord(c).bytes());
    file.close();
}
} // namespace

class TestListLines : public QObject
{
    Q_OBJECT

private slots:
    void largeBlocksTakeTheirOwnSize(); // first: before any large block was given back
    void paddedColumn_data();
    void paddedColumn();
    void clientLines_data();
    void clientLines();
    void lineOrder_data();
    void lineOrder();
    void sortedListsFoldOnlyAsciiCase();
    void sortKeepsFileOrderOfEqualLines_data();
    void sortKeepsFileOrderOfEqualLines();
    void packedLinesAcrossBlocks();
    void longListsLieOnLargeBlocks();
    void packedSortWithLinesPastLatin1_data();
    void packedSortWithLinesPastLatin1();
    void lastWithLineAfterWinsFromTheRest_data();
    void lastWithLineAfterWinsFromTheRest();
    void encodedLinesAreTheirText();
    void fillKeepsFileOrderAndFilters();
    void fillStopsAtFailureKeepingLines();
    void fillOnMissingArchiveCreatesIt();
    void fillFailsWhenArchiveCannotBeOpened();
    void lineMatching_data();
    void lineMatching();
    void lineMatchingFailureThrows();
};

// The blocks of a long list hold their size, not the allocator's mapping of twice it
// (which it gives a program's first blocks unless told otherwise).
void TestListLines::largeBlocksTakeTheirOwnSize()
{
    std::vector<char *> blocks;
    for (int i = 0; i < 4; ++i)
        blocks.push_back(LargeBlocks::take());
    for (char *block : blocks) {
        QVERIFY2(malloc_usable_size(block) < size_t(LargeBlocks::size) + 4096,
                 qPrintable(QString::number(malloc_usable_size(block))));
        std::free(block);
    }
}

void TestListLines::paddedColumn_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short is filled") << "Rossi" << 8 << "Rossi   ";
    QTest::newRow("exact is kept") << "Rossi" << 5 << "Rossi";
    QTest::newRow("long is cut") << "Rossi Mario" << 5 << "Rossi";
    QTest::newRow("trimmed before padding") << "  Rossi \t" << 7 << "Rossi  ";
    QTest::newRow("trimmed before cutting") << "   Bianchi" << 3 << "Bia";
    QTest::newRow("inner blanks stay") << "De  Luca" << 9 << "De  Luca ";
    QTest::newRow("blank gives spaces") << " \r\n " << 4 << "    ";
    QTest::newRow("zero width") << "Rossi" << 0 << "";
}

void TestListLines::paddedColumn()
{
    QFETCH(QString, value);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(::paddedColumn(value, width), expected);
    QCOMPARE(LineBuilder().label(u"[").padded(value, width).label(u"]").line(),
             QStringLiteral("[") + expected + QStringLiteral("]"));
}

void TestListLines::clientLines_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("cel");
    QTest::addColumn<QString>("sarto");
    QTest::addColumn<QString>("questioni");
    QTest::addColumn<QString>("taglia");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("pending");
    QTest::addColumn<QString>("search");

    QTest::newRow("short values")
        << "Rossi Mario"
        << "3331234567"
        << "Luigi"
        << "Richiamare"
        << "48"
        << "Cliente storico"
        << "Rossi Mario                   Cel. 3331234567       Sarto: Luigi                 Richiamare"
        << "Rossi Mario                   Cel. 3331234567       Taglia: 48                "
           "  Sarto: Luigi                     Note: Cliente storico";
    // Widths narrower than the fields: name 28, mobile 15, tailor 20 / 24, size 18.
    QTest::newRow("long values are cut")
        << "Abbondanzieri Bartolomeo Ildebrando"
        << "0039333123456789"
        << "Massimiliano Gualtieri Bonaventura"
        << "Orlo da accorciare"
        << "Cinquantadue regolare lunga"
        << "Nessuna"
        << "Abbondanzieri Bartolomeo Ild  Cel. 003933312345678  Sarto: Massimiliano Gualtie  Orlo da accorciare"
        << "Abbondanzieri Bartolomeo Ild  Cel. 003933312345678  Taglia: Cinquantadue regol"
           "  Sarto: Massimiliano Gualtieri B  Note: Nessuna";
    QTest::newRow("empty free column")
        << "Verdi"
        << "1"
        << ""
        << ""
        << ""
        << ""
        << "Verdi                         Cel. 1                Sarto:                       "
        << "Verdi                         Cel. 1                Taglia:                   "
           "  Sarto:                           Note: ";
}

void TestListLines::clientLines()
{
    QFETCH(QString, nome);
    QFETCH(QString, cel);
    QFETCH(QString, sarto);
    QFETCH(QString, questioni);
    QFETCH(QString, taglia);
    QFETCH(QString, note);
    QFETCH(QString, pending);
    QFETCH(QString, search);
    const Record r = clientRecord({nome, cel, sarto, questioni, taglia, note});
    QCOMPARE(pendingIssuesLine(r), pending);
    QCOMPARE(clientSearchLine(r), search);
}

void TestListLines::lineOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");
    QTest::newRow("ascii case ignored") << "rossi"
                                        << "ROSSI" << 0;
    QTest::newRow("letters by alphabet") << "bianchi"
                                         << "Rossi" << -1;
    QTest::newRow("lower before later upper") << "a"
                                              << "Z" << -1;
    QTest::newRow("prefix first") << "Ross"
                                  << "rossi" << -1;
    QTest::newRow("space before letters") << "De Luca"
                                          << "Dea" << -1;
    // 'a' is taken as 'A' (0x41), which is below '_' (0x5F).
    QTest::newRow("folded to upper, not lower") << "_"
                                                << "a" << 1;
    QTest::newRow("accented case kept") << "\u00C0"
                                        << "\u00E0" << -1;
    QTest::newRow("accented after ascii") << "\u00E0"
                                          << "b" << 1;
    QTest::newRow("equal") << ""
                           << "" << 0;
}

void TestListLines::lineOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    QCOMPARE(lineCompare(a, b), sign);
    QCOMPARE(lineCompare(b, a), -sign);
    QCOMPARE(lineLess(a, b), sign < 0);
    QCOMPARE(lineLess(b, a), sign > 0);
}

void TestListLines::sortedListsFoldOnlyAsciiCase()
{
    QStringList lines{QStringLiteral("verdi 2"), QStringLiteral("Bianchi"), QStringLiteral("VERDI 1"),
                      QStringLiteral("rossi"), QStringLiteral("\u00C8lia")};
    sortLines(lines);
    QCOMPARE(lines,
             (QStringList{QStringLiteral("Bianchi"), QStringLiteral("rossi"), QStringLiteral("VERDI 1"),
                          QStringLiteral("verdi 2"), QStringLiteral("\u00C8lia")}));

    // The sort is the comparison's, stable: lines equal but for ASCII case keep their
    // order, whatever mix of case, accents, prefixes and lengths the lines hold.
    QRandomGenerator random(20261215);
    const QString alphabet = QStringLiteral("aAbB \u00E0\u00C0z");
    QStringList mixed;
    for (int i = 0; i < 2000; ++i) {
        QString line;
        for (int k = int(random.bounded(5)); k > 0; --k)
            line += alphabet.at(int(random.bounded(int(alphabet.size()))));
        mixed << line;
    }
    QStringList expected = mixed;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString &a, const QString &b) { return lineLess(a, b); });
    sortLines(mixed);
    QCOMPARE(mixed, expected);

    // Equal lines: a new one goes after those already there.
    QStringList list{QStringLiteral("ALFA"), QStringLiteral("gamma")};
    QCOMPARE(insertSorted(list, QStringLiteral("Beta")), 1);
    QCOMPARE(insertSorted(list, QStringLiteral("alfa")), 1);
    QCOMPARE(insertSorted(list, QStringLiteral("zeta")), 4);
    QCOMPARE(insertSorted(list, QStringLiteral("")), 0);
    QCOMPARE(list,
             (QStringList{QStringLiteral(""), QStringLiteral("ALFA"), QStringLiteral("alfa"), QStringLiteral("Beta"),
                          QStringLiteral("gamma"), QStringLiteral("zeta")}));
}

void TestListLines::sortKeepsFileOrderOfEqualLines_data()
{
    // Each row: the lines in file order, then the sorted order as file positions.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("order");
    const QString name = QStringLiteral("Esposito Maria Grazia");
    QTest::newRow("equal but for case, long") << QStringList{name + u" 12"_qs, u"ESPOSITO MARIA GRAZIA 12"_qs,
                                                             name + u" 1"_qs, u"esposito maria grazia 12"_qs}
                                              << QList<int>{2, 0, 1, 3};
    QTest::newRow("equal past many units, then one differs")
        << QStringList{name + name + u"b"_qs, name + name + u"A"_qs, name + name + u"a"_qs, name + name}
        << QList<int>{3, 1, 2, 0};
    // Copies of their own, so that each line is told from the others.
    const auto copy = [](const QString &line) { return QString(line.constData(), line.size()); };
    QTest::newRow("identical lines") << QStringList{copy(name), u"Bianchi"_qs, copy(name), copy(name)}
                                     << QList<int>{1, 0, 2, 3};
    QTest::newRow("a line ends where another holds a null")
        << QStringList{u"Rossi\u0000"_qs, u"Rossi"_qs, u"ROSSI"_qs} << QList<int>{1, 2, 0};
    // Lines of eleven to fourteen units that differ only by nulls and their ends.
    const QString twelve = u"Esposito Mar"_qs;
    QTest::newRow("nulls and ends around the twelfth unit") << QStringList{
        twelve + QChar(0),      twelve, twelve + QChar(0) + QChar(0), u"ESPOSITO MA"_qs + QChar(0), u"esposito ma"_qs,
        copy(twelve + QChar(0))} << QList<int>{4, 3, 1, 0, 5, 2};
    // The same around the twenty-fourth, where a key of Latin-1 lines ends.
    const QString twentyFour = u"Esposito Maria Grazia 12"_qs;
    QTest::newRow("nulls and ends around the twenty-fourth unit")
        << QStringList{twentyFour + QChar(0),
                       twentyFour,
                       twentyFour + QChar(0) + QChar(0),
                       u"ESPOSITO MARIA GRAZIA 1"_qs + QChar(0),
                       u"esposito maria grazia 1"_qs,
                       copy(twentyFour + QChar(0))}
        << QList<int>{4, 3, 1, 0, 5, 2};
    QTest::newRow("units at the top of the range")
        << QStringList{u"a\uFFFF"_qs, u"A"_qs + QChar(0xD83D) + QChar(0xDE00), u"a\uFFFE"_qs, u"A\uFFFF"_qs}
        << QList<int>{1, 2, 0, 3};
    QTest::newRow("empty lines first, in order")
        << QStringList{u"b"_qs, QString(), u"B"_qs, QString()} << QList<int>{1, 3, 0, 2};
    QTest::newRow("Latin-1 lines among others")
        << QStringList{u"A\u20AC"_qs, u"a\u00FF"_qs, u"A"_qs, u"a\u0100"_qs, u"a\u00FF"_qs}
        << QList<int>{2, 1, 4, 3, 0};
}

void TestListLines::sortKeepsFileOrderOfEqualLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, order);
    QStringList expected;
    for (int i : order)
        expected << lines.at(i);
    // Equal lines are told apart by their own text's address.
    QStringList sorted = lines;
    sortLines(sorted);
    QCOMPARE(sorted, expected);
    QList<quintptr> expectedData, sortedData;
    for (int i : order)
        expectedData << quintptr(lines.at(i).constData());
    for (const QString &line : sorted)
        sortedData << quintptr(line.constData());
    QCOMPARE(sortedData, expectedData);
    // Packed, one byte a character where the line allows: the same order.
    const PackedLines packed(lines);
    QCOMPARE(packed.toList(), lines);
    const std::vector<qsizetype> packedOrder = packed.sortOrder();
    QCOMPARE(QList<int>(packedOrder.begin(), packedOrder.end()), order);
    QCOMPARE(packed.reordered(packedOrder).toList(), expected);

    // Long lines that share long beginnings sort as the comparison says, stably.
    const QString name = QStringLiteral("Esposito Maria Grazia");
    QRandomGenerator random(20261216);
    const QString alphabet = QStringLiteral("aA \u00E0");
    QStringList mixed;
    for (int i = 0; i < 3000; ++i) {
        QString line = name.left(int(random.bounded(int(name.size()) + 1)));
        for (int k = int(random.bounded(12)); k > 0; --k)
            line += alphabet.at(int(random.bounded(int(alphabet.size()))));
        mixed << line;
    }
    QList<quintptr> stableData;
    QStringList stable = mixed;
    std::stable_sort(stable.begin(), stable.end(), [](const QString &a, const QString &b) { return lineLess(a, b); });
    for (const QString &line : stable)
        stableData << quintptr(line.constData());
    sortLines(mixed);
    QCOMPARE(mixed, stable);
    QList<quintptr> mixedData;
    for (const QString &line : mixed)
        mixedData << quintptr(line.constData());
    QCOMPARE(mixedData, stableData);
}

// Lines appended and written in place across the blocks that hold them (one line
// longer than any block, empty lines, lines outside Latin-1): read back and sorted as
// the same lines held as strings, and held in about their own bytes.
void TestListLines::packedLinesAcrossBlocks()
{
    QRandomGenerator random(20261217);
    PackedLines packed;
    QStringList reference;
    qsizetype text = 0;
    for (int i = 0; i < 40000; ++i) {
        QString line = QStringLiteral("Cliente %1 ").arg(random.bounded(5000)).repeated(1 + int(random.bounded(4)));
        if (i % 97 == 0)
            line += u"\u20AC"_qs;
        if (i % 1000 == 0)
            line.clear();
        if (i == 20000)
            line = QString(5 * 1024 * 1024, u'x');
        char *out = nullptr;
        if (QtPrivate::isLatin1(line) && i % 2) {
            out = packed.beginLatin1(line.size() + 3); // more room than the line takes
            for (const QChar c : std::as_const(line))
                *out++ = char(c.unicode());
            packed.endLatin1(line.size());
        } else {
            packed.append(line);
        }
        reference.append(line);
        text += line.size();
    }
    QCOMPARE(packed.size(), reference.size());
    QCOMPARE(packed.toList(), reference);
    QCOMPARE(packed.sortOrder(), sortOrder(reference));
    packed.squeeze();
    QCOMPARE(packed.at(reference.size() - 1), reference.constLast());
    QVERIFY2(packed.heldBytes() < text + text / 10 + 64 * 1024, qPrintable(QString::number(packed.heldBytes())));
    const PackedLines copy = packed;
    QCOMPARE(copy.toList(), reference);

    // The same lines made in three parts, each of many blocks, then joined: the same
    // lines in the same order, and nothing copied into new blocks.
    PackedLines joined;
    for (const auto &[from, to] : {std::pair(0, 13000), std::pair(13000, 13001), std::pair(13001, 40000)}) {
        PackedLines part;
        for (int i = from; i < to; ++i)
            part.append(reference.at(i));
        joined.append(std::move(part));
        QVERIFY(part.isEmpty());
    }
    joined.append(PackedLines());
    QCOMPARE(joined.toList(), reference);
    QCOMPARE(joined.sortOrder(), sortOrder(reference));
    joined.append(u"dopo"_qs);
    QCOMPARE(joined.at(joined.size() - 1), u"dopo"_qs);
    QCOMPARE(joined.at(joined.size() - 2), reference.constLast());
}

// A list of many large blocks: every line reads back, squeezed and reordered, and the
// list holds about its text (a large block keeps only a little room unused). The
// export grid's rows lie on the same blocks.
void TestListLines::longListsLieOnLargeBlocks()
{
    PackedLines lines;
    QStringList text;
    qsizetype bytes = 0;
    for (int i = 0; i < 200000; ++i) {
        QString line = u"Rossi Mario "_qs.repeated(1 + i % 9) + QString::number(i);
        if (i % 50 == 0)
            line += u"\u20AC"_qs;
        lines.append(line);
        text.append(line);
        bytes += line.toUtf8().size();
    }
    QVERIFY(bytes > 5 * LargeBlocks::size);
    QCOMPARE(lines.toList(), text);
    lines.squeeze();
    // The bytes, where each line ends, and less than a sixteenth of each large block.
    const qsizetype most = bytes + 8 * text.size() + bytes / 16 + 64 * 1024;
    QVERIFY2(lines.heldBytes() < most, qPrintable(QString::number(lines.heldBytes())));
    const std::vector<qsizetype> order = lines.sortOrder();
    QStringList sortedText;
    for (const qsizetype i : order)
        sortedText.append(text.at(i));
    const PackedLines sorted = lines.reordered(order);
    lines = PackedLines();
    QCOMPARE(sorted.toList(), sortedText);

    StoredRows rows(1, {{0}});
    for (int n = 0; n < 30000; ++n) {
        const QByteArray cell = QByteArray::number(n).leftJustified(300, char('a' + n % 26));
        const std::string_view pieces[] = {std::string_view(cell.constData(), size_t(cell.size()))};
        rows.append(n, pieces);
    }
    QVERIFY(rows.heldBytes() > 4 * LargeBlocks::size);
    for (const int n : {0, 6990, 6991, 29999})
        QCOMPARE(rows.text(n, 1), QString::fromLatin1(QByteArray::number(n).leftJustified(300, char('a' + n % 26))));
    // Rows made in two parts of many chunks each, joined with the second's numbers
    // raised: every row reads back, numbered on from the first part's.
    StoredRows first(1, {{0}}), second(1, {{0}});
    for (int n = 0; n < 30000; ++n) {
        const QByteArray cell = QByteArray::number(n).leftJustified(300, char('a' + n % 26));
        const std::string_view pieces[] = {std::string_view(cell.constData(), size_t(cell.size()))};
        (n < 17000 ? first : second).append(n < 17000 ? n + 1 : n - 16999, pieces);
    }
    second.appendUnread(2);
    first.append(std::move(second), 17000);
    QCOMPARE(second.count(), 0);
    QCOMPARE(first.count(), 30002);
    for (const int n : {0, 16999, 17000, 29999}) {
        QCOMPARE(first.text(n, 0), QString::number(n + 1));
        QCOMPARE(first.text(n, 1), QString::fromLatin1(QByteArray::number(n).leftJustified(300, char('a' + n % 26))));
    }
    QCOMPARE(first.text(30001, 0), QString());
    // Rows joined into none are taken whole, numbers raised all the same.
    StoredRows none(1, {{0}});
    none.append(std::move(first), 100);
    QCOMPARE(none.count(), 30002);
    QCOMPARE(none.text(0, 0), u"101"_qs);
    QCOMPARE(none.text(29999, 0), u"30100"_qs);
    QCOMPARE(none.text(30001, 0), QString());
    QCOMPARE(none.text(29999, 1),
             QString::fromLatin1(QByteArray::number(29999).leftJustified(300, char('a' + 29999 % 26))));

    char *block = LargeBlocks::take();
    QCOMPARE(reinterpret_cast<quintptr>(block) % quintptr(LargeBlocks::size), quintptr(0));
    block[LargeBlocks::size - 1] = 'x';
    std::free(block);
}

// Packed lines some of which are not Latin-1 sort as the comparison says, stably,
// with long shared beginnings: with none, with a few units past Latin-1 (the euro
// sign, as on the agenda's lines) and with hundreds. Enough lines for the sort to deal
// them to the cores, with ties that go on for rounds across the buckets' bounds.
void TestListLines::packedSortWithLinesPastLatin1_data()
{
    QTest::addColumn<QString>("wider"); // units past Latin-1 the lines may hold
    QTest::newRow("none") << QString();
    QTest::newRow("a few") << QStringLiteral("\u20AC\u0152\u0153");
    QString many;
    for (char16_t u = 0x0400; u < 0x0400 + 300; ++u)
        many += QChar(u);
    QTest::newRow("hundreds") << many;
}
void TestListLines::packedSortWithLinesPastLatin1()
{
    QFETCH(QString, wider);
    const QString alphabet = QStringLiteral("aAzZ \u00E0\u00C0\u00FF") + wider.left(3);
    QRandomGenerator random(20261219);
    QStringList lines;
    for (int i = 0; i < 40000; ++i) {
        // A shared beginning longer than a piece, so ties go on for rounds.
        QString line = QStringLiteral("ID: 202403071030  Data: 07/03/2024  ").left(int(random.bounded(40)));
        for (int k = int(random.bounded(30)); k > 0; --k)
            line += alphabet.at(int(random.bounded(int(alphabet.size()))));
        if (i % 5 == 0 && !wider.isEmpty())
            line += wider.at(int(random.bounded(int(wider.size()))));
        lines << line;
    }
    std::vector<qsizetype> expected(size_t(lines.size()));
    std::iota(expected.begin(), expected.end(), qsizetype(0));
    std::stable_sort(expected.begin(), expected.end(),
                     [&](qsizetype a, qsizetype b) { return lineLess(lines.at(a), lines.at(b)); });
    QCOMPARE(PackedLines(lines).sortOrder(), expected);
    QCOMPARE(sortOrder(lines), expected);
}

// Line matching from a known record: the last record after it whose line is the
// chosen one wins; records before it, and later ones whose key is the chosen one's but
// whose line is not, do not count; a walk may begin past the end. The same on one
// thread and with the records after it split into runs.
void TestListLines::lastWithLineAfterWinsFromTheRest_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<qint64>("last");
    // 1 anna, 2 bice, 3 anna, 4 ANNA, 5 anna, 6 carla, 7 bice
    QTest::newRow("the last of three") << qint64(1) << QByteArray("anna") << qint64(5);
    QTest::newRow("already the last") << qint64(5) << QByteArray("anna") << qint64(5);
    QTest::newRow("an equal key, another line") << qint64(4) << QByteArray("ANNA") << qint64(4);
    QTest::newRow("one later") << qint64(2) << QByteArray("bice") << qint64(7);
    QTest::newRow("the last record") << qint64(7) << QByteArray("bice") << qint64(7);
    QTest::newRow("past the end") << qint64(9) << QByteArray("anna") << qint64(9);
}
void TestListLines::lastWithLineAfterWinsFromTheRest()
{
    QFETCH(qint64, position);
    QFETCH(QByteArray, chosen);
    QFETCH(qint64, last);
    TempProgramFolder folder;
    QByteArray records;
    for (const char *name : {"anna", "bice", "anna", "ANNA", "anna", "carla", "bice"})
        records += QByteArray(name).leftJustified(6, '\0');
    folder.writeFile(QStringLiteral("Prova.pro"), records);
    // Keys that lines in either case share.
    const auto key = [](const char *record) { return QByteArray(record).toLower(); };
    const auto same = [&](const char *record) { return chosen == record; };
    for (const int runs : {1, 3}) {
        WalkParts::setLimits(runs, 1);
        const auto restore = qScopeGuard([] { WalkParts::setLimits(0, 0); });
        const std::unique_ptr<RecordStore> store = openStore(QStringLiteral("Prova.pro"), 6);
        QCOMPARE(lastWithLineAfter(*store, position, chosen.constData(), key, same), last);
        store->close();
    }
}

// A line given as code page bytes is packed exactly as its text would be: the same
// text back, and equal to the same line appended as text (every byte value; lines all
// Latin-1 and lines with the euro sign and the code page's other letters above it).
void TestListLines::encodedLinesAreTheirText()
{
    // The shop's code page, and one that moves ASCII, so no byte is ever copied as it is.
    char16_t windows1252[256], moved[256];
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        windows1252[b] = Windows1252::decode(&byte, 1).at(0).unicode();
        moved[b] = b < 0x80 ? char16_t(b ^ 1) : windows1252[b];
    }
    QRandomGenerator random(20261218);
    PackedLines packed;
    for (const char16_t *toChar : {windows1252, moved}) {
        for (int n = 0; n < 600; ++n) {
            // Random bytes; or plain text with a byte past ASCII now and then, on
            // either side of each eight-byte boundary; or plain text only.
            const int pastAscii = std::array{256, 12, 0}[n % 3];
            const bool latin1 = n % 2;
            QByteArray bytes;
            for (int k = int(random.bounded(80)); k > 0; --k) {
                int b = int(random.bounded(pastAscii ? 256 : 0x80));
                if (pastAscii && b >= 0x80 && int(random.bounded(256)) >= pastAscii)
                    b -= 0x80;
                bytes += char(latin1 && b >= 0x80 && b < 0xA0 ? b + 0x20 : b);
            }
            QString text;
            for (const char byte : bytes)
                text += QChar(toChar[static_cast<unsigned char>(byte)]);
            packed.appendEncoded(std::string_view(bytes.constData(), size_t(bytes.size())), toChar);
            packed.append(text);
            QCOMPARE(packed.at(packed.size() - 2), text);
            QCOMPARE(packed.at(packed.size() - 1), text);
        }
    }
}

void TestListLines::fillKeepsFileOrderAndFilters()
{
    TempProgramFolder folder;
    writeClients({{"Verdi", "1", "Anna", "Orlo", "", ""},
                  {"Bianchi", "2", "Anna", "   ", "", ""},
                  {"Rossi", "3", "Anna", "Bottoni", "", ""}});
    const FilledLines filled = fillLines(ClientRecord::fileName(), ClientRecord::layout(), hasPendingIssues,
                                         pendingIssuesLine);
    QVERIFY(!filled.failed);
    QCOMPARE(filled.lines.size(), 2);
    QVERIFY(filled.lines[0].startsWith(u"Verdi "));
    QVERIFY(filled.lines[1].startsWith(u"Rossi "));

    const FilledLines all = fillLines(ClientRecord::fileName(), ClientRecord::layout(), {}, clientSearchLine);
    QVERIFY(!all.failed);
    QCOMPARE(all.lines.size(), 3);
}

void TestListLines::fillStopsAtFailureKeepingLines()
{
    TempProgramFolder folder;
    writeClients({{"Verdi", "1", "", "", "", ""}, {"Guasto", "2", "", "", "", ""}, {"Rossi", "3", "", "", "", ""}});
    const auto filter = [](const Record &r) {
        if (r.text(ClientRecord::Nome) == u"Guasto")
            throw std::runtime_error("cannot judge");
        return true;
    };
    const FilledLines filled = fillLines(ClientRecord::fileName(), ClientRecord::layout(), filter, clientSearchLine);
    QVERIFY(filled.failed);
    QCOMPARE(filled.lines.size(), 1);
    QVERIFY(filled.lines[0].startsWith(u"Verdi "));
}

void TestListLines::fillOnMissingArchiveCreatesIt()
{
    TempProgramFolder folder;
    const FilledLines filled = fillLines(ClientRecord::fileName(), ClientRecord::layout(), hasPendingIssues,
                                         pendingIssuesLine);
    QVERIFY(!filled.failed);
    QVERIFY(filled.lines.isEmpty());
    QCOMPARE(folder.fileSize(ClientRecord::fileName()), 0);
}

void TestListLines::fillFailsWhenArchiveCannotBeOpened()
{
    TempProgramFolder folder;
    QVERIFY(QDir(folder.path()).mkdir(ClientRecord::fileName()));
    const FilledLines filled = fillLines(ClientRecord::fileName(), ClientRecord::layout(), {}, clientSearchLine);
    QVERIFY(filled.failed);
    QVERIFY(filled.lines.isEmpty());
}

void TestListLines::lineMatching_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("pendingRecipe");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<QString>("fullName");

    const QString same = QStringLiteral("Abbondanzieri Bartolomeo Ild");
    const Record twin = clientRecord({same + "ebrando", "333", "Anna", "Orlo", "", ""});
    // The two twins agree in their first 28 characters: the later one wins.
    QTest::newRow("last equal wins") << pendingIssuesLine(twin) << true << qint64(3) << "Abbondanzieri Bartolomeo Ilda";
    QTest::newRow("selection trimmed") << "  " + pendingIssuesLine(twin) + " \t" << true << qint64(3)
                                       << "Abbondanzieri Bartolomeo Ilda";
    // Rebuilt lines are trimmed too, so a line ending in padding still matches.
    const Record bianchi = clientRecord({"Bianchi", "555", "", "", "", ""});
    QTest::newRow("record the filter rejects")
        << pendingIssuesLine(bianchi).trimmed() << true << qint64(2) << "Bianchi";
    QTest::newRow("case matters") << pendingIssuesLine(twin).toUpper() << true << qint64(0) << "";
    QTest::newRow("other recipe") << pendingIssuesLine(twin) << false << qint64(0) << "";
    QTest::newRow("empty selection") << "" << true << qint64(0) << "";
}

void TestListLines::lineMatching()
{
    QFETCH(QString, selected);
    QFETCH(bool, pendingRecipe);
    QFETCH(qint64, position);
    QFETCH(QString, fullName);

    TempProgramFolder folder;
    writeClients({{"Abbondanzieri Bartolomeo Ildebrando", "333", "Anna", "Orlo", "", ""},
                  {"Bianchi", "555", "", "", "", ""},
                  {"Abbondanzieri Bartolomeo Ilda", "333", "Anna", "Orlo", "", ""},
                  {"Rossi", "777", "", "Bottoni", "", ""}});
    const LineRecipe recipe = pendingRecipe ? LineRecipe(pendingIssuesLine) : LineRecipe(clientSearchLine);
    const auto match = findRecordOfLine(ClientRecord::fileName(), ClientRecord::layout(), selected, recipe);
    if (position == 0) {
        QVERIFY(!match);
        return;
    }
    QVERIFY(match);
    QCOMPARE(match->position, position);
    QCOMPARE(match->record.text(ClientRecord::Nome), fullName);
}

void TestListLines::lineMatchingFailureThrows()
{
    TempProgramFolder folder;
    // A missing archive is created and matches nothing.
    QVERIFY(!findRecordOfLine(ClientRecord::fileName(), ClientRecord::layout(), u"Rossi", clientSearchLine));
    QCOMPARE(folder.fileSize(ClientRecord::fileName()), 0);

    const QString blocked = QStringLiteral("Bloccato.pro");
    QVERIFY(QDir(folder.path()).mkdir(blocked));
    QVERIFY_THROWS_EXCEPTION(ArchiveError,
                             findRecordOfLine(blocked, ClientRecord::layout(), u"Rossi", clientSearchLine));
}

QTEST_GUILESS_MAIN(TestListLines)
#include "tst_core_listlines.moc"
