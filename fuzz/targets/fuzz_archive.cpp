// An archive made of arbitrary bytes, in each of the three layouts: count, walk,
// read every record directly, decode every field. Nothing may crash, and what the
// walk and the direct reads give must agree.
#include "FuzzSupport.h"

#include "archive/AppointmentRecord.h"
#include "archive/ArchiveFile.h"
#include "archive/ClientRecord.h"
#include "archive/ServiceRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const RecordLayout *const layouts[] = {&ClientRecord::layout(), &AppointmentRecord::layout(),
                                                  &ServiceRecord::layout()};
    const RecordLayout &layout = *layouts[data[0] % 3];
    Fuzz::folder();
    Fuzz::writeFile(QStringLiteral("f.pro"), reinterpret_cast<const char *>(data + 1), size - 1);

    ArchiveFile file(QStringLiteral("f.pro"), layout.size());
    const qint64 count = file.count();
    FUZZ_CHECK(count == qint64(size - 1) / layout.size());
    QByteArray bytes;
    qint64 walked = 0;
    while (file.readNext(bytes)) {
        FUZZ_CHECK(bytes == file.read(walked));
        const Record record(layout, bytes);
        // One blank record takes every field in turn: fields never overlap.
        Record copy(layout);
        for (int k = 0; k < layout.fieldCount(); ++k) {
            const QString text = record.text(k);
            FUZZ_CHECK(text.size() <= layout.field(k).capacity);
            // Stored again, a loaded text reads back the same (it is already trimmed
            // and every character it holds has its own byte).
            copy.setText(k, text);
            FUZZ_CHECK(copy.text(k) == text);
        }
        ++walked;
    }
    FUZZ_CHECK(walked == count);
    bool refused = false;
    try {
        file.read(count);
    } catch (const ArchiveError &) {
        refused = true;
    }
    FUZZ_CHECK(refused);
    file.close();
    return 0;
}
