/*
 * Keeps the user's document, the example, and the user's document set aside while the example
 * shows, in three unique_ptrs; ownership moves among them, and FExampleShown tells UserDocument
 * and Example which pointer to use. Each way a document arrives reads its project, sets FBase as
 * the common version for merges, calls FollowFile to lock and watch the file, and ends in
 * SetUserDocument. FIdentity is the file's identity as read or written here, and FSeen is the last
 * identity observed; LookAtFile compares the two so that each outside change is told once. FReport
 * holds the one report job allowed at a time.
 */
#include "shell/UntDocumentController.h"

#include "history/UntProjectChanges.h"
#include "model/UntStrings.h"
#include "reports/UntReportJob.h"
#include "storage/UntErrors.h"
#include "storage/UntIO.h"
#include "storage/UntInterchange.h"
#include "storage/UntLockFile.h"
#include "storage/UntProgramFolder.h"
#include "storage/UntRecovery.h"
#include "storage/UntUtils.h"

#include <QFileInfo>

TDocumentController::TDocumentController(QObject* parent) : QObject(parent) {
    // The folder too: a file renamed over the one watched, or made again,
    // is seen there.
    connect(&FWatcher, &QFileSystemWatcher::fileChanged, this, &TDocumentController::LookAtFile);
    connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this,
            &TDocumentController::LookAtFile);
}

TDocumentController::~TDocumentController() = default;

std::optional<QString> TDocumentController::DocumentPath() const {
    const TDocument* document = UserDocument();
    return document ? document->Path() : std::nullopt;
}

void TDocumentController::SetUserDocument(std::unique_ptr<TDocument> document) {
    // The example waits aside again: the new document is shown.
    if (FExampleShown) {
        FExample = std::move(FCurrent);
        FStashed.reset();
        FExampleShown = false;
        emit ExampleChanged();
    }
    FCurrent = std::move(document);
    // Recover sets this again after this call returns.
    FRecoveredMade.reset();
    // Only OpenCopy sets FCopyOf, after its FollowFile call has reset it, so only a copy passes
    // its source file to the keeper here.
    FRecovery.Follow(FCurrent.get(), FCopyOf);
    emit CurrentChanged();
    emit PathChanged();
}

void TDocumentController::New() {
    auto document = std::make_unique<TDocument>(ReadProject(ReferenceTemplate()));
    // FBase is a separate copy, so edits to the document do not move the common version of later
    // merges.
    FBase = CopyProject(document->Project());
    document->SetPath(std::nullopt);
    FollowFile(std::nullopt, std::nullopt);
    SetUserDocument(std::move(document));
}

void TDocumentController::Open(const QString& path) {
    // Known before reading: a change made while it is read shows at the save.
    const std::optional<TFileIdentity> identity = TFileIdentity::Of(path);
    // Nothing has changed before this read, so a read that throws leaves the documents, FBase and
    // the followed file as they were.
    auto document = std::make_unique<TDocument>(ReadProject(path));
    FBase = CopyProject(document->Project());
    document->SetPath(path);
    FollowFile(path, identity);
    SetUserDocument(std::move(document));
}

void TDocumentController::OpenUnsaved(std::unique_ptr<TProject> project,
                                      const std::optional<QString>& origin) {
    // Recovered work was made from its file: the file is the common version
    // of the work and of what others saved there since.
    std::unique_ptr<TProject> base;
    if (origin && QFileInfo::exists(*origin)) {
        try {
            base = ReadProject(*origin);
        } catch (const EStorageError&) {
            // An origin that exists but cannot be read gives an empty base, so a merge counts
            // everything as added on both sides and the recovery goes on.
            base = std::make_unique<TProject>();
        }
    }
    // With no origin, or one no longer on disk, the work itself is the base.
    FBase = base ? std::move(base) : CopyProject(*project);
    auto document = std::make_unique<TDocument>(std::move(project));
    document->SetPath(origin);
    document->MarkUnsaved();
    FollowFile(origin, origin ? TFileIdentity::Of(*origin) : std::nullopt);
    SetUserDocument(std::move(document));
}

QStringList TDocumentController::Import(const QString& path) {
    QStringList remarks;
    OpenUnsaved(ImportProject(path, &remarks), std::nullopt);
    return remarks;
}

void TDocumentController::Recover(TOrphanCopy orphan) {
    const std::optional<QString> origin = orphan.Origin();
    const QDateTime made = orphan.Made();
    // Origin and time are read before TakeProject moves the project out of orphan; FRecoveredMade
    // is set last because SetUserDocument clears it.
    OpenUnsaved(orphan.TakeProject(), origin);
    FRecovery.Adopt(std::move(orphan));
    FRecoveredMade = made;
}

void TDocumentController::KeepForNextStart() {
    FRecovery.Leave();
}

