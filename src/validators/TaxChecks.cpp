/*
 * Computes the check values of the codice fiscale, the partita IVA and the IBAN, and finds the VAT
 * office behind a partita IVA. The validity functions test the length before they cut the text,
 * then compare the computed value with the one it carries. Input that cannot be computed yields a
 * marker that never passes as valid: a null character, -1 or remainder 0. The tables are constant
 * and no call leaves anything behind for the next.
 */
#include "validators/TaxChecks.h"

#include "common/Text.h"

#include <array>

namespace {

// Values of the characters "0" to "Z" in code order: ten digits, the seven
// punctuation characters from ":" to "@" (worth nothing), then the 26 letters.
constexpr std::array<int, 43> oddValues{1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 0,  0,  0, 0, 0,
                                        0,  0,  1, 0, 5, 7,  9,  13, 15, 17, 19, 21, 2, 4, 18,
                                        20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
// Here a digit is worth itself and a letter its place from A = 0 to Z = 25. Both tables are
// indexed by the character code less that of "0", so "A" is entry 17 and "Z" entry 42, the last
// one.
constexpr std::array<int, 43> evenValues{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  0,  0,  0,  0,  0,
                                         0,  0,  0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                         13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};

// Raises a-z only and leaves accented letters as they are, so no locale or Unicode case rule can
// turn a foreign character into an accepted one.
char16_t asciiUpper(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? char16_t(u - 32) : u;
}

// QChar::isDigit() would also accept the digits of other scripts, and subtracting the code of "0"
// from those gives no value from 0 to 9.
bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

struct Office {
    const char16_t *code;
    const char16_t *name;
};

// The codes jump from 102 to 120, so a row's place cannot stand for its code and the lookup
// compares texts. Two towns appear under two codes each.
constexpr Office offices[] = {
    {u"001", u"Torino"},
    {u"002", u"Vercelli"},
    {u"003", u"Novara"},
    {u"004", u"Cuneo"},
    {u"005", u"Asti"},
    {u"006", u"Alessandria"},
    {u"007", u"Aosta"},
    {u"008", u"Imperia"},
    {u"009", u"Savona"},
    {u"010", u"Genova 1"},
    {u"011", u"La Spezia"},
    {u"012", u"Varese"},
    {u"013", u"Como"},
    {u"014", u"Sondrio"},
    {u"015", u"Milano 1"},
    {u"016", u"Bergamo"},
    {u"017", u"Brescia 1"},
    {u"018", u"Pavia"},
    {u"019", u"Cremona"},
    {u"020", u"Mantova"},
    {u"021", u"Bolzano"},
    {u"022", u"Trento"},
    {u"023", u"Verona"},
    {u"024", u"Vicenza"},
    {u"025", u"Belluno"},
    {u"026", u"Treviso"},
    {u"027", u"Venezia"},
    {u"028", u"Padova"},
    {u"029", u"Rovigo"},
    {u"030", u"Udine"},
    {u"031", u"Gorizia"},
    {u"032", u"Trieste"},
    {u"033", u"Piacenza"},
    {u"034", u"Parma"},
    {u"035", u"Reggio Emilia"},
    {u"036", u"Modena"},
    {u"037", u"Bologna 1"},
    {u"038", u"Ferrara"},
    {u"039", u"Ravenna"},
    {u"040", u"Forl\u00EC"},
    {u"041", u"Pesaro"},
    {u"042", u"Ancona"},
    {u"043", u"Macerata"},
    {u"044", u"Ascoli Piceno"},
    {u"045", u"Massa Carrara"},
    {u"046", u"Lucca"},
    {u"047", u"Pistoia"},
    {u"048", u"Firenze 1"},
    {u"049", u"Livorno"},
    {u"050", u"Pisa"},
    {u"051", u"Arezzo"},
    {u"052", u"Siena"},
    {u"053", u"Grosseto"},
    {u"054", u"Perugia"},
    {u"055", u"Terni"},
    {u"056", u"Viterbo"},
    {u"057", u"Rieti"},
    {u"058", u"Roma 1"},
    {u"059", u"Latina"},
    {u"060", u"Frosinone"},
    {u"061", u"Caserta"},
    {u"062", u"Benevento"},
    {u"063", u"Napoli 1"},
    {u"064", u"Avellino"},
    {u"065", u"Salerno"},
    {u"066", u"Aquila"},
    {u"067", u"Teramo"},
    {u"068", u"Pescara"},
    {u"069", u"Chieti"},
    {u"070", u"Campobasso"},
    {u"071", u"Foggia"},
    {u"072", u"Bari"},
    {u"073", u"Taranto"},
    {u"074", u"Brindisi"},
    {u"075", u"Lecce"},
    {u"076", u"Potenza"},
    {u"077", u"Matera"},
    {u"078", u"Cosenza"},
    {u"079", u"Catanzaro"},
    {u"080", u"Reggio Calabria"},
    {u"081", u"Trapani"},
    {u"082", u"Palermo"},
    {u"083", u"Messina"},
    {u"084", u"Agrigento"},
    {u"085", u"Caltanissetta"},
    {u"086", u"Enna"},
    {u"087", u"Catania"},
    {u"088", u"Ragusa"},
    {u"089", u"Siracusa"},
    {u"090", u"Sassari"},
    {u"091", u"Nuoro"},
    {u"092", u"Cagliari"},
    {u"093", u"Pordenone"},
    {u"094", u"Isernia"},
    {u"095", u"Oristano"},
    {u"096", u"Monza (Milano 2)"},
    {u"097", u"Prato (Firenze 2)"},
    {u"098", u"Brescia 2"},
    {u"099", u"Chiavari (Genova 2)"},
    {u"100", u"Roma 2"},
    {u"101", u"Bologna 2"},
    {u"102", u"Napoli 2"},
    {u"120", u"Bologna 2"},
    {u"121", u"Napoli 2"},
};
// Codes 001 to 102 plus 120 and 121 make 104 rows; adding or dropping a row stops the build until
// this number is changed too.
static_assert(std::size(offices) == 104);

} // namespace

// Adds up the table values of the characters and turns the sum modulo 26 into a letter. Fifteen
// times "A" gives 8 odd positions worth 1 and 7 even ones worth 0, so the sum is 8 and the result
// "I".
QChar TaxChecks::codiceFiscaleCheckChar(QStringView first15)
{
    if (first15.size() != codiceFiscaleLength - 1)
        return QChar();
    int sum = 0;
    for (qsizetype i = 0; i < first15.size(); ++i) {
        const char16_t c = asciiUpper(first15[i]);
        // This test also keeps the index within the 43 entries of the tables.
        if (c < u'0' || c > u'Z')
            return QChar(); // outside the tables: no check character exists
        // Positions count from 1, so index 0 is the first odd position.
        sum += (i % 2 == 0 ? oddValues : evenValues)[c - u'0'];
    }
    return QChar(u'A' + sum % 26);
}

bool TaxChecks::isValidCodiceFiscale(QStringView code16)
{
    if (code16.size() != codiceFiscaleLength)
        return false;
    const QChar expected = codiceFiscaleCheckChar(code16.first(codiceFiscaleLength - 1));
    // The null test comes first: without it, a 16th character with code 0 would equal the null
    // that means no check character.
    return !expected.isNull() && asciiUpper(code16.last()) == expected.unicode();
}

// Doubles every second digit, takes 9 off a result of two digits, and gives what is missing to the
// next multiple of ten. For 1234567890 the terms are 1, 4, 3, 8, 5, 3, 7, 7, 9 and 0, in all 47,
// so the check digit is 3.
int TaxChecks::partitaIvaCheckDigit(QStringView first10)
{
    if (first10.size() != partitaIvaLength - 1)
        return -1;
    int total = 0;
    for (qsizetype i = 0; i < first10.size(); ++i) {
        if (!isAsciiDigit(first10[i]))
            return -1;
        const int d = first10[i].unicode() - u'0';
        if (i % 2 == 0) {
            total += d;
        } else {
            const int twice = 2 * d;
            total += twice >= 10 ? twice - 9 : twice;
        }
    }
    // The outer modulo turns 10 into 0 when the total is already a multiple of ten.
    return (10 - total % 10) % 10;
}

bool TaxChecks::isValidPartitaIva(QStringView number11)
{
    // The size test must stay in front, because last() may not be called on an empty view.
    if (number11.size() != partitaIvaLength || !isAsciiDigit(number11.last()))
        return false;
    const int check = partitaIvaCheckDigit(number11.first(partitaIvaLength - 1));
    return check >= 0 && check == number11.last().unicode() - u'0';
}

QString TaxChecks::partitaIvaOffice(QStringView code3)
{
    for (const Office &o : offices)
        if (code3 == QStringView(o.code))
            return QString::fromUtf16(o.name);
    return QString();
}

QString TaxChecks::partitaIvaOfficeCode(QStringView number)
{
    // Index 7 is the eighth character. The number is not checked here, so callers that need a real
    // office code validate it first.
    return number.mid(7, 3).toString();
}

int TaxChecks::ibanRemainder(QStringView text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c != u' ')
            s.append(QChar(asciiUpper(c)));

