#include "storage/UntRecovery.h"

#include "model/UntStrings.h"
#include "storage/UntArchive.h"
#include "storage/UntErrors.h"
#include "storage/UntIO.h"
#include "storage/UntJournal.h"
#include "storage/UntSafeWrite.h"
#include "storage/UntUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

const QString CopySuffix = QStringLiteral(".swot");
const QString LockSuffix = QStringLiteral(".lock");
const QString JournalSuffix = QStringLiteral(".journal");
// The entry of a copy that names the project's file; empty for a new document.
const char* const OriginName = "origin";
// The entry of a copy that names the file a read-only copy was made of.
const char* const CopyOfName = "copy-of";
// The entry of a copy that numbers the last step of the journal it holds.
const char* const StepsName = "journal-steps";

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// Opens the lock file, made if need be, and locks it; -1 when another program
// holds it. Locks are never inherited by the programs this one starts. A lock
// taken on a file that another program removed meanwhile would guard nothing:
// it is given up, and taken again on a new file when waiting.
int TakeLock(const QString& path, bool wait) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int lock = ::open(Native(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock < 0)
            return -1;
        if (::flock(lock, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
            ::close(lock);
            return -1;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(lock, &held) == 0 && ::stat(Native(path).constData(), &named) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev)
            return lock;
        ::close(lock);
        if (!wait)
            return -1;
    }
    return -1;
}

EStorageError SystemError() {
    return EStorageError(
        FillTemplate(LoadStr(StrCannotWrite), QString::fromLocal8Bit(std::strerror(errno))));
}

// What the permission bits allow, whoever runs the program: the superuser may
// do anything, but the bits still say what the owner meant.
bool Allowed(const QString& path, int access, mode_t bits) {
    struct stat status {};
    if (::stat(Native(path).constData(), &status) != 0)
        return false;
    return ::geteuid() == 0 ? (status.st_mode & bits) != 0
                            : ::access(Native(path).constData(), access) == 0;
}

// A missing folder is made for the user's eyes only; an existing one keeps
// the modes its owner gave it, also when it is a symbolic link.
void PrepareFolder(const QString& folder) {
    if (QFileInfo::exists(folder)) {
        if (!Allowed(folder, W_OK | X_OK, 0222))
            throw EStorageError(LoadStr(StrRecoveryFolderReadOnly));
        return;
    }
    if (!QDir().mkpath(folder) || ::chmod(Native(folder).constData(), S_IRWXU) != 0)
        throw SystemError();
}

// Whether the file holds the same work as the project; false when it cannot
// be read.
bool Holds(const QString& path, const TProject& project) {
    try {
        return ProjectContent(*ReadProject(path)) == ProjectContent(project);
    } catch (const EStorageError&) {
        return false;
    }
}

} // namespace

QString RecoveryFolder() {
    // Relative values are to be ignored, as for every XDG variable.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/merovan/recovery");
}

TRecoveryCopy::TRecoveryCopy(QString folder) : FFolder(std::move(folder)) {}

TRecoveryCopy::~TRecoveryCopy() {
    Remove();
    EndJournal(true);
    if (FLock >= 0) {
        QFile::remove(FFolder + QLatin1Char('/') + FName + LockSuffix);
        ::close(FLock);
    }
}

QString TRecoveryCopy::Path() const {
    return FName.isEmpty() ? QString() : FFolder + QLatin1Char('/') + FName + CopySuffix;
}

bool TRecoveryCopy::Exists() const {
    return !FName.isEmpty() && QFileInfo::exists(Path());
}

void TRecoveryCopy::Prepare() {
    if (FName.isEmpty())
        FName = QUuid::createUuid().toString(QUuid::Id128);
    if (FLock >= 0)
        return;
    PrepareFolder(FFolder);
    // A program looking for orphans may hold the new lock for a moment.
    FLock = TakeLock(FFolder + QLatin1Char('/') + FName + LockSuffix, true);
    if (FLock < 0)
        throw SystemError();
}

void TRecoveryCopy::Write(std::unique_ptr<const TProject> project, std::optional<QString> origin,
                          std::optional<QString> copyOf, std::uint64_t steps) {
    Q_ASSERT(!Writing());
    try {
        Prepare();
    } catch (...) {
        // Told as the write's failure, as every other.
        std::promise<void> failed;
        failed.set_exception(std::current_exception());
        FWriting = failed.get_future();
        return;
    }
    FWritten = steps;
    FWriting = std::async(std::launch::async, [this, project = std::move(project),
                                               origin = std::move(origin),
                                               copyOf = std::move(copyOf), steps] {
        std::vector<TArchiveEntry> further{
            {QString::fromLatin1(OriginName), origin.value_or(QString()).toUtf8(), {}},
            {QString::fromLatin1(StepsName), QByteArray::number(steps), {}}};
        if (copyOf)
            further.push_back({QString::fromLatin1(CopyOfName), copyOf->toUtf8(), {}});
        const QByteArray archive = ProjectArchive(*project, std::move(further));
        WriteFileAtomically(Path(), archive, false, PrivateFileMode);
    });
}

