#include "archive/ClientRecord.h"
#include "archive/WalkParts.h"
#include "clients/ClientExport.h"
#include "clients/ClientLists.h"
#include "common/SpreadsheetExport.h"
#include "common/Text.h"

#include "ClientBuilder.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

#include <numeric>

using namespace ClientRecord;

namespace {
using ClientBuilder::client;
using ClientBuilder::writeClients;

// The two lines stated on the loaded texts: the reference the byte forms must equal.
QString referenceSearchLine(const Record &r)
{
    return LineBuilder()
        .padded(r.text(Nome), 28)
        .label(u"  Cel. ")
        .padded(r.text(Cel), 15)
        .label(u"  Taglia: ")
        .padded(r.text(Taglia), 18)
        .label(u"  Sarto: ")
        .padded(r.text(Sarto), 24)
        .label(u"  Note: ")
        .free(r.text(Note))
        .line();
}

QString referencePendingIssuesLine(const Record &r)
{
    return LineBuilder()
        .padded(r.text(Nome), 28)
        .label(u"  Cel. ")
        .padded(r.text(Cel), 15)
        .label(u"  Sarto: ")
        .padded(r.text(Sarto), 20)
        .label(u"  ")
        .free(r.text(Questioni))
        .line();
}

// A field's bytes written raw, as a damaged or foreign file may hold them.
void setRaw(QByteArray &record, ClientRecord::Field field, int lengthByte, const QByteArray &text)
{
    const auto &f = layout().field(field);
    record[f.offset] = char(lengthByte);
    for (int i = 0; i < text.size() && i < f.capacity; ++i)
        record[f.offset + 1 + i] = text[i];
}

// The search's rule stated on the loaded texts: the reference the byte matching must equal.
bool referenceAccepts(const Record &r, const QList<std::pair<ClientRecord::Field, QString>> &filters)
{
    for (const auto &[f, typed] : filters) {
        if (Text::isBlank(typed))
            continue;
        if (!Text::asciiLower(r.text(f)).contains(Text::asciiLower(typed)))
            return false;
    }
    return true;
}

// The export grid's row stated on the loaded texts.
QStringList referenceExportRow(const Record &r, qint64 position)
{
    QStringList row{QString::number(position)};
    for (ClientRecord::Field f : {Nome, Sesso, Eta, Taglia, Indirizzo})
        row.append(r.text(f));
    row.append(r.text(Citta) + u" "_qs + r.text(Prov));
    for (ClientRecord::Field f : {Cap, Tel, Cel, Email, Altezza, Peso, CodFisc, PartitaIva, Corporatura, Vita, Fianchi,
                                  Braccia, Sarto, Orari, Modalita, Stato, Abiti, Questioni, Note})
        row.append(r.text(f));
    return row;
}

// "N." and the 25 exported columns.
constexpr int exportGridColumns = 26;

ClientLists::SearchFilter filterOf(const QList<std::pair<ClientRecord::Field, QString>> &filters)
{
    ClientLists::SearchFilter filter;
    for (const auto &[f, typed] : filters)
        filter.add(f, typed);
    return filter;
}
} // namespace

class TestClientLists : public QObject
{
    Q_OBJECT

private slots:
    void filterRule_data();
    void filterRule();
    void blankFiltersTakeNoPart();
    void bytesGiveTheLoadedTexts();
    void searchWalksInFileOrder();
    void searchFailureThrows();
    void pendingIssuesListAndFailure();
    void exportGridRows();
    void lineMatchingByKind();
    void choosingALineLoadsTheLastTwin_data();
    void choosingALineLoadsTheLastTwin();
    void choosingFollowsTheArchiveAsItIsNow();
};

void TestClientLists::filterRule_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("passes");

    QTest::newRow("lower finds capitalised") << "Rossi Mario"
                                             << "rossi" << true;
    QTest::newRow("capitals find mixed") << "Rossi Mario"
                                         << "ROSSI M" << true;
    QTest::newRow("inside the field") << "Bianchi Rossana"
                                      << "ross" << true;
    QTest::newRow("absent") << "Bianchi Anna"
                            << "rossi" << false;
    QTest::newRow("trailing space after text") << "Rossi Mario"
                                               << "rossi " << true;
    QTest::newRow("trailing space at field end") << "Mario Rossi"
                                                 << "rossi " << false;
    QTest::newRow("leading space not trimmed") << "Rossi"
                                               << " rossi" << false;
    QTest::newRow("accented capital vs lower") << "àlvarez"
                                               << "Àlvarez" << false;
    QTest::newRow("accented exact") << "Àlvarez"
                                    << "Àlvarez" << true;
    QTest::newRow("euro sign") << "pagato 100 €"
                               << "100 €" << true;
    // The best fit would store "l": a typed character the code page lacks finds nothing.
    QTest::newRow("character outside the code page") << "Lodz"
                                                     << "ł" << false;
    QTest::newRow("longer than the field") << "Re"
                                           << "Rex" << false;
}

