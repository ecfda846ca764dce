/*
 * Tests the report package and its export: BuildReportPackage zips content, styles and manifest
 * taken from a given template folder, ExportReport stores that package directly for format 1 and
 * runs a converter for format 3, and TNewFile puts a converted file in place of the report. The
 * zip structure is checked by running python3's zipfile over it, and single entries are read back
 * with ExtractEntryFromMemory. Refused or failed exports must leave no file beside the target, and
 * the work folder only ".running" and ".writes". One test points MEROVAN_CONVERT at a missing
 * program and restores it through a scope guard.
 */
#include "ProjectBuilder.h"
#include "reports/UntConvert.h"
#include "reports/UntReportExport.h"
#include "storage/UntArchive.h"
#include "storage/UntErrors.h"
#include "storage/UntProgramFolder.h"
#include "storage/UntSafeWrite.h"
#include "storage/UntWorkFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A file that cannot be opened gives an empty array, so a missing template compares equal only to
// empty content.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The entry names of an archive, in their order, as Python's zipfile sees them.
QStringList EntryNames(const QByteArray& archive) {
    QTemporaryDir folder;
    QFile file(folder.filePath("package.zip"));
    // The archive goes to a temporary file because the python script reads it by path.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(archive);
    file.close();
    QProcess python;
    // If testzip() reports a damaged entry, the assert ends the script with nothing on standard
    // output, so the name comparison fails.
    python.start("python3", {"-c",
                             "import sys, zipfile\n"
                             "z = zipfile.ZipFile(sys.argv[1])\n"
                             "assert z.testzip() is None\n"
                             "print('\\n'.join(i.filename for i in z.infolist()))\n",
                             file.fileName()});
    EXPECT_TRUE(python.waitForFinished(10000));
    // trimmed() drops print's final newline so split adds no empty last name; empty output gives a
    // list holding one empty string.
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed().split('\n');
}

} // namespace

// For each kind, entries must come in this order, styles and manifest must match the kind's
// template files byte for byte, and content must hold the kind's own element: a heading for text,
// a table for tables.
TEST(ReportPackage, HoldsContentStylesAndManifestInOrder) {
    const auto project =
        MakeProject({{"S", stStrength, 3}, {"O", stOpportunity, 2}}, {{"G", {{0, 1}}}});
    for (const TReportKind kind : {TReportKind::Text, TReportKind::Table}) {
        const TReportKindInfo& info = ReportInfo(kind);
        const QByteArray package = BuildReportPackage(kind, *project, ProgramFolder());
        EXPECT_EQ(EntryNames(package),
                  (QStringList{"content.xml", "styles.xml", "META-INF/manifest.xml"}));
        const QString folder = ProgramFolder() + info.Folder;
        EXPECT_EQ(ExtractEntryFromMemory(package, "styles.xml", 1 << 24),
                  ReadAll(folder + "styles.xml"))
            << "styles byte for byte";
        EXPECT_EQ(ExtractEntryFromMemory(package, "META-INF/manifest.xml", 1 << 20),
                  ReadAll(folder + "META-INF/manifest.xml"))
            << "the manifest byte for byte";
        const QByteArray content = ExtractEntryFromMemory(package, "content.xml", 1 << 24);
        EXPECT_TRUE(content.contains(kind == TReportKind::Text ? "<text:h" : "<table:table "));
    }
}

// The templates come from the folder the caller names, not from the program's.
TEST(ReportPackage, TemplatesComeFromTheGivenFolder) {
    const auto project = MakeProject({{"S", stStrength, 3}});
    QTemporaryDir other;
    for (const TReportKind kind : {TReportKind::Text, TReportKind::Table}) {
        const TReportKindInfo& info = ReportInfo(kind);
        SCOPED_TRACE(info.Folder.toStdString());
        // The empty temporary folder is tried first; then only the content template and the
        // manifest are copied into it and styles.xml is written by hand, so the styles entry shows
        // which folder was read.
        EXPECT_THROW(BuildReportPackage(kind, *project, other.path()), EStorageError)
            << "an empty folder has no templates";

        const QString source = ProgramFolder() + info.Folder;
        const QString copy = other.filePath(info.Folder);
        ASSERT_TRUE(QDir().mkpath(copy + "META-INF"));
        for (const QString& name : {info.ContentTemplate, QString("META-INF/manifest.xml")})
            ASSERT_TRUE(QFile::copy(source + name, copy + name)) << name.toStdString();
        QFile styles(copy + "styles.xml");
        ASSERT_TRUE(styles.open(QIODevice::WriteOnly));
        styles.write("<styles of our own/>");
        styles.close();
        EXPECT_EQ(ExtractEntryFromMemory(BuildReportPackage(kind, *project, other.path()),
                                         "styles.xml", 1 << 20),
                  "<styles of our own/>");
    }
}