std::optional<QDateTime> TDocumentController::NewerFileSaved() const {
    const std::optional<QString> path = DocumentPath();
    // Given only for recovered work that has a file: work made at 10:00 with a file modified at
    // 10:05 gives 10:05, while a file modified at 09:55, or a missing file, gives none.
    if (!FRecoveredMade || !path)
        return std::nullopt;
    const QFileInfo file(*path);
    if (!file.exists() || file.lastModified() <= *FRecoveredMade)
        return std::nullopt;
    return file.lastModified();
}

TWriteWay TDocumentController::Save(const QString& path) {
    TDocument* document = UserDocument();
    if (!document)
        return TWriteWay::Replaced;
    // If the write throws, nothing below runs, and the document keeps its old path and stays
    // modified.
    const TWriteWay way = WriteProject(document->Project(), path);
    FBase = CopyProject(document->Project());
    document->MarkSaved();
    document->SetPath(path);
    FRecoveredMade.reset();
    // The identity after the write is recorded as this program's own, so its own save is not
    // reported as a change on disk.
    FollowFile(path, TFileIdentity::Of(path));
    FRecovery.Keep();
    emit PathChanged();
    return way;
}

void TDocumentController::Export(const QString& path) const {
    if (FCurrent)
        ExportProject(FCurrent->Project(), path);
}

std::function<TComparison(bool shownIsNewer)>
TDocumentController::CompareWith(const QString& path) const {
    // The other file is read once, now, and shared by every call of the function returned; the
    // shown project is taken at each call, so later edits are included.
    std::shared_ptr<const TProject> other = ReadProject(path);
    return [this, other, path](bool shownIsNewer) {
        const TProject& shown = FCurrent->Project();
        // CompareProjects takes the older version first: with shownIsNewer, the file read is Old
        // and the project shown is New, and the file names are set to match.
        TComparison comparison =
            shownIsNewer ? CompareProjects(*other, shown) : CompareProjects(shown, *other);
        (shownIsNewer ? comparison.Old : comparison.New).File = path;
        (shownIsNewer ? comparison.New : comparison.Old).File = FCurrent->Path();
        return comparison;
    };
}

TReportJob* TDocumentController::NewReport(TReportKind kind, const QString& target, int format) {
    // One job at a time: FReport stays set until the running job tells its end.
    if (!FCurrent || FReport)
        return nullptr;
    return Follow(new TReportJob(kind, FCurrent->Project(), ProgramFolder(), target, format, this));
}

TReportJob* TDocumentController::NewComparison(TComparison comparison, const QString& target) {
    if (!FCurrent || FReport)
        return nullptr;
    return Follow(new TReportJob(std::move(comparison), ProgramFolder(), target, this));
}

TReportJob* TDocumentController::NewPicture(TReportJob::TPictureDrawing draw,
                                            const QString& target) {
    if (!FCurrent || FReport)
        return nullptr;
    return Follow(new TReportJob(std::move(draw), FCurrent->Project(), target, this));
}

TReportJob* TDocumentController::NewSlides(const QString& target) {
    if (!FCurrent || FReport)
        return nullptr;
    return Follow(new TReportJob(TReportJob::TSlides{}, FCurrent->Project(), target, this));
}

TReportJob* TDocumentController::Follow(TReportJob* job) {
    // Another job may start as soon as this one has told its end.
    const auto end = [this, job] {
        FReport = nullptr;
        // deleteLater defers the deletion to the event loop, since the job is still emitting the
        // signal that got here.
        job->deleteLater();
    };
    connect(job, &TReportJob::Written, this, end);
    connect(job, &TReportJob::Failed, this, end);
    connect(job, &TReportJob::Cancelled, this, end);
    FReport = job;
    return job;
}

TMergeResult TDocumentController::Merge(const TProject& theirs, const std::vector<bool>& takeTheirs,
                                        const TProject* base) const {
    const TDocument* document = UserDocument();
    Q_ASSERT(document);
    // Without a version read, everything counts as added on both sides.
    const TProject nothing;
    // The base is the one given, else FBase, else an empty project.
    return MergeProjects(base ? *base : (FBase ? *FBase : nothing), document->Project(), theirs,
                         takeTheirs);
}

void TDocumentController::TakeMerge(std::unique_ptr<TProject> merged, const QString& from) {
    if (TDocument* document = UserDocument())
        document->Apply(ReplaceProjectChange(
            *document, std::move(merged),
            FillTemplate(LoadStr(StrChangeMerge), QFileInfo(from).fileName())));
}

TDocumentController::TDiskVersion TDocumentController::ReadDiskVersion() const {
    const std::optional<QString> path = DocumentPath();
    if (!path)
        return {};
    // Known before reading, as when opening.
    const std::optional<TFileIdentity> identity = TFileIdentity::Of(*path);
    return {ReadProject(*path), identity};
}

