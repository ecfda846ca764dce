#include "storage/UntSafeWrite.h"

#include "model/UntStrings.h"
#include "storage/UntErrors.h"
#include "storage/UntUtils.h"
#include "storage/UntWorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

// The tag of the hidden files writes go to, between the target's name and
// what makes them unique.
const QLatin1StringView PieceTag(".saving-");
constexpr qsizetype UniqueLength = 6;
// eCryptfs, the narrowest file system Linux writes, takes names of 143
// bytes; every other takes 255.
constexpr qsizetype NameEveryFileSystemTakes = 143;

// The name of the hidden files of writes to the target, without what makes
// each unique.
QString PiecePrefix(const QString& target) {
    const QByteArray name = QFile::encodeName(QFileInfo(target).fileName());
    const qsizetype room =
        std::max(name.size(), NameEveryFileSystemTakes) - 1 - PieceTag.size() - UniqueLength;
    qsizetype kept = std::min(name.size(), room);
    // The cut falls between two characters, not inside one.
    while (kept > 0 && kept < name.size() &&
           (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80)
        --kept;
    return QStringLiteral(".") + QFile::decodeName(name.left(kept)) + PieceTag;
}

// The system's reason for a failure to write a file at the path; a full disk
// is named by the folder it holds.
QString SystemReason(int error, const QString& path) {
    if (error == ENOSPC)
        return FillTemplate(LoadStr(StrDiskFull), Printable(QFileInfo(path).absolutePath()));
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why a new file cannot be made at the path; a folder that refuses it is
// named, as the system's reason does not.
QString CreationReason(int error, const QString& path) {
    if (error == EACCES || error == EPERM || error == EROFS)
        return FillTemplate(LoadStr(StrFolderTakesNoFile),
                            Printable(QFileInfo(path).absolutePath()),
                            QString::fromLocal8Bit(std::strerror(error)));
    return SystemReason(error, path);
}

// Writes all the bytes at the file's current position; the system's error,
// or 0.
int WriteAll(int handle, QByteArrayView bytes) {
    const char* at = bytes.constData();
    for (qsizetype left = bytes.size(); left > 0;) {
        const ssize_t written = ::write(handle, at, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        at += written;
        left -= written;
    }
    return 0;
}

[[noreturn]] void FailWrite(int error, const QString& path) {
    throw EStorageError(FillTemplate(LoadStr(StrCannotWrite), SystemReason(error, path)));
}

// Whether the folder lets this process make a file in it, by its permissions.
bool FolderRefusesNewFiles(const QString& folder) {
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) !=
               0 &&
           errno == EACCES;
}

// Overwrites the file where it is. The room for the new bytes is secured
// before the first old byte goes, so that a full disk refuses the save and
// leaves the previous version whole, its time included: the program that
// watches the file must not take the refusal for another program's write.
void WriteInPlace(const QString& path, const QByteArray& bytes) {
    // Never waits for a reader, should a pipe have taken the file's name.
    const int handle =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (handle < 0)
        FailWrite(errno, path);
    struct stat previous {};
    int error = ::fstat(handle, &previous) != 0 ? errno : 0;
    if (error == 0 && !S_ISREG(previous.st_mode)) {
        ::close(handle);
        CheckReplaceable(path);
        FailWrite(EINVAL, path);
    }
    if (error == 0 && bytes.size() > previous.st_size) {
        // Reserved past the end, the file's length and time stay as they are
        // whatever the answer.
        const off_t size = static_cast<off_t>(bytes.size());
        error = ::fallocate(handle, FALLOC_FL_KEEP_SIZE, 0, size) == 0 ? 0 : errno;
        if (error == EOPNOTSUPP) {
            // A file system that reserves nothing ahead: the file is
            // lengthened, and a refusal half way cuts it back. The
            // reservation's error is the one to tell, whatever these do.
            error = ::posix_fallocate(handle, 0, size);
            if (error != 0) {
                [[maybe_unused]] const int cut = ::ftruncate(handle, previous.st_size);
                const timespec times[] = {previous.st_atim, previous.st_mtim};
                [[maybe_unused]] const int dated = ::futimens(handle, times);
            }
        }
    }
    if (error != 0) {
        ::close(handle);
        FailWrite(error, path);
    }
    error = WriteAll(handle, bytes);
    if (error == 0 && ::ftruncate(handle, static_cast<off_t>(bytes.size())) != 0)
        error = errno;
    if (error == 0 && ::fsync(handle) != 0)
        error = errno;
    if (::close(handle) != 0 && error == 0)
        error = errno;
    if (error != 0)
        FailWrite(error, path);
}

// What the file of that status is, when it is not an ordinary file.
int KindOf(const struct stat& status) {
    if (S_ISDIR(status.st_mode))
        return StrKindFolder;
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return StrKindDevice;
    if (S_ISFIFO(status.st_mode))
        return StrKindPipe;
    return StrKindSocket;
}

// Whether the file is one the kernel makes up as it is read, not bytes on a
// disk: writing it changes the system (its host name, its limits).
bool KernelFile(const QString& path) {
    struct statfs system {};
    if (::statfs(QFile::encodeName(path).constData(), &system) != 0)
        return false;
    switch (system.f_type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case BPF_FS_MAGIC:
        return true;
    default:
        return false;
    }
}

// Whether a link in the folder of that status may be followed, by the rule of
// the kernel's protected links: in a folder where anyone may make files and
// only their owner remove them, only the user's links and the folder owner's.
bool MayFollow(const struct stat& link, const struct stat& folder) {
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

} // namespace

QString NotAFileReason(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode))
        return {};
    return FillTemplate(LoadStr(StrNotAFileToRead), Printable(path), LoadStr(KindOf(status)));
}