bool TRecoveryCopy::Writing() const {
    return FWriting.valid() &&
           FWriting.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

bool TRecoveryCopy::Finish() {
    if (!FWriting.valid())
        return false;
    FWriting.get();
    FCopied = FWritten;
    // The copy holds all the journal has: it starts again at the next step.
    if (FWritten == FSteps)
        EndJournal(true);
    return true;
}

void TRecoveryCopy::Remove() {
    if (FWriting.valid())
        FWriting.wait();
    if (!FName.isEmpty())
        QFile::remove(Path());
    FCopied.reset();
    EndJournal(true);
}

void TRecoveryCopy::Leave() {
    if (FWriting.valid())
        FWriting.wait();
    EndJournal(false);
    if (FLock >= 0)
        ::close(std::exchange(FLock, -1));
    FName.clear();
    FCopied.reset();
    FSteps = 0;
}

void TRecoveryCopy::EndJournal(bool remove) {
    if (FJournal >= 0)
        ::close(std::exchange(FJournal, -1));
    if (remove && !FName.isEmpty())
        QFile::remove(FFolder + QLatin1Char('/') + FName + JournalSuffix);
}

void TRecoveryCopy::Journal(const QByteArray& step, const std::function<QByteArray()>& base) {
    ++FSteps;
    try {
        Prepare();
        QByteArray record;
        if (FJournal < 0) {
            FJournal = ::open(
                Native(FFolder + QLatin1Char('/') + FName + JournalSuffix).constData(),
                O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC | O_NOFOLLOW, PrivateFileMode);
            if (FJournal < 0)
                throw SystemError();
            // Nothing on the disk holds the work before this step.
            if (FCopied != FSteps - 1)
                TJournal::Append(record, FSteps, base());
        }
        if (record.isEmpty())
            TJournal::Append(record, FSteps, step);
        // One write: the kernel has it once it returns, whatever becomes of
        // the program.
        const ssize_t written =
            ::write(FJournal, record.constData(), static_cast<size_t>(record.size()));
        if (written != record.size()) {
            if (written >= 0)
                errno = ENOSPC;
            throw SystemError();
        }
    } catch (...) {
        // A journal with a hole in it would replay wrong: the next step
        // starts another.
        EndJournal(true);
        throw;
    }
}

TOrphanCopy::TOrphanCopy(QString copyPath, int lock)
    : FCopyPath(std::move(copyPath)), FLock(lock) {}

TOrphanCopy::TOrphanCopy(TOrphanCopy&& other) noexcept
    : FCopyPath(std::move(other.FCopyPath)), FLock(std::exchange(other.FLock, -1)),
      FProject(std::move(other.FProject)), FOrigin(std::move(other.FOrigin)),
      FCopyOf(std::move(other.FCopyOf)), FMade(std::move(other.FMade)), FSize(other.FSize) {}

TOrphanCopy::~TOrphanCopy() {
    if (FLock >= 0)
        ::close(FLock);
}

void TOrphanCopy::Discard() {
    if (FLock < 0)
        return;
    QFile::remove(FCopyPath);
    QString lockPath = FCopyPath;
    lockPath.replace(lockPath.size() - CopySuffix.size(), CopySuffix.size(), LockSuffix);
    QFile::remove(lockPath);
    ::close(std::exchange(FLock, -1));
}

QString TOrphanCopy::SetAside() {
    const QFileInfo copy(FCopyPath);
    const QString aside = copy.absolutePath() + QStringLiteral("/unreadable");
    const QString target = aside + QLatin1Char('/') + copy.fileName();
    if ((QFileInfo::exists(aside) || ::mkdir(Native(aside).constData(), S_IRWXU) == 0) &&
        ::rename(Native(FCopyPath).constData(), Native(target).constData()) == 0) {
        FCopyPath = target;
        QFile::remove(copy.absolutePath() + QLatin1Char('/') + copy.completeBaseName() +
                      LockSuffix);
    }
    ::close(std::exchange(FLock, -1));
    return FCopyPath;
}

namespace {

// The entry of the copy; none when it has none, as copies of earlier
// versions, or cannot be read.
std::optional<QByteArray> OptionalEntry(const QString& copyPath, const char* name) {
    try {
        return ExtractEntry(copyPath, name, MaxContentSize);
    } catch (const EStorageError&) {
        return std::nullopt;
    }
}

// Replays onto the copy of a program that is gone the steps its journal holds
// and the copy does not, and writes the copy again with them; a journal
// without a copy makes one from its base. The journal then goes. A copy that
// cannot be read is left as it is, with its journal, for whoever repairs it.
void ReplayJournal(const QString& journalPath) {
    const QFileInfo journal(journalPath);
    const QString copyPath =
        journal.absolutePath() + QLatin1Char('/') + journal.completeBaseName() + CopySuffix;
    QFile file(journalPath);
    const int handle = OpenOrdinaryFile(journalPath);
    if (handle < 0 || !file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (handle >= 0)
            ::close(handle);
        return;
    }
    const QByteArray steps = file.readAll();
    file.close();
    std::unique_ptr<TProject> copy;
    std::uint64_t copied = 0;
    std::optional<QString> origin;
    std::optional<QString> copyOf;
    if (QFileInfo::exists(copyPath)) {
        try {
            copy = ReadProject(copyPath);
        } catch (const EStorageError&) {
            return;
        }
        copied = OptionalEntry(copyPath, StepsName).value_or("0").toULongLong();
        if (const auto named = OptionalEntry(copyPath, OriginName); named && !named->isEmpty())
            origin = QString::fromUtf8(*named);
        if (const auto named = OptionalEntry(copyPath, CopyOfName))
            copyOf = QString::fromUtf8(*named);
    }
    const bool hadCopy = copy != nullptr;
    std::optional<TJournal::TReplayed> replayed = TJournal::Replay(steps, std::move(copy), copied);
    try {
        if (replayed && (!hadCopy || replayed->Steps > copied)) {
            if (!hadCopy) {
                origin = replayed->Origin;
                copyOf = replayed->CopyOf;
            }
            std::vector<TArchiveEntry> further{
                {QString::fromLatin1(OriginName), origin.value_or(QString()).toUtf8(), {}},
                {QString::fromLatin1(StepsName), QByteArray::number(replayed->Steps), {}}};
            if (copyOf)
                further.push_back({QString::fromLatin1(CopyOfName), copyOf->toUtf8(), {}});
            WriteFileAtomically(copyPath, ProjectArchive(*replayed->Project, std::move(further)),
                                false, PrivateFileMode);
        }
    } catch (const EStorageError&) {
        // Kept for a start that can write.
        return;
    }
    QFile::remove(journalPath);
}

} // namespace

TOrphanCopies FindOrphanCopies(const QString& folder) {
    const QDir directory(folder);
    // The steps that programs journalled after their last copy go into it
    // first.
    for (const QFileInfo& journal :
         directory.entryInfoList({QStringLiteral("*") + JournalSuffix}, QDir::Files)) {
        const int lock =
            TakeLock(directory.filePath(journal.completeBaseName() + LockSuffix), false);
        if (lock < 0)
            continue;
        ReplayJournal(journal.filePath());
        ::close(lock);
    }
    TOrphanCopies orphans;
    for (const QFileInfo& copy : directory.entryInfoList(
             {QStringLiteral("*") + CopySuffix}, QDir::Files, QDir::Time | QDir::Reversed)) {
        const QString lockPath = directory.filePath(copy.completeBaseName() + LockSuffix);
        const int lock = TakeLock(lockPath, false);
        if (lock < 0)
            continue;
        TOrphanCopy orphan(copy.filePath(), lock);
        if (!QFileInfo::exists(copy.filePath())) {
            // Its program saved and ended while we looked.
            orphan.Discard();
            continue;
        }
        try {
            if (!Allowed(copy.filePath(), R_OK, 0444))
                throw EStorageError(QString::fromLocal8Bit(std::strerror(EACCES)));
            orphan.FProject = ReadProject(copy.filePath());
            const QByteArray origin = ExtractEntry(copy.filePath(), OriginName, MaxContentSize);
            if (!origin.isEmpty())
                orphan.FOrigin = QString::fromUtf8(origin);
            // Only a read-only copy's copy has the entry.
            try {
                orphan.FCopyOf =
                    QString::fromUtf8(ExtractEntry(copy.filePath(), CopyOfName, MaxContentSize));
            } catch (const EStorageError&) {
                orphan.FCopyOf.reset();
            }
        } catch (const EStorageError& error) {
            // Perhaps a later version, or a repair, reads it.
            orphans.Unreadable.push_back({orphan.SetAside(), error.Message()});
            continue;
        }
        // A program that saved the work and then stopped before removing
        // the copy, or could not remove it.
        if (orphan.FOrigin && Holds(*orphan.FOrigin, *orphan.FProject)) {
            orphan.Discard();
            continue;
        }
        orphan.FMade = copy.lastModified();
        orphan.FSize = copy.size();
        orphans.Readable.push_back(std::move(orphan));
    }
    // What programs that are gone leave besides copies: the lock file of one
    // that had nothing unsaved, the piece of a copy cut short.
    const QString piece = CopySuffix + QStringLiteral(".saving-");
    for (const QFileInfo& file : directory.entryInfoList(
             {QStringLiteral("*") + LockSuffix, QStringLiteral(".*") + piece + QStringLiteral("*")},
             QDir::Files | QDir::Hidden)) {
        const QString name = file.fileName();
        const bool isPiece = name.startsWith(QLatin1Char('.'));
        const QString base =
            isPiece ? name.mid(1, name.indexOf(piece) - 1) : file.completeBaseName();
        const bool copied = QFileInfo::exists(directory.filePath(base + CopySuffix));
        if (!isPiece && copied)
            continue;
        const QString lockPath = directory.filePath(base + LockSuffix);
        if (const int lock = TakeLock(lockPath, false); lock >= 0) {
            QFile::remove(file.filePath());
            if (!copied)
                QFile::remove(lockPath);
            ::close(lock);
        }
    }
    return orphans;
}