TEST(ReportPackage, FormatsFollowTheExtension) {
    struct Case {
        TReportKind kind;
        const char* path;
        int format;
    };
    // Formats are 1-based and matched without regard to case ("a.DOC" gives 2); 0 means the
    // extension is not one of the kind's, as ".sxc" for a text report or a name without extension.
    const Case cases[] = {
        {TReportKind::Text, "a.sxw", 1},  {TReportKind::Text, "a.DOC", 2},
        {TReportKind::Text, "a.pdf", 3},  {TReportKind::Text, "a.sxc", 0},
        {TReportKind::Table, "a.sxc", 1}, {TReportKind::Table, "a.xls", 2},
        {TReportKind::Table, "a.pdf", 3}, {TReportKind::Table, "a", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportFormatOf(c.kind, c.path), c.format) << c.path;
}

TEST(ReportPackage, FormatOneWritesThePackage) {
    QTemporaryDir folder;
    const auto project = MakeProject({{"S", stStrength, 3}});
    // Format 1 stores the package itself, checked by its three entries; a target inside the
    // missing folder "none" throws EStorageError.
    ExportReport(TReportKind::Text, *project, ProgramFolder(), folder.filePath("r.sxw"), 1);
    EXPECT_EQ(EntryNames(ReadAll(folder.filePath("r.sxw"))).size(), 3);
    EXPECT_THROW(ExportReport(TReportKind::Text, *project, ProgramFolder(),
                              folder.filePath("none/r.sxw"), 1),
                 EStorageError);
}

// A matrix wider than a format's sheets is refused before anything is
// written or converted, with the sizes in the message.
TEST(ReportPackage, TablesBeyondTheFormatsSheetsAreRefused) {
    // Builds one strength and appends count opportunities, each moved out of a fresh one-item
    // project.
    const auto withOpportunities = [](int count) {
        auto project = MakeProject({{"S", stStrength, 3}});
        for (int i = 0; i < count; ++i)
            project->Items.push_back(std::move(MakeProject({{"O", stOpportunity, 2}})->Items[0]));
        return project;
    };
    struct Case {
        int opportunities;
        int format;
        const char* refusal; // empty: written
    };
    // Excel 97 sheets hold 256 columns; the suite's own sheets, and those of
    // every other format it writes, 16,384 since its release 7.4.
    const Case cases[] = {
        {300, 2,
         "sheets would need 302 × 3 columns and rows, where the format allows at most "
         "256 × 65536."},
        {1100, 1, ""},
        {16382, 1, ""},
        {16383, 1,
         "sheets would need 16385 × 3 columns and rows, where the format allows at most "
         "16384 × 1048576."},
        {16383, 3, "16384 × 1048576."},
        {16383, 4, "16384 × 1048576."},
        {16383, 5, "16384 × 1048576."},
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        const QString target =
            folder.filePath(QString("matrix%1.%2")
                                .arg(c.opportunities)
                                .arg(ReportInfo(TReportKind::Table).Extensions[c.format - 1]));
        try {
            ExportReport(TReportKind::Table, *withOpportunities(c.opportunities), ProgramFolder(),
                         target, c.format);
            EXPECT_STREQ(c.refusal, "") << c.opportunities;
            EXPECT_TRUE(QFile::exists(target));
        } catch (const EMerovanError& error) {
            // A refusal must be one the case expects (non-empty) and end with its text, and the
            // target must not exist afterwards.
            EXPECT_TRUE(*c.refusal && error.Message().endsWith(QString::fromUtf8(c.refusal)))
                << c.opportunities << ": " << error.what();
            EXPECT_FALSE(QFile::exists(target));
        }
    }
}

// The step that puts a converted report in place: whatever file the suite
// stored under the reserved name, the report gets the bits of the file it
// replaces, or those the reserved name was made with; a name the suite left
// empty fails with the reason, and nothing stays.
TEST(ReportPackage, AConvertedReportGetsTheBitsOfTheFileItReplaces) {
    QTemporaryDir folder;
    const QString target = folder.filePath("report.pdf");
    // Keeps the permission bits with setuid, setgid and sticky (07777); 0 when stat fails.
    const auto bits = [](const QString& path) {
        struct stat status {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777
                                                                         : 0u;
    };
    // With no report yet, the result keeps the bits the reserved file was created with; with an
    // existing report at 0604, it keeps 0604 even though the file stored in its place has 0600.
    for (const mode_t existing : {0u, 0604u}) {
        SCOPED_TRACE(existing);
        if (existing != 0) {
            ASSERT_TRUE(QFile(target).open(QIODevice::WriteOnly));
            ::chmod(QFile::encodeName(target).constData(), existing);
        }
        // The reserved file is closed, deleted and replaced by a separate file set to 0600, as
        // when the suite stores its own output under the reserved name.
        TNewFile converted(PiecePattern(target), StrReportUnwritable);
        const mode_t fresh = bits(converted.FileName());
        converted.File().close();
        QFile suite(folder.filePath("suite"));
        ASSERT_TRUE(suite.open(QIODevice::WriteOnly));
        suite.write("converted");
        suite.close();
        ::chmod(QFile::encodeName(suite.fileName()).constData(), 0600);
        ASSERT_TRUE(QFile::remove(converted.FileName()));
        ASSERT_TRUE(QFile::rename(suite.fileName(), converted.FileName()));
        converted.Replace(target);
        EXPECT_EQ(bits(target), existing != 0 ? existing : fresh);
        EXPECT_EQ(ReadAll(target), "converted");
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"report.pdf"});
    }
    {
        // Deleting the reserved file before Replace stands for a suite that stored nothing;
        // Replace must throw with the system's reason after the message.
        TNewFile converted(PiecePattern(target), StrReportUnwritable);
        ASSERT_TRUE(QFile::remove(converted.FileName()));
        try {
            converted.Replace(target);
            ADD_FAILURE() << "replaced";
        } catch (const EStorageError& error) {
            EXPECT_EQ(error.Message(), "The report cannot be written: No such file or directory");
        }
    }
    // The failed Replace leaves the earlier content and no file of its own.
    EXPECT_EQ(ReadAll(target), "converted");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"report.pdf"});
}

