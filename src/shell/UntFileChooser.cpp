/*
 * Asks for files to open or write through the host's modal seam. Each dialog starts in the folder
 * of the user's document, else in the last folder used, else in the home folder. Each accepted
 * choice stores its folder in the settings, so later dialogs opened without a document start
 * there. Before writing, a missing extension is added, then the file is checked as replaceable,
 * and only then is the user asked about replacing an existing file.
 */
#include "shell/UntFileChooser.h"

#include "model/UntStrings.h"
#include "shell/UntDocumentController.h"
#include "shell/UntSettings.h"
#include "storage/UntErrors.h"
#include "storage/UntSafeWrite.h"
#include "storage/UntUtils.h"
#include "workspace/UntMainHost.h"
#include "workspace/UntModalSeam.h"

#include <QDir>
#include <QFileInfo>

namespace {

TFileRequest ProjectFileRequest(const QString& caption, const QString& folder) {
    // One filter, swot as the default suffix, and filter index 1, the same place where
    // ReportToWrite passes its filter.
    return {caption,
            {ProductStr(StrProjectFiles) + QStringLiteral(" (*.swot)")},
            QStringLiteral("swot"),
            1,
            folder};
}

} // namespace

TFileChooser::TFileChooser(QWidget& parent, TMainHost& host, TSettings& settings,
                           const TDocumentController& documents)
    : FParent(parent), FHost(host), FSettings(settings), FDocuments(documents) {}

QString TFileChooser::StartFolder() const {
    if (const auto path = FDocuments.DocumentPath())
        return QFileInfo(*path).absolutePath();
    return FSettings.LastFolder.isEmpty() ? QDir::homePath() : FSettings.LastFolder;
}

void TFileChooser::RememberFolder(const QString& path) {
    FSettings.LastFolder = QFileInfo(path).absolutePath();
}

std::optional<QString> TFileChooser::ProjectToOpen(int captionId) {
    const auto chosen =
        FHost.Seam().OpenFile(&FParent, ProjectFileRequest(ProductStr(captionId), StartFolder()));
    if (!chosen)
        return std::nullopt;
    RememberFolder(chosen->Path);
    return chosen->Path;
}

std::optional<QString> TFileChooser::ProjectToSave() {
    const auto chosen =
        FHost.Seam().SaveFile(&FParent, ProjectFileRequest(QString(), StartFolder()));
    if (!chosen)
        return std::nullopt;
    RememberFolder(chosen->Path);
    return chosen->Path;
}

std::optional<QString> TFileChooser::FileToOpen(const QStringList& filters) {
    const auto chosen =
        FHost.Seam().OpenFile(&FParent, {QString(), filters, QString(), 1, StartFolder()});
    if (!chosen)
        return std::nullopt;
    RememberFolder(chosen->Path);
    return chosen->Path;
}

std::optional<QString> TFileChooser::FileToWrite(const QStringList& filters,
                                                 const QStringList& extensions, int& filter,
                                                 int question) {
    const auto chosen = ReportToWrite(filters, filter);
    if (!chosen)
        return std::nullopt;
    // The index is clamped to 1..extensions.size() and handed back for the next call: with
    // extensions {pdf, html} and index 2, a name without a listed suffix gets ".html".
    filter = std::clamp(chosen->second, 1, static_cast<int>(extensions.size()));
    QString path = chosen->first;
    // Any listed extension counts, in any case, even one that is not the chosen filter's:
    // "report.PDF" stays as it is.
    if (!extensions.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive))
        path += QLatin1Char('.') + extensions[filter - 1];
    // Checked after the extension is added, since the extension decides which file would be
    // replaced.
    if (!MayWrite(path, question))
        return std::nullopt;
    return path;
}

std::optional<std::pair<QString, int>> TFileChooser::ReportToWrite(const QStringList& filters,
                                                                   int filter) {
    const auto chosen =
        FHost.Seam().SaveFile(&FParent, {QString(), filters, QString(), filter, StartFolder()});
    if (!chosen)
        return std::nullopt;
    RememberFolder(chosen->Path);
    return std::pair(chosen->Path, chosen->FilterIndex);
}

bool TFileChooser::MayWrite(const QString& path, int question) {
    // Replaceable comes first, so a file that cannot be replaced brings an error and no question;
    // a file that does not exist needs no question.
    return Replaceable(path, {}) &&
           (!QFileInfo::exists(path) ||
            // Enter keeps the file.
            FHost.Seam().Message(&FParent, QMessageBox::Question, LoadStr(question),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes);
}

bool TFileChooser::Replaceable(const QString& path, const QString& context) {
    try {
        CheckReplaceable(ReplacedFile(path));
    } catch (const EStorageError& error) {
        // Asking whether to replace a file that will not be replaced helps nobody.
        FHost.Seam().Error(&FParent, context + error.Message());
        return false;
    }
    return true;
}