void TestClientLists::filterRule()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, passes);
    for (ClientRecord::Field f : {Nome, Abiti, Note}) {
        const Record r = client({{f, stored}});
        ClientLists::SearchFilter filter;
        QVERIFY(filter.add(f, typed));
        QCOMPARE(filter.accepts(r.bytes().constData()), passes);
        QCOMPARE(referenceAccepts(r, {{f, typed}}), passes);
    }
}

void TestClientLists::blankFiltersTakeNoPart()
{
    ClientLists::SearchFilter filter;
    QVERIFY(!filter.add(Nome, u"   "));
    QVERIFY(!filter.add(Taglia, u""));
    QVERIFY(filter.add(Abiti, u"LINO"));
    QCOMPARE(filter.inUse(), 1);
    QVERIFY(filter.accepts(client({{Nome, u"Rossi"_qs}, {Abiti, u"giacca di lino"_qs}}).bytes().constData()));
    QVERIFY(!filter.accepts(client({{Nome, u"Rossi"_qs}, {Abiti, u"cotone"_qs}}).bytes().constData()));
    QVERIFY(ClientLists::SearchFilter().accepts(client({}).bytes().constData()));
}

// Random and damaged records (any byte, length bytes past the field): the texts,
// lines, rows and filter answers read from the bytes equal those of the loaded record,
// and the export file written from the stored bytes equals the one written from the
// loaded texts (blanks, "<", "&", undefined code page bytes).
void TestClientLists::bytesGiveTheLoadedTexts()
{
    QRandomGenerator random(20240607);
    StoredRows stored = ClientExport::emptyRows();
    ExportGrid reference;
    const QByteArray alphabet = QByteArrayLiteral("aAbBrRoOsSiI  \t\x01\xe0\xc0\x80\x81\xff<&");
    QList<Record> written;
    QStringList searchReference, pendingIssuesReference;
    std::vector<qint64> pendingIssuesPositions;
    for (int n = 0; n < 400; ++n) {
        QByteArray bytes(Size, '\0');
        for (int f = 0; f < FieldCount; ++f) {
            const auto &field = layout().field(f);
            const int length = random.bounded(8) == 0 ? 200 + random.bounded(56) : random.bounded(12);
            QByteArray text;
            for (int i = 0; i < std::min(length, field.capacity); ++i)
                text += alphabet[random.bounded(alphabet.size())];
            setRaw(bytes, ClientRecord::Field(f), length, text);
        }
        const Record r(layout(), bytes);
        written.append(r);
        searchReference.append(referenceSearchLine(r));
        if (!Text::isBlank(r.text(Questioni))) {
            pendingIssuesReference.append(referencePendingIssuesLine(r));
            pendingIssuesPositions.push_back(n + 1);
        }
        for (int f = 0; f < FieldCount; ++f)
            QCOMPARE(ClientLists::fieldText(bytes.constData(), ClientRecord::Field(f)), r.text(f));
        QCOMPARE(ClientLists::searchLine(bytes.constData()), referenceSearchLine(r));
        QCOMPARE(ClientLists::pendingIssuesLine(bytes.constData()), referencePendingIssuesLine(r));
        QCOMPARE(ClientLists::hasPendingIssues(bytes.constData()), !Text::isBlank(r.text(Questioni)));
        QCOMPARE(ClientLists::searchLine(r), referenceSearchLine(r));
        QCOMPARE(ClientLists::pendingIssuesLine(r), referencePendingIssuesLine(r));

        ClientExport::appendRow(stored, ClientExport::table(), bytes.constData(), n + 1);
        reference.append(referenceExportRow(r, n + 1));
        for (int c = 0; c < exportGridColumns; ++c)
            QCOMPARE(stored.text(n, c), reference[n][c]);

        const QString typed = QString::fromLatin1(alphabet.mid(random.bounded(alphabet.size() - 2), 2));
        const QList<std::pair<ClientRecord::Field, QString>> filters{{Nome, typed}, {Questioni, u"b"_qs}};
        QCOMPARE(filterOf(filters).accepts(bytes.constData()), referenceAccepts(r, filters));
    }
    QCOMPARE(SpreadsheetExport::fileBytes(ClientExport::description(), stored),
             SpreadsheetExport::fileBytes(ClientExport::description(), reference));

    // The walks write the same lines straight from the bytes, a line with a character
    // outside Latin-1 (the euro sign) the same as any other; a walk split into runs on
    // threads of their own gives them in the same order, with the same clients.
    TempProgramFolder folder;
    writeClients(written);
    std::vector<qint64> everyPosition(written.size());
    std::iota(everyPosition.begin(), everyPosition.end(), 1);
    for (const int runs : {1, 7}) {
        WalkParts::setLimits(runs, 1);
        const auto restore = qScopeGuard([] { WalkParts::setLimits(0, 0); });
        const ClientLists::ClientLines found = ClientLists::searchLines({});
        QCOMPARE(found.lines.toList(), searchReference);
        QCOMPARE(found.positions, everyPosition);
        const ClientLists::ClientLines pending = ClientLists::pendingIssuesLines();
        QCOMPARE(pending.lines.toList(), pendingIssuesReference);
        QCOMPARE(pending.positions, pendingIssuesPositions);
        QCOMPARE(SpreadsheetExport::fileBytes(ClientExport::description(), *ClientExport::fill().rows),
                 SpreadsheetExport::fileBytes(ClientExport::description(), reference));
    }
}