// A conversion that fails leaves neither the copy handed to the suite nor
// the name reserved beside the report; the work folder keeps only the note of
// the writes begun.
TEST(ReportPackage, AFailedConversionLeavesNoFileBehind) {
    QTemporaryDir folder;
    // isNull tells an unset variable from an empty one, so the guard unsets it only when it was
    // unset before.
    const QByteArray converter = qgetenv("MEROVAN_CONVERT");
    // Naming a program that does not exist makes every conversion fail.
    qputenv("MEROVAN_CONVERT", QFile::encodeName(folder.filePath("missing-converter")));
    const auto restore = qScopeGuard([&converter] {
        if (converter.isNull())
            qunsetenv("MEROVAN_CONVERT");
        else
            qputenv("MEROVAN_CONVERT", converter);
    });
    const QStringList working{".running", ".writes"};
    // Both kinds must throw EConversionError and leave the target folder empty.
    for (const TReportKind kind : {TReportKind::Text, TReportKind::Table}) {
        EXPECT_THROW(ExportReport(kind, *MakeProject({{"S", stStrength, 3}}), ProgramFolder(),
                                  folder.filePath("report.pdf"), 3),
                     EConversionError);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
        EXPECT_EQ(QDir(WorkFolder()).entryList(QDir::Files | QDir::Hidden), working);
    }
}