TNewFile::TNewFile(const QString& pattern, int failureId, mode_t mode) : FFailureId(failureId) {
    static const QLatin1StringView letters(
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    const qsizetype at = pattern.lastIndexOf(QStringLiteral("XXXXXX"));
    Q_ASSERT(at >= 0);
    int handle = -1;
    for (int attempt = 0; handle < 0 && attempt < 100; ++attempt) {
        QString name = pattern;
        for (qsizetype i = at; i < at + 6; ++i)
            name[i] = letters[QRandomGenerator::global()->bounded(letters.size())];
        FName = name;
        // Made with its final bits, so that nobody the file is not meant
        // for opens it meanwhile. The kernel takes the umask away, which no
        // thread of ours need read or change.
        handle = ::open(QFile::encodeName(FName).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                        mode & 0777);
        if (handle < 0 && errno != EEXIST)
            break;
    }
    if (handle < 0)
        Fail(CreationReason(errno, FName));
    struct stat made {};
    if (::fstat(handle, &made) != 0) {
        const int error = errno;
        ::close(handle);
        ::unlink(QFile::encodeName(FName).constData());
        Fail(SystemReason(error, FName));
    }
    FPermissions = made.st_mode & 07777;
    if (!FFile.open(handle, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        ::unlink(QFile::encodeName(FName).constData());
        Fail(FFile.errorString());
    }
}

TNewFile::~TNewFile() {
    FFile.close();
    if (!FReplaced)
        ::unlink(QFile::encodeName(FName).constData());
}

void TNewFile::Fail(const QString& reason) const {
    throw EStorageError(FillTemplate(LoadStr(FFailureId), reason));
}

void TNewFile::Replace(const QString& path) {
    FFile.close();
    const QByteArray name = QFile::encodeName(FName);
    struct stat previous {};
    const mode_t wanted = ::stat(QFile::encodeName(path).constData(), &previous) == 0
                              ? previous.st_mode & 07777
                              : FPermissions;
    // Whoever wrote the file since may have put a file of their own in its
    // place. Bits already right are left alone: some file systems refuse
    // any change of them.
    struct stat now {};
    if (::stat(name.constData(), &now) != 0 ||
        ((now.st_mode & 07777) != wanted && ::chmod(name.constData(), wanted) != 0))
        Fail(SystemReason(errno, FName));
    if (::rename(name.constData(), QFile::encodeName(path).constData()) != 0)
        Fail(SystemReason(errno, FName));
    FReplaced = true;
}

QString ReplacedFile(const QString& path) {
    QString file = path;
    // A bounded walk: a loop of links ends at the write, which then fails.
    for (int hops = 0; hops < 40 && QFileInfo(file).isSymLink(); ++hops) {
        const QString folder = QFileInfo(file).absolutePath();
        struct stat link {};
        struct stat holder {};
        if (::lstat(QFile::encodeName(file).constData(), &link) == 0 &&
            ::stat(QFile::encodeName(folder).constData(), &holder) == 0 && !MayFollow(link, holder))
            throw EStorageError(
                FillTemplate(LoadStr(StrForeignLink), Printable(file), Printable(folder)));
        file = QFileInfo(file).symLinkTarget();
    }
    return file;
}

int OpenOrdinaryFile(const QString& path, QString* reason) {
    const int handle =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat status {};
    if (handle < 0 || ::fstat(handle, &status) != 0) {
        if (reason)
            *reason = QString::fromLocal8Bit(std::strerror(errno));
        if (handle >= 0)
            ::close(handle);
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        if (reason)
            *reason = NotAFileReason(path);
        ::close(handle);
        return -1;
    }
    // Reads of an ordinary file wait for the disk as reads do.
    ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK);
    return handle;
}

void CheckReplaceable(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return;
    if (!S_ISREG(status.st_mode))
        throw EStorageError(
            FillTemplate(LoadStr(StrNotAFile), Printable(path), LoadStr(KindOf(status))));
    if (KernelFile(path))
        throw EStorageError(FillTemplate(LoadStr(StrKernelFile), Printable(path)));
    // The superuser may write anything; the bits still say what the owner meant.
    const bool writable = ::geteuid() == 0
                              ? (status.st_mode & 0222) != 0
                              : ::access(QFile::encodeName(path).constData(), W_OK) == 0;
    if (!writable)
        throw EStorageError(FillTemplate(LoadStr(StrWriteProtected), Printable(path)));
}

QString PiecePattern(const QString& target) {
    return QFileInfo(target).absoluteDir().filePath(PiecePrefix(target) +
                                                    QString(UniqueLength, QLatin1Char('X')));
}

void RemoveUniquelyNamed(QDir folder, const QString& prefix, const QString& suffix) {
    // Compared, not matched as a pattern: the names may hold "*" or "[".
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.size() == prefix.size() + UniqueLength + suffix.size() &&
            name.startsWith(prefix) && name.endsWith(suffix))
            folder.remove(name);
}