void TestClientLists::searchWalksInFileOrder()
{
    TempProgramFolder folder;
    QCOMPARE(ClientLists::searchLines({}).lines.toList(), QStringList());
    QCOMPARE(folder.fileSize(fileName()), 0); // a missing archive is created empty

    writeClients({client({{Nome, u"Verdi Lino"_qs}, {Abiti, u"Giacca di LINO"_qs}}),
                  client({{Nome, u"Rossi Anna"_qs}, {Abiti, u"lino"_qs}}),
                  client({{Nome, u"Rossi Carlo"_qs}, {Abiti, u"cotone"_qs}})});
    const ClientLists::ClientLines found = ClientLists::searchLines(
        filterOf({{Nome, u"rossi"_qs}, {Abiti, u"LINO"_qs}}));
    QCOMPARE(found.lines.size(), 1);
    QVERIFY(found.lines.at(0).startsWith(u"Rossi Anna "));
    QCOMPARE(found.positions, std::vector<qint64>{2});
    const ClientLists::ClientLines all = ClientLists::searchLines({});
    QCOMPARE(all.lines.size(), 3);
    QVERIFY(all.lines.at(0).startsWith(u"Verdi Lino ")); // file order; the list sorts
    QCOMPARE(all.positions, (std::vector<qint64>{1, 2, 3}));
}

void TestClientLists::searchFailureThrows()
{
    TempProgramFolder folder;
    QVERIFY(QDir(folder.path()).mkdir(fileName()));
    QVERIFY_THROWS_EXCEPTION(ArchiveError, ClientLists::searchLines({}));
    QVERIFY_THROWS_EXCEPTION(ArchiveError, ClientLists::findClientOfLine(u"x", ClientLists::LineKind::Search));
}

void TestClientLists::pendingIssuesListAndFailure()
{
    {
        TempProgramFolder folder;
        QByteArray damaged = client({{Nome, u"Guasto"_qs}}).bytes();
        setRaw(damaged, Questioni, 255, QByteArray(250, 'x')); // length byte past the field
        writeClients({client({{Nome, u"Verdi"_qs}, {Questioni, u"richiamare"_qs}}),
                      client({{Nome, u"Bianchi"_qs}, {Questioni, u"   "_qs}}), Record(layout(), damaged)});
        const ClientLists::ClientLines filled = ClientLists::pendingIssuesLines();
        QVERIFY(!filled.failed);
        QCOMPARE(filled.lines.size(), 2);
        QCOMPARE(filled.positions, (std::vector<qint64>{1, 3}));
        QVERIFY(filled.lines.at(0).startsWith(u"Verdi "));
        QVERIFY(filled.lines.at(1).endsWith(QString(250, u'x')));
    }
    TempProgramFolder folder;
    QVERIFY(QDir(folder.path()).mkdir(fileName()));
    const ClientLists::ClientLines filled = ClientLists::pendingIssuesLines();
    QVERIFY(filled.failed);
    QVERIFY(filled.lines.isEmpty());
    QVERIFY(ClientExport::fill().failed);
}

