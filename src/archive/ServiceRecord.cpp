#include "archive/ServiceRecord.h"

#include "archive/Trim.h"

const RecordLayout &ServiceRecord::layout()
{
    static const RecordLayout l{{"Data", 10}, {"Ora", 5}, {"Servizi", 54}, {"Sarto", 28}, {"Importo", 15}};
    Q_ASSERT(l.size() == Size && l.fieldCount() == FieldCount);
    return l;
}

QString ServiceRecord::fileName(QStringView clientPosition)
{
    return QStringLiteral("Servizi_Cliente_") + Text::trimmed(clientPosition) + QStringLiteral(".pro");
}

QString ServiceRecord::fileName(qint64 clientPosition)
{
    return fileName(QString::number(clientPosition));
}
