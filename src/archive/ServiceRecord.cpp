#include "archive/ServiceRecord.h"

#include "archive/ArchiveFile.h"

const RecordLayout &ServiceRecord::layout()
{
    static const RecordLayout l{{"Data", 10}, {"Ora", 5}, {"Servizi", 54}, {"Sarto", 28}, {"Importo", 15}};
    Q_ASSERT(l.size() == Size && l.fieldCount() == FieldCount);
    return l;
}

QString ServiceRecord::fileName(qint64 clientPosition)
{
    // Built from the number alone, so no text can ever name a file elsewhere.
    if (clientPosition < 1)
        throw ArchiveError(ArchiveError::Open, QStringLiteral("no client position %1").arg(clientPosition));
    return QStringLiteral("Servizi_Cliente_") + QString::number(clientPosition) + QStringLiteral(".pro");
}
