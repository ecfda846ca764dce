#include "storage/UntWorkFolder.h"

#include "model/UntStrings.h"
#include "storage/UntErrors.h"
#include "storage/UntUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Every run's work folder holds this file, locked for as long as the run
// lives: a folder whose file nobody locks was left by a run that is gone.
const QLatin1StringView RunLock(".running");

// Locks the run's file of the folder until the program ends. The file is
// locked before it takes its name, so that no other run ever finds it
// unlocked.
void LockForThisRun(const QString& folder) {
    const QByteArray locking = QFile::encodeName(folder + QStringLiteral("/.locking"));
    const int handle = ::open(locking.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (handle < 0)
        return;
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0 ||
        ::rename(locking.constData(), QFile::encodeName(folder + u'/' + RunLock).constData()) != 0)
        ::close(handle);
    // Otherwise held open until the program ends, whichever way.
}

// Removes the work folders that runs of this user left when they were
// killed.
void RemoveFoldersOfGoneRuns(const QString& parent, const QString& own) {
    const QFileInfoList folders =
        QDir(parent).entryInfoList({QStringLiteral("merovan-??????")}, QDir::Dirs | QDir::Hidden);
    for (const QFileInfo& folder : folders) {
        if (folder.isSymLink() || folder.ownerId() != ::geteuid() ||
            folder.absoluteFilePath() == own)
            continue;
        const int handle =
            ::open(QFile::encodeName(folder.absoluteFilePath() + u'/' + RunLock).constData(),
                   O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (handle < 0)
            continue;
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0)
            QDir(folder.absoluteFilePath()).removeRecursively();
        ::close(handle);
    }
}

} // namespace

QString WorkFolder() {
    static std::mutex guard;
    static std::unique_ptr<QTemporaryDir> folder;
    const std::lock_guard lock(guard);
    if (!folder) {
        const QString parent = QDir::tempPath();
        auto made = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/merovan-XXXXXX"));
        if (!made->isValid())
            throw EStorageError(
                FillTemplate(LoadStr(StrWorkFolderUnmade), parent, made->errorString()));
        // A folder that cannot be locked works all the same, and other runs
        // leave it alone.
        LockForThisRun(made->path());
        RemoveFoldersOfGoneRuns(parent, QFileInfo(made->path()).absoluteFilePath());
        folder = std::move(made);
    }
    return folder->path() + QLatin1Char('/');
}