void TestClientLists::exportGridRows()
{
    TempProgramFolder folder;
    QByteArray damaged = client({{Nome, u"Guasto"_qs}, {Citta, u"Bari"_qs}}).bytes();
    setRaw(damaged, Note, 255, QByteArray(300, 'n')); // length byte past the field
    setRaw(damaged, Prov, 2, QByteArrayLiteral("\x81\xe0"));
    writeClients({client({{Nome, u"Rossi"_qs}, {Citta, u"Milano"_qs}, {Prov, u"MI"_qs}, {Note, u"a<b"_qs}}),
                  client({{Nome, u"Verdi"_qs}, {Prov, u"TO"_qs}, {Torace, u"100"_qs}}), Record(layout(), damaged)});
    const ClientExport::FilledGrid grid = ClientExport::fill();
    QVERIFY(!grid.failed);
    const ExportGrid rows = grid.rows->toGrid(exportGridColumns);
    QCOMPARE(rows.size(), 3);
    const QStringList expected{
        u"1"_qs, u"Rossi"_qs, u"M"_qs, {}, {}, {}, u"Milano MI"_qs, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
        {},      {},          {},      {}, {}, {}, u"a<b"_qs};
    QCOMPARE(rows[0], expected);
    QCOMPARE(rows[1][0], u"2"_qs);
    QCOMPARE(rows[1][6], u" TO"_qs); // no town: a space before the province
    QVERIFY(!rows[1].contains(u"100"_qs)); // Torace is neither shown nor exported
    // The damaged record shows what can be read: the note cut at its capacity.
    QCOMPARE(rows[2][1], u"Guasto"_qs);
    QCOMPARE(rows[2][6], u"Bari \u0081\u00e0"_qs);
    QCOMPARE(rows[2][25], QString(layout().field(Note).capacity, u'n'));
}

void TestClientLists::lineMatchingByKind()
{
    TempProgramFolder folder;
    const QString twinName = QStringLiteral("Abbondanzieri Bartolomeo Ild");
    const Record first = client({{Nome, twinName + u"ebrando"_qs}, {Questioni, u"orlo"_qs}});
    const Record second = client({{Nome, twinName + u"a"_qs}, {Questioni, u"orlo"_qs}});
    const Record other = client({{Nome, u"Verdi"_qs}, {Note, u"orlo"_qs}});
    writeClients({first, other, second});

    auto match = ClientLists::findClientOfLine(referencePendingIssuesLine(first) + u"  "_qs,
                                               ClientLists::LineKind::PendingIssues);
    QVERIFY(match);
    QCOMPARE(match->position, 3); // identical lines: the later client wins
    QCOMPARE(match->record.text(Nome), twinName + u"a"_qs);

    match = ClientLists::findClientOfLine(referenceSearchLine(other), ClientLists::LineKind::Search);
    QVERIFY(match);
    QCOMPARE(match->position, 2);
    QVERIFY(!ClientLists::findClientOfLine(referenceSearchLine(other), ClientLists::LineKind::PendingIssues));
}

// Each line carries its own client's position; choosing it loads the last client of
// the archive with the same line, even one the list's filter leaves out.
void TestClientLists::choosingALineLoadsTheLastTwin_data()
{
    QTest::addColumn<bool>("pendingIssues");
    QTest::addColumn<QList<Record>>("clients");
    QTest::addColumn<QString>("typedName"); // the search's name filter
    QTest::addColumn<std::vector<qint64>>("loaded"); // choosing each line, in list order

    const QString twin = QStringLiteral("Abbondanzieri Bartolomeo Ild"); // 28 characters: the rest is cut
    const Record a = client({{Nome, twin + u"ebrando"_qs}, {Questioni, u"orlo"_qs}, {Abiti, u"lino"_qs}});
    const Record b = client({{Nome, twin + u"a"_qs}, {Questioni, u"orlo"_qs}, {Abiti, u"cotone"_qs}});
    const Record c = client({{Nome, u"Verdi"_qs}, {Questioni, u"orlo"_qs}});
    const Record sameNameOtherLine = client({{Nome, twin}, {Questioni, u"bottoni"_qs}});
    QTest::newRow("search: a later twin the filter leaves out")
        << false << QList<Record>{a, c, b} << u"ebrando"_qs << std::vector<qint64>{3};
    QTest::newRow("search: twins both listed")
        << false << QList<Record>{a, b, c} << u"abbond"_qs << std::vector<qint64>{2, 2};
    // The cut leaves a space at the end of the longer name: both lines read the same.
    const QString shortName = QStringLiteral("Abbondanzieri Bartolomeo Il"); // 27 characters
    const Record shortOne = client({{Nome, shortName}, {Questioni, u"orlo"_qs}});
    const Record cutAtASpace = client({{Nome, shortName + u" Lungo"_qs}, {Questioni, u"orlo"_qs}});
    QTest::newRow("search: twins whose cut ends in a space")
        << false << QList<Record>{shortOne, cutAtASpace} << u"abbond"_qs << std::vector<qint64>{2, 2};
    QTest::newRow("search: an earlier twin stays with its own")
        << false << QList<Record>{b, a} << u"ebrando"_qs << std::vector<qint64>{2};
    QTest::newRow("pending issues: twins")
        << true << QList<Record>{a, c, b} << QString() << std::vector<qint64>{3, 2, 3};
    QTest::newRow("pending issues: same name, other line")
        << true << QList<Record>{a, sameNameOtherLine} << QString() << std::vector<qint64>{1, 2};
}

