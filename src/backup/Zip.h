#pragma once
#include <QByteArray>
#include <QString>

#include <ctime>
#include <memory>

// The zip writing and reading of the copies. It lives in a module of its own (backup/zip),
// loaded at the first copy or restore, so that the zip library and the ones it brings
// cost the start of the program nothing.
namespace Zip {

// Where a writer's bytes go: the bytes taken, or -1 with errno saying why.
class Output
{
public:
    virtual ~Output() = default;
    virtual long long write(const void *data, size_t length) = 0;
};

// One zip written front to back: deflate at level 6, names in UTF-8, blocks of 64 KiB, the
// last one not padded. A call that returns false (or a negative count) failed;
// errorNumber() (an errno, or 0) and errorText() say why.
class Writer
{
public:
    virtual ~Writer() = default;
    virtual bool begin(Output &out) = 0;
    virtual bool header(const QString &name, qint64 size, time_t mtime) = 0;
    virtual long long data(const char *bytes, qint64 length) = 0;
    virtual bool end() = 0;
    virtual int errorNumber() const = 0;
    virtual QString errorText() const = 0;
};

// A zip read by its central directory only, so one cut before it is refused.
class Reader
{
public:
    virtual ~Reader() = default;
    enum Next { Entry, End, Damaged };
    virtual bool open(const QByteArray &nativePath, size_t blockBytes) = 0;
    virtual Next next() = 0;
    virtual QString name() const = 0; // of the entry next() found
    virtual bool isFile() const = 0;
    virtual bool isFolder() const = 0;
    virtual qint64 size() const = 0;
    virtual long long read(char *buffer, size_t length) = 0; // 0 at the entry's end, < 0 damaged
};

// Null when the module cannot be loaded; `why` then says so, in Italian.
std::unique_ptr<Writer> makeWriter(QString &why);
std::unique_ptr<Reader> makeReader(QString &why);
}