void RemoveLeftovers(const QString& target) {
    RemoveUniquelyNamed(QFileInfo(target).absoluteDir(), PiecePrefix(target));
}

namespace {

// The bits of the piece that replaces the file at the path: the file's own,
// so that it is never open to more eyes than the file.
mode_t PieceMode(const QString& path, mode_t newFileMode) {
    struct stat previous {};
    return ::stat(QFile::encodeName(path).constData(), &previous) == 0 ? previous.st_mode & 0777
                                                                       : newFileMode;
}

// The file a replacement writes, checked before the piece is made.
QString CheckedTarget(const QString& requested) {
    QString path = ReplacedFile(requested);
    CheckReplaceable(path);
    return path;
}

} // namespace

TFileReplacement::TFileReplacement(const QString& path, mode_t newFileMode, int failureId)
    : FTarget(CheckedTarget(path)),
      FPiece(PiecePattern(FTarget), failureId, PieceMode(FTarget, newFileMode)) {
    NoteBegunWrite(FPiece.FileName());
}

void TFileReplacement::Put(QByteArrayView bytes) {
    if (const int error = WriteAll(FPiece.File().handle(), bytes))
        FailWrite(error, FTarget);
}

void TFileReplacement::PutFileOf(const QString& path) {
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        throw EStorageError(FillTemplate(LoadStr(StrCannotWrite), source.errorString()));
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 read = source.read(block.data(), block.size());
        if (read < 0)
            throw EStorageError(FillTemplate(LoadStr(StrCannotWrite), source.errorString()));
        if (read == 0)
            return;
        Put(QByteArrayView(block.constData(), read));
    }
}

void TFileReplacement::Commit() {
    if (::fsync(FPiece.File().handle()) != 0)
        FailWrite(errno, FTarget);
    FPiece.Replace(FTarget);
    RemoveLeftovers(FTarget);
}

TWriteWay WriteFileAtomically(const QString& requested, const QByteArray& bytes,
                              bool mayWriteInPlace, mode_t newFileMode) {
    const QString path = CheckedTarget(requested);
    if (mayWriteInPlace && QFileInfo(path).isFile() &&
        FolderRefusesNewFiles(QFileInfo(path).absolutePath())) {
        WriteInPlace(path, bytes);
        return TWriteWay::InPlace;
    }
    TFileReplacement replacement(path, newFileMode);
    replacement.Put(bytes);
    replacement.Commit();
    return TWriteWay::Replaced;
}

void WriteFileAtomically(const QString& requested,
                         const std::function<void(const TByteSink& put)>& write) {
    TFileReplacement replacement(requested);
    write([&replacement](QByteArrayView bytes) { replacement.Put(bytes); });
    replacement.Commit();
}
