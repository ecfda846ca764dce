#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// An entry of an archive: its name, and its bytes, or the file that holds
// them when File is set.
struct TArchiveEntry {
    QString Name;
    QByteArray Bytes;
    QString File;
};

// A ZIP archive of the entries, in their order, each compressed with Deflate
// at normal strength or stored when that would not make it smaller; an
// entry named mimetype, an OpenDocument's type, is always stored. A file
// is read as the archive is made, and always deflated. Entries carry one
// fixed time, so that the same entries always make the same archive.
QByteArray ZipArchive(const std::vector<TArchiveEntry>& entries);

// The entry of the ZIP archive at the path, or of the archive held in memory,
// read to at most limit bytes; a larger entry is refused.
QByteArray ExtractEntry(const QString& archivePath, const char* entryName, qint64 limit);
QByteArray ExtractEntryFromMemory(const QByteArray& archive, const char* entryName, qint64 limit);