void TDocumentController::AdoptDiskVersion(TDiskVersion version) {
    // The identity becomes both the one written here and the one seen, so FileChange reports
    // nothing and LookAtFile stays quiet until the file changes again.
    FBase = std::move(version.Project);
    FIdentity = version.Identity;
    FSeen = version.Identity;
}

void TDocumentController::Reload() {
    TDocument* document = UserDocument();
    const std::optional<QString> path = DocumentPath();
    if (!document || !path)
        return;
    // Read before the document is touched, so a read error leaves the document as it was.
    TDiskVersion version = ReadDiskVersion();
    document->Apply(
        ReplaceProjectChange(*document, CopyProject(*version.Project),
                             FillTemplate(LoadStr(StrChangeReload), QFileInfo(*path).fileName())));
    document->MarkSaved();
    FRecoveredMade.reset();
    AdoptDiskVersion(std::move(version));
    FRecovery.Keep();
}

void TDocumentController::LoadExample(const QString& path) {
    auto example = std::make_unique<TDocument>(ReadProject(path));
    example->SetPath(path);
    // A shown example is swapped back first, so the user's document is in FCurrent again before
    // the old example is replaced.
    if (FExampleShown)
        ShowExample(false);
    FExample = std::move(example);
    emit ExampleChanged();
}

void TDocumentController::ShowExample(bool shown) {
    // Does nothing when the request matches the present state, or when showing is asked without a
    // user document or an example.
    if (shown == FExampleShown || (shown && (!FCurrent || !FExample)))
        return;
    if (shown) {
        FStashed = std::move(FCurrent);
        FCurrent = std::move(FExample);
    } else {
        FExample = std::move(FCurrent);
        FCurrent = std::move(FStashed);
    }
    FExampleShown = shown;
    emit CurrentChanged();
}

std::optional<TLockOwner> TDocumentController::InUseBy(const QString& path) const {
    // The lock this program holds on the same file, compared through QFileInfo, does not count as
    // another user.
    if (FLock && QFileInfo(FLock->Document()) == QFileInfo(path))
        return std::nullopt;
    return TLockFile::Holder(path);
}

void TDocumentController::OpenCopy(const QString& path) {
    auto document = std::make_unique<TDocument>(ReadProject(path));
    FBase = CopyProject(document->Project());
    document->SetPath(std::nullopt);
    FollowFile(std::nullopt, std::nullopt);
    // Set after FollowFile, which resets it.
    FCopyOf = path;
    SetUserDocument(std::move(document));
}

void TDocumentController::LetGo() {
    FLock.reset();
    if (const QStringList watched = FWatcher.files() + FWatcher.directories(); !watched.isEmpty())
        FWatcher.removePaths(watched);
}

void TDocumentController::Rename(const std::optional<QString>& path) {
    TDocument* document = UserDocument();
    if (!document)
        return;
    document->SetPath(path);
    // The file's present identity is taken as this program's own, so its content now is not
    // reported as a change.
    FollowFile(path, path ? TFileIdentity::Of(*path) : std::nullopt);
    emit PathChanged();
}

TDiskChange TDocumentController::FileChange() const {
    const std::optional<QString> path = DocumentPath();
    return path ? DiskChange(FIdentity, *path) : TDiskChange::None;
}

void TDocumentController::FollowFile(const std::optional<QString>& path,
                                     const std::optional<TFileIdentity>& identity) {
    // The lock of a file saved again stays as it was taken.
    if (!path || !FLock || QFileInfo(FLock->Document()) != QFileInfo(*path)) {
        FLock.reset();
        QString failure;
        if (path)
            FLock = TLockFile::Take(*path, &failure);
        emit LockFailed(path.value_or(QString()), failure);
    }
    FIdentity = identity;
    FSeen = identity;
    FCopyOf.reset();
    if (const QStringList watched = FWatcher.files() + FWatcher.directories(); !watched.isEmpty())
        FWatcher.removePaths(watched);
    if (path)
        FWatcher.addPaths({*path, QFileInfo(*path).path()});
}

void TDocumentController::LookAtFile() {
    const std::optional<QString> path = DocumentPath();
    if (!path)
        return;
    // A rename over the file ends the watch of the file it replaced.
    if (!FWatcher.files().contains(*path) && QFileInfo::exists(*path))
        FWatcher.addPath(*path);
    const std::optional<TFileIdentity> now = TFileIdentity::Of(*path);
    // The same state seen again, such as a second notice for one write, is not told twice.
    if (now == FSeen)
        return;
    FSeen = now;
    // A file that returns to the state read or written here is recorded as seen but not reported.
    if (now != FIdentity)
        emit ChangedOnDisk(DiskChange(FIdentity, *path));
}
