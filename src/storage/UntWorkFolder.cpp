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
#include <sys/stat.h>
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

// The file of a work folder listing the writes its run began: one line per
// file, its device, its inode and its path.
const QLatin1StringView BegunWrites(".writes");

// Removes the files that the run of the work folder began to write and did
// not finish: those still there, the same file as noted.
void RemoveBegunWrites(const QString& folder) {
    QFile notes(folder + u'/' + BegunWrites);
    if (!notes.open(QIODevice::ReadOnly))
        return;
    while (!notes.atEnd()) {
        const QByteArray line = notes.readLine().chopped(1);
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3)
            continue;
        const QByteArray path = line.mid(fields[0].size() + fields[1].size() + 2);
        struct stat status {};
        if (::lstat(path.constData(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == ::geteuid() && status.st_dev == fields[0].toULongLong() &&
            status.st_ino == fields[1].toULongLong())
            ::unlink(path.constData());
    }
}

// Removes the work folders that runs of this user left when they were
// killed, with what they began to write elsewhere.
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
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0) {
            RemoveBegunWrites(folder.absoluteFilePath());
            QDir(folder.absoluteFilePath()).removeRecursively();
        }
        ::close(handle);
    }
}

// This run's work folder, once made.
std::mutex Guard;
std::unique_ptr<QTemporaryDir> Folder;

} // namespace

QString WorkFolder() {
    const std::lock_guard lock(Guard);
    if (!Folder) {
        const QString parent = QDir::tempPath();
        auto made = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/merovan-XXXXXX"));
        if (!made->isValid())
            throw EStorageError(
                FillTemplate(LoadStr(StrWorkFolderUnmade), parent, made->errorString()));
        // A folder that cannot be locked works all the same, and other runs
        // leave it alone.
        LockForThisRun(made->path());
        RemoveFoldersOfGoneRuns(parent, QFileInfo(made->path()).absoluteFilePath());
        Folder = std::move(made);
    }
    return Folder->path() + QLatin1Char('/');
}

void RemoveWorkOfGoneRuns() {
    const std::lock_guard lock(Guard);
    RemoveFoldersOfGoneRuns(QDir::tempPath(),
                            Folder ? QFileInfo(Folder->path()).absoluteFilePath() : QString());
}

void NoteBegunWrite(const QString& path) {
    QString folder;
    try {
        folder = WorkFolder();
    } catch (const EStorageError&) {
        return;
    }
    struct stat status {};
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (::stat(name.constData(), &status) != 0 || name.contains('\n'))
        return;
    // One write of one line: notes of two threads never mix.
    const QByteArray line = QByteArray::number(static_cast<qulonglong>(status.st_dev)) + ' ' +
                            QByteArray::number(static_cast<qulonglong>(status.st_ino)) + ' ' +
                            name + '\n';
    const int handle =
        ::open(QFile::encodeName(folder + BegunWrites).constData(),
               O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (handle < 0)
        return;
    [[maybe_unused]] const ssize_t written = ::write(handle, line.constData(), line.size());
    ::close(handle);
}
