// The lists read straight from stored bytes against the same lists built from the
// decoded records: a client record and an appointment record from the input, two
// client-search filters and one appointment-search criterion typed as any text.
// The fast lines, fields and filters must give exactly what the plain rules give.
#include "FuzzSupport.h"
#include "RecordInput.h"

#include "archive/AppointmentRecord.h"
#include "archive/ClientRecord.h"
#include "archive/Trim.h"
#include "clients/ClientLists.h"
#include "appointments/AppointmentRules.h"
#include "common/ListLines.h"

namespace {
QString typedText(Fuzz::Input &in)
{
    const size_t units = std::min<size_t>(in.byte() % 12, in.size / 2);
    const QString text = Fuzz::utf16(in.data, units * 2);
    in.data += units * 2;
    in.size -= units * 2;
    return text;
}

// The two client lines built from the loaded texts, column by column.
QString plainSearchLine(const Record &c)
{
    using namespace ClientRecord;
    return LineBuilder()
        .padded(c.text(Nome), 28)
        .label(u"  Cel. ")
        .padded(c.text(Cel), 15)
        .label(u"  Taglia: ")
        .padded(c.text(Taglia), 18)
        .label(u"  Sarto: ")
        .padded(c.text(Sarto), 24)
        .label(u"  Note: ")
        .free(c.text(Note))
        .line();
}

QString plainPendingIssuesLine(const Record &c)
{
    using namespace ClientRecord;
    return LineBuilder()
        .padded(c.text(Nome), 28)
        .label(u"  Cel. ")
        .padded(c.text(Cel), 15)
        .label(u"  Sarto: ")
        .padded(c.text(Sarto), 20)
        .label(u"  ")
        .free(c.text(Questioni))
        .line();
}

// A criterion in use matches when its text, only A-Z folded to a-z on both sides,
// occurs in the field's loaded text.
bool plainMatch(const QString &field, const QString &typed)
{
    return Text::asciiLower(field).contains(Text::asciiLower(typed));
}

QString plainAppointmentLine(const Record &r)
{
    using namespace AppointmentRecord;
    return QStringLiteral("Data: ") + paddedColumn(r.text(Data), 10) + QStringLiteral("  Ora: ")
        + paddedColumn(r.text(Ora), 5) + QStringLiteral("  ") + paddedColumn(r.text(Causale), 42)
        + QStringLiteral("  Cliente: ") + paddedColumn(r.text(Contatto), 30) + QStringLiteral("  Cel. ")
        + paddedColumn(r.text(Cel), 14) + QStringLiteral("  Importo: \u20AC ") + r.text(Importo);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::Input in{data, size};
    const auto fieldA = ClientRecord::Field(in.byte() % ClientRecord::FieldCount);
    const auto fieldB = ClientRecord::Field(in.byte() % ClientRecord::FieldCount);
    const auto criterionField = AppointmentRecord::Field(in.byte() % AppointmentRecord::FieldCount);
    const QString typedA = typedText(in);
    const QString typedB = typedText(in);

    static const RecordLayout *const layouts[2] = {&ClientRecord::layout(), &AppointmentRecord::layout()};
    QByteArray records[2];
    Fuzz::fillRecords(in, records, layouts);
    const char *clientBytes = records[0].constData();
    const char *appointmentBytes = records[1].constData();
    const Record client(ClientRecord::layout(), records[0]);
    const Record appointment(AppointmentRecord::layout(), records[1]);

    for (int k = 0; k < ClientRecord::FieldCount; ++k) {
        const auto f = ClientRecord::Field(k);
        FUZZ_CHECK(ClientLists::fieldText(clientBytes, f) == client.text(f));
    }
    FUZZ_CHECK(ClientLists::searchLine(clientBytes) == plainSearchLine(client));
    FUZZ_CHECK(ClientLists::pendingIssuesLine(clientBytes) == plainPendingIssuesLine(client));
    FUZZ_CHECK(ClientLists::hasPendingIssues(clientBytes) == !client.text(ClientRecord::Questioni).isEmpty());

    ClientLists::SearchFilter filter;
    const bool usesA = filter.add(fieldA, typedA);
    const bool usesB = filter.add(fieldB, typedB);
    FUZZ_CHECK(usesA == !Text::isBlank(typedA));
    FUZZ_CHECK(usesB == !Text::isBlank(typedB));
    const bool plainClient = (!usesA || plainMatch(client.text(fieldA), typedA))
        && (!usesB || plainMatch(client.text(fieldB), typedB));
    FUZZ_CHECK(filter.accepts(clientBytes) == plainClient);

    FUZZ_CHECK(AppointmentRules::line(appointment) == plainAppointmentLine(appointment));
    const AppointmentRules::Search search({{criterionField, typedA}});
    const bool plainAppointment = Text::isBlank(typedA) || plainMatch(appointment.text(criterionField), typedA);
    FUZZ_CHECK(search.matches(appointmentBytes) == plainAppointment);
    FUZZ_CHECK(search.matches(appointment) == plainAppointment);
    return 0;
}
