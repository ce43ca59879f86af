// Apart from the file engine, so the engines in modules of their own carry it too.
#include "archive/ArchiveFile.h"

ArchiveError::ArchiveError(Kind kind, const QString &detail)
    : std::runtime_error(detail.toStdString())
    , m_kind(kind)
{
}