    // Searched after blanks are removed and letters raised, so "iban" or "I B A N" is found as
    // well.
    const qsizetype iban = s.indexOf(u"IBAN");
    if (iban >= 0)
        s.remove(iban, 4);
    // A text of four characters or fewer has nothing to rotate and stays in its order.
    if (s.size() > 4)
        s = s.mid(4) + s.first(4);

    QString digits;
    digits.reserve(s.size() * 2);
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            digits += QString::number(u - u'A' + 10);
        else if (isAsciiDigit(c))
            digits += c;
        else
            return 0; // neither digit nor letter: never a valid IBAN
    }
    if (digits.isEmpty())
        return 0;

    // Nine digits at a time, so every number read fits easily.
    QString carried;
    qsizetype pos = 0;
    int pieceLength = 9;
    while (pos < digits.size()) {
        // The remainder so far is put in front of the next digits, which gives the same result as
        // dividing the whole number. For 1234567890123 the first piece 123456789 leaves 39, then
        // 390123 leaves 86. The remainder has one or two digits, so the next piece is cut to 8 or
        // 7 to keep nine in all.
        carried += digits.mid(pos, pieceLength);
        pos += pieceLength;
        const qint64 value = carried.toLongLong();
        carried = QString::number(value % 97);
        pieceLength = 9 - int(carried.size());
    }
    return carried.toInt();
}

bool TaxChecks::hasIbanLength(QStringView text)
{
    return Text::trimmed(text).size() == ibanLength;
}

bool TaxChecks::isValidIban(QStringView text)
{
    // The length counts inner blanks although the remainder ignores them, so an IBAN of 27
    // characters typed in groups is refused here.
    return hasIbanLength(text) && ibanRemainder(Text::trimmed(text)) == 1;
}
