/*
 * Turns a project into a report file: a text or table report is built as an OpenOffice.org 1.0 zip
 * package from template files, then either written to the target as is or converted by the office
 * suite. ExportReport checks a table's size against its format, asks BuildReportPackage for the
 * package bytes, and hands any format above 1 to ConvertPackage. ConvertPackage stages both the
 * package and the suite's output in the work folder and only then replaces the target.
 */
#include "reports/UntReportExport.h"

#include "model/UntStrings.h"
#include "reports/UntCalcExport.h"
#include "reports/UntConvert.h"
#include "reports/UntOOExport.h"
#include "reports/UntReportXml.h"
#include "storage/UntArchive.h"
#include "storage/UntErrors.h"
#include "storage/UntIO.h"
#include "storage/UntSafeWrite.h"
#include "storage/UntUtils.h"
#include "storage/UntWorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <pugixml.hpp>
#include <utility>

namespace {

// Any open failure is raised as EStorageError whose message names the path and Qt's error text.
QByteArray ReadTemplate(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EStorageError(FillTemplate(LoadStr(StrTemplateUnreadable), path, file.errorString()));
    return file.readAll();
}

pugi::xml_document LoadTemplate(const QString& path) {
    const QByteArray bytes = ReadTemplate(path);
    pugi::xml_document document;
    // A malformed template is reported with pugixml's own parse description rather than being
    // returned as an empty document.
    const pugi::xml_parse_result parsed =
        document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (!parsed)
        throw EStorageError(FillTemplate(LoadStr(StrTemplateUnreadable), path,
                                         QString::fromUtf8(parsed.description())));
    return document;
}

} // namespace

// Format 2 (.xls) allows 256 × 65,536; every other number gets 16,384 × 1,048,576. For example, a
// 300-column table is refused as .xls but fits as .ods.
TSheetSize SheetLimit(int format) {
    // Excel 97 sheets; every other format the suite writes (and its own, which
    // it reads the report in) holds what its sheets hold since 7.4.
    return format == 2 ? TSheetSize{256, 65'536} : TSheetSize{16'384, 1'048'576};
}

const TReportKindInfo& ReportInfo(TReportKind kind) {
    // The ExportFilters entries are for formats 2 to 5 in order, so they sit one place behind the
    // matching Extensions entry.
    static const TReportKindInfo text{
        QStringLiteral("exports/writer/"),
        QStringLiteral("contentwriter.xml"),
        {"sxw", "doc", "pdf", "odt", "docx"},
        {"OpenOffice.org 1.0 Writer (*.sxw)", "Microsoft Word 97/2000/XP (*.doc)",
         "Portable Document Format(*.pdf)", "OpenDocument Text (*.odt)",
         "Microsoft Word 2007-365 (*.docx)"},
        QStringLiteral("report-XXXXXX.sxw"),
        {"MS Word 97", "writer_pdf_Export", "writer8", "MS Word 2007 XML"},
        StrWordExportFailed};
    static const TReportKindInfo table{
        QStringLiteral("exports/calc/"),
        QStringLiteral("Content.xml"),
        {"sxc", "xls", "pdf", "ods", "xlsx"},
        {"OpenOffice.org 1.0 Calc (*.sxc)", "Microsoft Excel 97/2000/XP (*.xls)",
         "Portable Document Format(*.pdf)", "OpenDocument Spreadsheet (*.ods)",
         "Microsoft Excel 2007-365 (*.xlsx)"},
        QStringLiteral("report-XXXXXX.sxc"),
        {"MS Excel 97", "calc_pdf_Export", "calc8", "Calc MS Excel 2007 XML"},
        StrExcelExportFailed};
    return kind == TReportKind::Text ? text : table;
}

// indexOf gives -1 for an unknown suffix, so the +1 turns it into 0. "SXW" lowers to "sxw" at
// index 0, giving 1, and ".pdf" at index 2 gives 3.
int ReportFormatOf(TReportKind kind, const QString& path) {
    return static_cast<int>(
               ReportInfo(kind).Extensions.indexOf(QFileInfo(path).suffix().toLower())) +
           1;
}

pugi::xml_document TextContentTemplate(const QString& templateFolder) {
    const TReportKindInfo& info = ReportInfo(TReportKind::Text);
    return LoadTemplate(QDir(templateFolder).filePath(info.Folder) + info.ContentTemplate);
}

