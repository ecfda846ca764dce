/*
 * Builds ZIP archives in memory with libzip and reads single entries back from a file or from
 * memory. ZipArchive adds each entry from bytes or a file, gives it a fixed time, and chooses
 * whether to store or deflate it. It then closes the archive into a kept buffer source and copies
 * that buffer out. The extract functions wrap their input in a source, open it read-only in
 * ExtractFromSource, and let ReadEntry read the named entry in chunks, counting bytes against a
 * limit. Each libzip failure becomes an EStorageError whose localized text depends on the kind of
 * failure.
 */
#include "storage/UntArchive.h"

#include "model/UntStrings.h"
#include "storage/UntErrors.h"
#include "storage/UntSafeWrite.h"
#include "storage/UntUtils.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <zip.h>

namespace {

// Deflate's normal strength.
constexpr zip_uint32_t NormalCompression = 6;
// The time every entry carries: 1 January 1980 at noon, early in what the
// ZIP format can hold in any time zone.
constexpr time_t EntryTime = 315'576'000;

// Whether Deflate at normal strength makes the data smaller. qCompress wraps
// the deflated stream in a length, a zlib header and a checksum.
bool DeflateShrinks(const QByteArray& data) {
    // Length prefix 4 bytes, zlib header 2, checksum 4. For example, 100 bytes whose qCompress
    // result is 95 bytes deflate to 85, fewer than 100, so they are deflated.
    constexpr qsizetype Wrapping = 4 + 2 + 4;
    return !data.isEmpty() &&
           qCompress(data, static_cast<int>(NormalCompression)).size() - Wrapping < data.size();
}

bool IsMimetype(const TArchiveEntry& entry) {
    // Only an in-memory entry counts; a mimetype entry read from a file is deflated like any file.
    return entry.Name == QLatin1String("mimetype") && entry.File.isEmpty();
}

struct TZipCloser {
    // zip_discard frees an archive without writing it, so an archive dropped by an exception
    // writes nothing.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct TFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
struct TSourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

QString ErrorText(zip_error_t* error) {
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

// A file that is not ZIP has its own message; missing, unopenable, unreadable or out-of-memory
// failures read as cannot open; anything else reads as a damaged archive.
EStorageError OpenError(zip_error_t* error) {
    const int code = zip_error_code_zip(error);
    if (code == ZIP_ER_NOZIP)
        return EStorageError(ProductStr(StrNotZip));
    if (code == ZIP_ER_NOENT || code == ZIP_ER_OPEN || code == ZIP_ER_READ || code == ZIP_ER_SEEK ||
        code == ZIP_ER_MEMORY)
        return EStorageError(FillTemplate(LoadStr(StrCannotOpen), ErrorText(error)));
    return EStorageError(FillTemplate(LoadStr(StrArchiveDamaged), ErrorText(error)));
}

QByteArray ReadEntry(zip_t* archive, const char* entryName, qint64 limit) {
    const zip_int64_t index = zip_name_locate(archive, entryName, 0);
    if (index < 0)
        throw EStorageError(ProductStr(StrNoContent));
    const std::unique_ptr<zip_file_t, TFileCloser> file(
        zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
    if (!file)
        throw EStorageError(
            FillTemplate(LoadStr(StrArchiveDamaged), ErrorText(zip_get_error(archive))));
    // The sizes an archive declares may lie: read and count.
    QByteArray data;
    char buffer[64 * 1024];
    for (;;) {
        // Reads in 64 KiB chunks until zip_fread returns 0 at the end of the entry.
        const zip_int64_t read = zip_fread(file.get(), buffer, sizeof buffer);
        if (read < 0)
            throw EStorageError(FillTemplate(LoadStr(StrArchiveDamaged),
                                             ErrorText(zip_file_get_error(file.get()))));
        if (read == 0)
            return data;
        // Checked before appending, so the data never exceeds the limit; the message gives the
        // limit in whole MiB, 10 for a limit of 10 MiB.
        if (data.size() + read > limit)
            throw EStorageError(
                FillTemplate(LoadStr(StrContentTooLarge), QString::number(limit / (1024 * 1024))));
        data.append(buffer, static_cast<qsizetype>(read));
    }
}

QByteArray ExtractFromSource(zip_source_t* source, const char* entryName, qint64 limit) {
    zip_error_t error;
    zip_error_init(&error);
    const std::unique_ptr<zip_t, TZipCloser> archive(
        zip_open_from_source(source, ZIP_RDONLY, &error));
    // A failed open leaves the source to the caller, so it is freed here; after a successful open
    // the archive owns it and frees it with the archive.
    if (!archive) {
        zip_source_free(source);
        const EStorageError failure = OpenError(&error);
        zip_error_fini(&error);
        throw failure;
    }
    zip_error_fini(&error);
    return ReadEntry(archive.get(), entryName, limit);
}

} // namespace

QByteArray ZipArchive(const std::vector<TArchiveEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    // An empty growable buffer that receives the written archive.
    const std::unique_ptr<zip_source_t, TSourceFree> buffer(
        zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer)
        throw EStorageError(FillTemplate(LoadStr(StrCannotWrite), ErrorText(&error)));
    // The extra reference keeps the buffer alive after zip_close lets go of it, so its bytes can
    // be read back; the unique_ptr drops the last reference.
    zip_source_keep(buffer.get());
    std::unique_ptr<zip_t, TZipCloser> archive(
        zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
    if (!archive) {
        // The failed open did not take its reference, so the one added by zip_source_keep is
        // dropped here, leaving the unique_ptr's.
        zip_source_free(buffer.get());
        throw EStorageError(FillTemplate(LoadStr(StrCannotWrite), ErrorText(&error)));
    }
    const auto fail = [&archive] {
        return EStorageError(
            FillTemplate(LoadStr(StrCannotWrite), ErrorText(zip_get_error(archive.get()))));
    };
    for (const TArchiveEntry& entry : entries) {
        const bool fromFile = !entry.File.isEmpty();
        // zip_source_buffer reads the entry's bytes in place with no copy, so the entries must
        // stay alive until zip_close below.
        zip_source_t* source =
            fromFile
                ? zip_source_file(archive.get(), QFile::encodeName(entry.File).constData(), 0, -1)
                : zip_source_buffer(archive.get(), entry.Bytes.constData(),
                                    static_cast<zip_uint64_t>(entry.Bytes.size()), 0);
        if (!source)
            throw fail();
        const zip_int64_t index =
            zip_file_add(archive.get(), entry.Name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A source whose add failed still belongs to the caller.
            zip_source_free(source);
            throw fail();
        }
        // The same entries always make the same bytes: no time of the day.
        if (zip_file_set_mtime(archive.get(), static_cast<zip_uint64_t>(index), EntryTime, 0) < 0)
            throw fail();
        // An OpenDocument's mimetype is stored as it is, for the readers
        // that find the type at a fixed place in the file.
        const bool deflate = !IsMimetype(entry) && (fromFile || DeflateShrinks(entry.Bytes));
        if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index),
                                     deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                     NormalCompression) < 0)
            throw fail();
    }
    // zip_close writes the whole archive into the buffer; this is when file entries are actually
    // read and compressed.
    if (zip_close(archive.get()) < 0)
        throw fail();
    // A successful zip_close has already freed the archive, so release keeps zip_discard from
    // running on it.
    archive.release();