void TestClientLists::choosingALineLoadsTheLastTwin()
{
    QFETCH(bool, pendingIssues);
    QFETCH(QList<Record>, clients);
    QFETCH(QString, typedName);
    QFETCH(std::vector<qint64>, loaded);
    TempProgramFolder folder;
    writeClients(clients);
    const ClientLists::ClientLines filled = pendingIssues ? ClientLists::pendingIssuesLines()
                                                          : ClientLists::searchLines(filterOf({{Nome, typedName}}));
    QCOMPARE(qsizetype(filled.positions.size()), filled.lines.size());
    QCOMPARE(qsizetype(loaded.size()), filled.lines.size());
    // From the line's own client, and by the walk over the whole archive alike.
    const auto kind = pendingIssues ? ClientLists::LineKind::PendingIssues : ClientLists::LineKind::Search;
    for (qsizetype i = 0; i < filled.lines.size(); ++i) {
        const QString line = filled.lines.at(i);
        const auto chosen = ClientLists::clientOfLine(line, filled.positions[size_t(i)], kind);
        QVERIFY(chosen);
        QCOMPARE(chosen->position, loaded[size_t(i)]);
        QCOMPARE(chosen->record.bytes(), clients.at(chosen->position - 1).bytes());
        QCOMPARE(ClientLists::findClientOfLine(line, kind)->position, loaded[size_t(i)]);
    }
}

// The client of a chosen line is found from its position, in the archive as it is
// when the line is chosen: a twin appended since the fill is the one loaded. When that
// record no longer gives the line (changed, or gone) the walk over the whole archive
// decides.
void TestClientLists::choosingFollowsTheArchiveAsItIsNow()
{
    TempProgramFolder folder;
    const Record rossi = client({{Nome, u"Rossi"_qs}, {Questioni, u"orlo"_qs}, {Email, u"primo@example.it"_qs}});
    const Record verdi = client({{Nome, u"Verdi"_qs}, {Questioni, u"orlo"_qs}});
    writeClients({rossi, verdi});
    const ClientLists::ClientLines filled = ClientLists::pendingIssuesLines();
    const QString line = filled.lines.at(0);
    QCOMPARE(filled.positions[0], 1);

    Record twin = rossi;
    twin.setText(Email, u"secondo@example.it");
    writeClients({twin});
    auto match = ClientLists::clientOfLine(line, 1, ClientLists::LineKind::PendingIssues);
    QVERIFY(match);
    QCOMPARE(match->position, 3);
    QCOMPARE(match->record.text(Email), u"secondo@example.it"_qs);

    // A position that no longer gives the line, or that is past the end: line matching.
    match = ClientLists::clientOfLine(line, 2, ClientLists::LineKind::PendingIssues);
    QCOMPARE(match->position, 3);
    QCOMPARE(match->record.text(Email), u"secondo@example.it"_qs);
    QCOMPARE(ClientLists::clientOfLine(line, 9, ClientLists::LineKind::PendingIssues)->position, 3);
    QVERIFY(!ClientLists::clientOfLine(u"Nessuno", 1, ClientLists::LineKind::PendingIssues));

    QVERIFY(QFile::remove(folder.filePath(fileName())));
    QVERIFY(QDir(folder.path()).mkdir(fileName()));
    QVERIFY_THROWS_EXCEPTION(ArchiveError, ClientLists::clientOfLine(line, 1, ClientLists::LineKind::PendingIssues));
}

QTEST_GUILESS_MAIN(TestClientLists)
#include "tst_core_clientlists.moc"
