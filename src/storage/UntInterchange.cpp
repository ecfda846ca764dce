/*
 * Imports a project from a JSON or CSV file, or exports one to it, choosing the format by the
 * path's suffix alone, without regard to case. An import reads the whole file under a size bound
 * and passes the bytes to the JSON or CSV reader. An export builds the bytes in memory and writes
 * them atomically. Any other suffix raises EStorageError before the file is touched.
 */
#include "storage/UntInterchange.h"

#include "model/UntStrings.h"
#include "storage/UntCsv.h"
#include "storage/UntErrors.h"
#include "storage/UntIO.h"
#include "storage/UntJson.h"
#include "storage/UntSafeWrite.h"
#include "storage/UntUtils.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Twice what a project document may hold: JSON escapes more than XML does.
constexpr qint64 MaxDataFileSize = 2 * MaxContentSize;

// Import and export both go through this, so both refuse an unknown suffix with the same message.
TInterchangeFormat CheckedFormatOf(const QString& path) {
    const TInterchangeFormat format = InterchangeFormatOf(path);
    if (format == TInterchangeFormat::None)
        throw EStorageError(LoadStr(StrInterchangeExtension));
    return format;
}

QByteArray ReadDataFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EStorageError(FillTemplate(LoadStr(StrCannotOpen), file.errorString()));
    // Read one byte beyond the bound: a pipe tells its size no other way.
    QByteArray bytes = file.read(MaxDataFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        throw EStorageError(FillTemplate(LoadStr(StrCannotOpen), file.errorString()));
    // The message gives the bound in MiB: 2 × 64 MiB is 128 MiB, and MaxDataFileSize >> 20 gives
    // 128.
    if (bytes.size() > MaxDataFileSize)
        throw EStorageError(
            FillTemplate(LoadStr(StrFileTooLarge), QString::number(MaxDataFileSize >> 20)));
    return bytes;
}

} // namespace

TInterchangeFormat InterchangeFormatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("json"), Qt::CaseInsensitive) == 0)
        return TInterchangeFormat::Json;
    if (suffix.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        return TInterchangeFormat::Csv;
    return TInterchangeFormat::None;
}

std::unique_ptr<TProject> ImportProject(const QString& path, QStringList* remarks) {
    const TInterchangeFormat format = CheckedFormatOf(path);
    const QByteArray bytes = ReadDataFile(path);
    // CheckedFormatOf leaves only Json or Csv, so anything other than Json is read as CSV, and
    // only the JSON reader gets the remarks list.
    return format == TInterchangeFormat::Json ? ReadProjectJson(bytes, remarks)
                                              : ReadProjectCsv(bytes);
}

void ExportProject(const TProject& project, const QString& path) {
    const TInterchangeFormat format = CheckedFormatOf(path);
    // Nothing is written when building the bytes raises, since they are complete before the write
    // starts.
    WriteFileAtomically(path, format == TInterchangeFormat::Json ? ProjectJson(project)
                                                                 : FactorsCsv(project));
}
