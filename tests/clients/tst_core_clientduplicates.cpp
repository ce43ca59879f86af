/*
 * Checks the search for a client card that shares a codice fiscale or mobile with the card about
 * to be saved, the question then put to the user, and the search with no archive on disk.
 * find_data() states its cases as short texts; client() turns one into a record and archive()
 * turns a list of them into file bytes. find() writes those bytes into a temporary program folder,
 * runs the search and compares kind, position and name. The folder has to exist before anything is
 * written or searched. Positions count from 1, so an own position of 0 leaves no card out.
 */
#include "TestSupport.h"

#include "archive/ArchiveFile.h"
#include "archive/ClientRecord.h"
#include "clients/ClientDuplicates.h"

#include <QTest>

using namespace ClientRecord;

// Each archive card is "name|codice fiscale|mobile"; a card whose text starts with "!"
// has its codice fiscale and mobile length bytes set past their capacities.
class ClientDuplicatesTest : public QObject
{
    Q_OBJECT

    static Record client(const QString &spec)
    {
        // value() gives an empty string for a part that is absent, so a shorter text still makes a
        // whole record. "Verdi Luca||3333333333" splits into three parts, the middle one empty.
        const QStringList parts = spec.split(QLatin1Char('|'));
        Record r(layout());
        r.setText(Nome, parts.value(0));
        r.setText(Sesso, u"M");
        r.setText(CodFisc, parts.value(1));
        r.setText(Cel, parts.value(2));
        return r;
    }