QByteArray BuildReportPackage(TReportKind kind, const TProject& project,
                              const QString& templateFolder) {
    const TReportKindInfo& info = ReportInfo(kind);
    const QString folder = QDir(templateFolder).filePath(info.Folder);
    // The text branch goes through TextPackage so a document built on TextContentTemplate
    // elsewhere is packaged the same way.
    if (kind == TReportKind::Text) {
        pugi::xml_document content = TextContentTemplate(templateFolder);
        BuildTextReport(content, project);
        return TextPackage(content, templateFolder);
    }
    pugi::xml_document content = LoadTemplate(folder + info.ContentTemplate);
    // The sheets of a large matrix go to a file, not to memory.
    TNewFile sheets(WorkFolder() + QStringLiteral("sheets-XXXXXX.xml"), StrReportUnwritable);
    WriteTableReport(sheets.File(), content, project);
    // Flushing before zipping makes a full disk surface here as a storage error instead of as a
    // truncated content.xml inside the archive.
    if (!sheets.File().flush())
        throw EStorageError(
            FillTemplate(LoadStr(StrReportUnwritable), sheets.File().errorString()));
    // content.xml is read from the sheets file by its name, while styles and manifest come from
    // the template as bytes.
    return ZipArchive(
        {{QStringLiteral("content.xml"), {}, sheets.FileName()},
         {QStringLiteral("styles.xml"), ReadTemplate(folder + QStringLiteral("styles.xml")), {}},
         {QStringLiteral("META-INF/manifest.xml"),
          ReadTemplate(folder + QStringLiteral("META-INF/manifest.xml")),
          {}}});
}

QByteArray TextPackage(const pugi::xml_document& content, const QString& templateFolder) {
    const QString folder = QDir(templateFolder).filePath(ReportInfo(TReportKind::Text).Folder);
    // format_raw writes the content without indentation whitespace.
    return ZipArchive(
        {{QStringLiteral("content.xml"), XmlBytes(content, pugi::format_raw), {}},
         {QStringLiteral("styles.xml"), ReadTemplate(folder + QStringLiteral("styles.xml")), {}},
         {QStringLiteral("META-INF/manifest.xml"),
          ReadTemplate(folder + QStringLiteral("META-INF/manifest.xml")),
          {}}});
}

void ExportReport(TReportKind kind, const TProject& project, const QString& templateFolder,
                  const QString& target, int format,
                  const std::function<void(int statusId)>& status,
                  const std::function<void()>& whileWaiting,
                  const std::function<void()>& conversionBegun) {
    // The size check runs before any package is built, so a report that is too large costs no
    // work.
    if (kind == TReportKind::Table) {
        // Beyond its format's sheets the suite cuts the report or refuses it.
        const TSheetSize limit = SheetLimit(format);
        const TSheetSize needed = TableReportSize(project);
        if (needed.Columns > limit.Columns || needed.Rows > limit.Rows)
            throw EStorageError(
                FillTemplate(LoadStr(StrTableTooLarge),
                             QStringLiteral("%1 × %2").arg(needed.Columns).arg(needed.Rows),
                             QStringLiteral("%1 × %2").arg(limit.Columns).arg(limit.Rows)));
    }
    const QByteArray package = BuildReportPackage(kind, project, templateFolder);
    // Format 1 (and anything lower) writes the package bytes directly, without the suite.
    if (format <= 1) {
        WriteFileAtomically(target, package);
        return;
    }
    const TReportKindInfo& info = ReportInfo(kind);
    // For example, format 3 picks ExportFilters[1], which is "writer_pdf_Export" for text or
    // "calc_pdf_Export" for tables.
    ConvertPackage(package, info.CopyPattern, target, info.ExportFilters[format - 2], project.Title,
                   status, whileWaiting, conversionBegun);
}

void ConvertPackage(const QByteArray& package, const QString& copyPattern, const QString& target,
                    const QString& filter, const QString& title,
                    const std::function<void(int statusId)>& status,
                    const std::function<void()>& whileWaiting,
                    const std::function<void()>& conversionBegun) {
    // The report is checked, and its folder made to take a file, before the
    // suite spends time on it.
    TFileReplacement output(target, SharedFileMode, StrReportUnwritable);
    // The copy is named from the kind's pattern, so the suite sees an .sxw or .sxc suffix.
    TNewFile copy(WorkFolder() + copyPattern, StrReportUnwritable);
    // A short write counts as a failure just like a failed flush.
    if (copy.File().write(package) != package.size() || !copy.File().flush())
        throw EStorageError(FillTemplate(LoadStr(StrReportUnwritable), copy.File().errorString()));
    // The copy is closed before conversion so the suite reads the complete file.
    copy.File().close();
    if (status)
        status(StrReportConverting);
    // The suite stores in the work folder; the report takes the bytes through
    // the writer of every output, which tells a full disk as such.
    TNewFile converted(WorkFolder() + QStringLiteral("converted-XXXXXX.") +
                           QFileInfo(output.Target()).suffix(),
                       StrReportUnwritable);
    // The output file is created only to reserve a unique name carrying the target's suffix, then
    // closed so the suite can write it.
    converted.File().close();
    ConvertDocument(copy.FileName(), converted.FileName(), filter, title, whileWaiting,
                    conversionBegun);
    // Commit is reached only after ConvertDocument returns, so a failed or stopped conversion
    // throws before the target is touched.
    output.PutFileOf(converted.FileName());
    output.Commit();
    // Earlier versions had the suite store into a visible "NAME.XXXXXX.part"
    // beside the report, which a cut conversion left behind.
    RemoveUniquelyNamed(QFileInfo(output.Target()).absoluteDir(),
                        QFileInfo(output.Target()).fileName() + QLatin1Char('.'),
                        QStringLiteral(".part"));
}
