#include "storage/UntSafeWrite.h"

#include "model/UntStrings.h"
#include "storage/UntErrors.h"
#include "storage/UntUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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
        return FillTemplate(LoadStr(StrDiskFull), QFileInfo(path).absolutePath());
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why a new file cannot be made at the path; a folder that refuses it is
// named, as the system's reason does not.
QString CreationReason(int error, const QString& path) {
    if (error == EACCES || error == EPERM || error == EROFS)
        return FillTemplate(LoadStr(StrFolderTakesNoFile), QFileInfo(path).absolutePath(),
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
// leaves the previous version whole.
void WriteInPlace(const QString& path, const QByteArray& bytes) {
    const int handle = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (handle < 0)
        FailWrite(errno, path);
    struct stat previous {};
    int error = ::fstat(handle, &previous) != 0 ? errno : 0;
    if (error == 0 && bytes.size() > previous.st_size) {
        // Returns its error rather than setting errno. A reservation that
        // failed half way may have lengthened the file: it gets its length back.
        error = ::posix_fallocate(handle, 0, static_cast<off_t>(bytes.size()));
        // The reservation's error is the one to tell, whatever this one does.
        if (error != 0) {
            [[maybe_unused]] const int cut = ::ftruncate(handle, previous.st_size);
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

} // namespace

TNewFile::TNewFile(const QString& pattern, int failureId) : FFailureId(failureId) {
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
        // The mode asked for is that of any new file: the kernel takes the
        // umask away, which no thread of ours need read or change.
        handle = ::open(QFile::encodeName(FName).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                        0666);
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
    for (int hops = 0; hops < 40 && QFileInfo(file).isSymLink(); ++hops)
        file = QFileInfo(file).symLinkTarget();
    return file;
}

void CheckReplaceable(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return;
    // The superuser may write anything; the bits still say what the owner meant.
    const bool writable = ::geteuid() == 0
                              ? (status.st_mode & 0222) != 0
                              : ::access(QFile::encodeName(path).constData(), W_OK) == 0;
    if (!writable)
        throw EStorageError(FillTemplate(LoadStr(StrWriteProtected), path));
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

TWriteWay WriteFileAtomically(const QString& requested, const QByteArray& bytes,
                              bool mayWriteInPlace) {
    const QString path = ReplacedFile(requested);
    CheckReplaceable(path);
    if (mayWriteInPlace && QFileInfo(path).isFile() &&
        FolderRefusesNewFiles(QFileInfo(path).absolutePath())) {
        WriteInPlace(path, bytes);
        return TWriteWay::InPlace;
    }
    WriteFileAtomically(path, [&bytes](const TByteSink& put) { put(bytes); });
    return TWriteWay::Replaced;
}

void WriteFileAtomically(const QString& requested,
                         const std::function<void(const TByteSink& put)>& write) {
    const QString path = ReplacedFile(requested);
    CheckReplaceable(path);
    TNewFile piece(PiecePattern(path));
    const int handle = piece.File().handle();
    write([handle, &path](QByteArrayView bytes) {
        if (const int error = WriteAll(handle, bytes))
            FailWrite(error, path);
    });
    if (::fsync(handle) != 0)
        FailWrite(errno, path);
    piece.Replace(path);
    RemoveLeftovers(path);
}