    zip_stat_t stat;
    // The buffer is reopened to read back what was written; its stat gives the size to allocate.
    if (zip_source_stat(buffer.get(), &stat) < 0 || zip_source_open(buffer.get()) < 0)
        throw EStorageError(
            FillTemplate(LoadStr(StrCannotWrite), ErrorText(zip_source_error(buffer.get()))));
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(buffer.get(), bytes.data(), stat.size);
    zip_source_close(buffer.get());
    // A short read counts as a failure of the write.
    if (read != static_cast<zip_int64_t>(stat.size))
        throw EStorageError(
            FillTemplate(LoadStr(StrCannotWrite), ErrorText(zip_source_error(buffer.get()))));
    return bytes;
}

QByteArray ExtractEntry(const QString& archivePath, const char* entryName, qint64 limit) {
    QString reason;
    const int handle = OpenOrdinaryFile(archivePath, &reason);
    // A negative handle means the file could not be opened, with the reason filled in.
    if (handle < 0)
        throw EStorageError(FillTemplate(LoadStr(StrCannotOpen), reason));
    // A stdio stream is what zip_source_filep_create takes; if fdopen fails, no stream owns the
    // descriptor, so it is closed here.
    FILE* file = ::fdopen(handle, "rb");
    if (!file) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        ::close(handle);
        throw EStorageError(FillTemplate(LoadStr(StrCannotOpen), reason));
    }
    zip_error_t error;
    zip_error_init(&error);
    // The source closes the file when it is freed.
    zip_source_t* source = zip_source_filep_create(file, 0, -1, &error);
    if (!source) {
        const QString text = ErrorText(&error);
        zip_error_fini(&error);
        // No source took the stream, so it is closed here.
        std::fclose(file);
        throw EStorageError(FillTemplate(LoadStr(StrCannotOpen), text));
    }
    zip_error_fini(&error);
    return ExtractFromSource(source, entryName, limit);
}

QByteArray ExtractEntryFromMemory(const QByteArray& archive, const char* entryName, qint64 limit) {
    zip_error_t error;
    zip_error_init(&error);
    // The source reads the caller's bytes in place, which stay valid for the whole call.
    zip_source_t* source = zip_source_buffer_create(
        archive.constData(), static_cast<zip_uint64_t>(archive.size()), 0, &error);
    zip_error_fini(&error);
    if (!source)
        throw EStorageError(FillTemplate(LoadStr(StrCannotOpen), QString()));
    return ExtractFromSource(source, entryName, limit);
}
