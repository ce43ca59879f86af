// The copies' zip writing and reading with libarchive, in a module of its own: the zip
// library and the compression and other libraries it brings are loaded at the first
// copy or restore, never while the program starts.
#include "backup/Zip.h"

#include <archive.h>
#include <cerrno>
#include <archive_entry.h>

namespace {

// The calls go begin(), then header() and its data() for each entry, then end(). A failed
// allocation leaves m_a null, which begin() reports as false, so nothing else may be written after
// a failed begin().
class ArchiveWriter final : public Zip::Writer
{
public:
    ArchiveWriter()
        : m_a(archive_write_new())
    {
    }
    ~ArchiveWriter() override { archive_write_free(m_a); }

    bool begin(Zip::Output &out) override
    {
        if (!m_a)
            return false;
        // The format comes first because the options below are addressed to it, and all of them
        // must be set before the archive is opened.
        archive_write_set_format_zip(m_a);
        archive_write_set_option(m_a, "zip", "compression", "deflate");
        archive_write_set_option(m_a, "zip", "compression-level", "6");
        archive_write_set_option(m_a, "zip", "hdrcharset", "UTF-8");
        archive_write_set_bytes_per_block(m_a, 1 << 16);
        // With a last block of 1 byte granularity, 70,000 bytes go out as 65,536 and then 4,464.
        archive_write_set_bytes_in_last_block(m_a, 1);
        // The address of out is kept, so it must live until end(), or until the writer is
        // destroyed if end() was not reached.
        return archive_write_open2(m_a, &out, nullptr, write, nullptr, nullptr) == ARCHIVE_OK;
    }

    bool header(const QString &name, qint64 size, time_t mtime) override
    {
        struct archive_entry *entry = archive_entry_new();
        if (!entry)
            return false;
        const QByteArray utf8 = name.toUtf8();
        archive_entry_set_pathname_utf8(entry, utf8.constData());
        archive_entry_set_size(entry, size);
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_mtime(entry, mtime, 0);
        // A libarchive warning counts as a failure too, not only an error.
        const bool ok = archive_write_header(m_a, entry) == ARCHIVE_OK;
        archive_entry_free(entry);
        return ok;
    }

    long long data(const char *bytes, qint64 length) override { return archive_write_data(m_a, bytes, size_t(length)); }

    bool end() override { return archive_write_close(m_a) == ARCHIVE_OK; }

    int errorNumber() const override { return m_a ? archive_errno(m_a) : 0; }
    QString errorText() const override
    {
        const char *text = m_a ? archive_error_string(m_a) : nullptr;
        return QString::fromUtf8(text ? text : "?");
    }

private:
    // Copies errno into the archive at once, which is where errorNumber() later finds it. A count
    // shorter than length is allowed: libarchive calls again with the rest.
    static la_ssize_t write(struct archive *a, void *client, const void *buffer, size_t length)
    {
        const long long n = static_cast<Zip::Output *>(client)->write(buffer, length);
        if (n < 0) {
            archive_set_error(a, errno, "write");
            return -1;
        }
        return la_ssize_t(n);
    }

    struct archive *m_a;
};

// name(), isFile(), isFolder() and size() read the entry last found, so they are valid only after
// next() returned Entry. The entry belongs to the archive and is not freed here.
class ArchiveReader final : public Zip::Reader
{
public:
    ArchiveReader()
        : m_a(archive_read_new())
    {
    }
    ~ArchiveReader() override { archive_read_free(m_a); }

    bool open(const QByteArray &nativePath, size_t blockBytes) override
    {
        if (!m_a)
            return false;
        archive_read_support_format_zip_seekable(m_a);
        return archive_read_open_filename(m_a, nativePath.constData(), blockBytes) == ARCHIVE_OK;
    }

    Next next() override
    {
        const int r = archive_read_next_header(m_a, &m_entry);
        if (r == ARCHIVE_EOF)
            return End;
        return r == ARCHIVE_OK ? Entry : Damaged;
    }

    QString name() const override
    {
        const char *utf8 = archive_entry_pathname_utf8(m_entry);
        return QString::fromUtf8(utf8 ? utf8 : "");
    }
    bool isFile() const override { return archive_entry_filetype(m_entry) == AE_IFREG; }
    bool isFolder() const override { return archive_entry_filetype(m_entry) == AE_IFDIR; }
    qint64 size() const override { return archive_entry_size(m_entry); }
    long long read(char *buffer, size_t length) override { return archive_read_data(m_a, buffer, length); }

private:
    struct archive *m_a;
    struct archive_entry *m_entry = nullptr;
};

} // namespace

// C linkage keeps the name unmangled, so that makeWriter can find it by its text. The caller owns
// the object.
extern "C" Q_DECL_EXPORT Zip::Writer *cucivoMakeZipWriter()
{
    return new ArchiveWriter;
}

extern "C" Q_DECL_EXPORT Zip::Reader *cucivoMakeZipReader()
{
    return new ArchiveReader;
}