    static QByteArray archive(const QStringList &cards)
    {
        QByteArray bytes;
        // Each text is copied, not referenced, because the "!" is cut off it before client()
        // splits it.
        for (QString spec : cards) {
            const bool damaged = spec.startsWith(QLatin1Char('!'));
            if (damaged)
                spec.remove(0, 1);
            QByteArray b = client(spec).bytes();
            if (damaged) {
                // The byte at a field's offset is its length and the text follows it. client() has
                // already stored the real text, so only the two lengths become false: 250 and 200.
                b[layout().field(CodFisc).offset] = char(250);
                b[layout().field(Cel).offset] = char(200);
            }
            bytes += b;
        }
        return bytes;
    }

private slots:
    void find_data()
    {
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<QString>("card");
        QTest::addColumn<qint64>("own");
        QTest::addColumn<QString>("kind"); // "", "cf" or "cel"
        QTest::addColumn<qint64>("position");
        QTest::addColumn<QString>("name");

        const QStringList shop = {"Rossi Mario|RSSMRA80A01H501U|3331111111", "Bianchi Anna|BNCNNA85B41F205X|3332222222",
                                  "Verdi Luca||3333333333"};
        QTest::newRow("same codice fiscale")
            << shop << "Nuovo|BNCNNA85B41F205X|3339999999" << qint64(0) << "cf" << qint64(2) << "Bianchi Anna";
        QTest::newRow("codice fiscale in other letter case")
            << QStringList{"Rossi Mario|rssmra80a01h501u|3331111111"} << "Nuovo|RSSMRA80A01H501U|3339999999"
            << qint64(0) << "cf" << qint64(1) << "Rossi Mario";
        QTest::newRow("same mobile") << shop << "Nuovo|XXXYYY90C01A001Z|3333333333" << qint64(0) << "cel" << qint64(3)
                                     << "Verdi Luca";
        // Card 1 has the mobile and card 2 the codice fiscale. Position 2 is expected, so a mobile
        // match must not end the search while a later card may still match by codice fiscale.
        QTest::newRow("codice fiscale before an earlier mobile")
            << shop << "Nuovo|BNCNNA85B41F205X|3331111111" << qint64(0) << "cf" << qint64(2) << "Bianchi Anna";
        QTest::newRow("mobile stored with blanks") << QStringList{"Neri Ada||  3334444444 "} << "Nuovo||3334444444"
                                                   << qint64(0) << "cel" << qint64(1) << "Neri Ada";
        QTest::newRow("no match") << shop << "Nuovo|XXXYYY90C01A001Z|3339999999" << qint64(0) << "" << qint64(0) << "";
        QTest::newRow("empty codice fiscale matches no empty one")
            << shop << "Nuovo||3339999999" << qint64(0) << "" << qint64(0) << "";
        // Nine digits against the ten of 3333333333: a value has to be equal, not merely
        // contained.
        QTest::newRow("part of a mobile is not the mobile")
            << shop << "Nuovo||333333333" << qint64(0) << "" << qint64(0) << "";
        // Both values match card 2, but own is 2 as well, so saving a card unchanged raises no
        // question.
        QTest::newRow("the card over itself")
            << shop << "Bianchi Anna|BNCNNA85B41F205X|3332222222" << qint64(2) << "" << qint64(0) << "";
        QTest::newRow("the card over itself, another card with its mobile")
            << QStringList{"Rossi Mario||3331111111", "Rossi Maria||3331111111"} << "Rossi Maria||3331111111"
            << qint64(2) << "cel" << qint64(1) << "Rossi Mario";
        // The damaged code has 15 characters against the 16 looked for, and its mobile differs
        // too, so card 1 cannot match. Position 2 shows that it is still counted.
        QTest::newRow("damaged record passed over")
            << QStringList{"!Guasto|RSSMRA80A01H501|3339999999", "Rossi Mario|RSSMRA80A01H501U|3331111111"}
            << "Nuovo|RSSMRA80A01H501U|3331111111" << qint64(0) << "cf" << qint64(2) << "Rossi Mario";
        // Read as the card would show it: the length cut to the capacity, the blanks trimmed.
        QTest::newRow("damaged length byte read up to the capacity")
            << QStringList{"!Guasto||3331111111"} << "Nuovo||3331111111" << qint64(0) << "cel" << qint64(1) << "Guasto";
        QTest::newRow("empty archive") << QStringList{} << "Nuovo|RSSMRA80A01H501U|3331111111" << qint64(0) << ""
                                       << qint64(0) << "";
    }
    void find()
    {
        QFETCH(QStringList, cards);
        QFETCH(QString, card);
        QFETCH(qint64, own);
        QFETCH(QString, kind);
        QFETCH(qint64, position);
        QFETCH(QString, name);
        TempProgramFolder folder;
        // A torn last record is no record.
        folder.writeFile(fileName(), archive(cards) + QByteArray(100, 'x'));

        const auto found = ClientDuplicates::find(client(card), own);
        if (kind.isEmpty()) {
            QVERIFY(!found);
            return;
        }
        // A failed check returns from the test here, before the lines below read through an empty
        // result.
        QVERIFY(found);
        QCOMPARE(found->kind == ClientDuplicates::Duplicate::CodiceFiscale ? QStringLiteral("cf")
                                                                           : QStringLiteral("cel"),
                 kind);
        QCOMPARE(found->position, position);
        QCOMPARE(found->name, name);
    }

    void questionNamesTheCard()
    {
        // The braces fill the result in order: kind, matching value, name, position. The text is
        // built from these alone, so no program folder is needed.
        QCOMPARE(
            ClientDuplicates::question(
                {ClientDuplicates::Duplicate::CodiceFiscale, "RSSMRA80A01H501U", "Rossi Mario", 7}),
            QStringLiteral("Attenzione: il codice fiscale RSSMRA80A01H501U è già presente nella scheda di Rossi Mario "
                           "(scheda n. 7). Salvare comunque?"));
        QCOMPARE(
            ClientDuplicates::question({ClientDuplicates::Duplicate::Mobile, "3331111111", "Verdi Luca", 12}),
            QStringLiteral("Attenzione: il numero di cellulare 3331111111 è già presente nella scheda di Verdi Luca "
                           "(scheda n. 12). Salvare comunque?"));
    }

    void missingArchiveIsCreatedEmpty()
    {
        TempProgramFolder folder;
        QVERIFY(!ClientDuplicates::find(client("Nuovo|RSSMRA80A01H501U|3331111111"), 0));
        // A size of 0 means that the file is there and empty; fileSize() gives -1 for one that
        // does not exist.
        QCOMPARE(folder.fileSize(fileName()), 0);
    }
};

QTEST_GUILESS_MAIN(ClientDuplicatesTest)
#include "tst_core_clientduplicates.moc"
