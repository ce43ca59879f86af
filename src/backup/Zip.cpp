/*
 * Looks up each factory by its exported name in the cucivo_zip module and takes ownership of the
 * object it makes; when the lookup fails the result is null.
 */
#include "backup/Zip.h"

#include "archive/Modules.h"

namespace Zip {

std::unique_ptr<Writer> makeWriter(QString &why)
{
    using Make = Writer *(*)();
    const auto make = reinterpret_cast<Make>(Modules::function("cucivo_zip", "cucivoMakeZipWriter", &why));
    return std::unique_ptr<Writer>(make ? make() : nullptr);
}

std::unique_ptr<Reader> makeReader(QString &why)
{
    using Make = Reader *(*)();
    const auto make = reinterpret_cast<Make>(Modules::function("cucivo_zip", "cucivoMakeZipReader", &why));
    return std::unique_ptr<Reader>(make ? make() : nullptr);
}

}
