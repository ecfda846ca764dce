/*
 * Reads and writes TSettings in merovan.ini of the user's generic configuration folder through
 * TIniFile. Read keeps the default for a value that is missing, not a number or out of range.
 * Write sets every field, the recent list as File1 to File8, and saves the file once at the end.
 */
#include "shell/UntSettings.h"

#include "reports/UntReportExport.h"
#include "storage/UntIniFile.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString SettingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/merovan.ini");
}

// Section names used by more than one key.
const QString Configuration = QStringLiteral("Configuration");
const QString RecentSection = QStringLiteral("RecentProjects");
const QString Window = QStringLiteral("Window");

} // namespace

TSettings TSettings::Read() {
    const TIniFile file(SettingsPath());
    TSettings settings;
    settings.ExampleFile = file.ReadString(Configuration, QStringLiteral("ExampleFile"));
    bool isNumber = false;
    const int format =
        file.ReadString(Configuration, QStringLiteral("DefaultOfficeFormat"), QStringLiteral("1"))
            .toInt(&isNumber);
    // The format is a 1-based index into the extensions of text reports; with three extensions,
    // "4", "0" or "x" leave the default 1.
    if (isNumber && format >= 1 && format <= ReportInfo(TReportKind::Text).Extensions.size())
        settings.ReportFormat = format;
    settings.Recent1 = file.ReadString(QStringLiteral("Recent"), QStringLiteral("Recent1"));
    // Empty slots are skipped, so with File2 empty, File3 becomes the second recent project.
    for (int number = 1; number <= MaxRecentProjects; ++number) {
        const QString path = file.ReadString(RecentSection, QStringLiteral("File%1").arg(number));
        if (!path.isEmpty())
            settings.RecentProjects << path;
    }
    settings.LastFolder = file.ReadString(QStringLiteral("Folders"), QStringLiteral("Last"));
    settings.CaptionLanguage =
        file.ReadString(QStringLiteral("Reports"), QStringLiteral("Language"));
    // The geometry is kept as base64 text, since the file holds strings.
    settings.Geometry =
        QByteArray::fromBase64(file.ReadString(Window, QStringLiteral("Geometry")).toLatin1());
    const double ratio = file.ReadString(Window, QStringLiteral("SplitRatio")).toDouble(&isNumber);
    // A ratio that is not a number or lies outside 0.1 to 0.9 keeps the default 0.66.
    if (isNumber && ratio >= 0.1 && ratio <= 0.9)
        settings.SplitRatio = ratio;
    return settings;
}

void TSettings::Write() const {
    TIniFile file(SettingsPath());
    file.WriteString(Configuration, QStringLiteral("ExampleFile"), ExampleFile);
    file.WriteString(Configuration, QStringLiteral("DefaultOfficeFormat"),
                     QString::number(ReportFormat));
    file.WriteString(QStringLiteral("Recent"), QStringLiteral("Recent1"), Recent1);
    // Every slot is written; value() gives an empty string past the end of the list, which clears
    // slots left over from a longer list.
    for (int number = 1; number <= MaxRecentProjects; ++number)
        file.WriteString(RecentSection, QStringLiteral("File%1").arg(number),
                         RecentProjects.value(number - 1));
    file.WriteString(QStringLiteral("Folders"), QStringLiteral("Last"), LastFolder);
    file.WriteString(QStringLiteral("Reports"), QStringLiteral("Language"), CaptionLanguage);
    file.WriteString(Window, QStringLiteral("Geometry"), QString::fromLatin1(Geometry.toBase64()));
    file.WriteString(Window, QStringLiteral("SplitRatio"), QString::number(SplitRatio));
    file.Save();
}

void TSettings::RememberProject(const QString& path) {
    LastFolder = QFileInfo(path).absolutePath();
    // A path already listed moves to the front rather than appearing twice; entries beyond
    // MaxRecentProjects drop off the end, oldest first.
    RecentProjects.removeAll(path);
    RecentProjects.prepend(path);
    while (RecentProjects.size() > MaxRecentProjects)
        RecentProjects.removeLast();
}
