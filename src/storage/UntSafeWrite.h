#pragma once

#include "model/UntStringIds.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QString>
#include <functional>
#include <sys/types.h>

// Files written so that a failure, a crash or a full disk never leaves half
// a file: made new beside their target, on the disk, then in its place.

// The permission bits of a new file that others may read, as every program
// makes them: the kernel takes the umask away.
constexpr mode_t SharedFileMode = 0666;
// The permission bits of a file for the user's eyes only: work files,
// recovery copies.
constexpr mode_t PrivateFileMode = 0600;

// A file made new under a name of its own, with the permission bits it is to
// keep from the moment it exists, less the umask. It goes with the object,
// whatever way the work ends, unless it replaced a file. Failures raise
// EStorageError with the message failureId fills with the system's reason.
class TNewFile {
public:
    // The "XXXXXX" of the pattern becomes what makes the name new.
    explicit TNewFile(const QString& pattern, int failureId = StrCannotWrite,
                      mode_t mode = PrivateFileMode);
    ~TNewFile();
    TNewFile(const TNewFile&) = delete;
    TNewFile& operator=(const TNewFile&) = delete;

    // Open for reading and writing.
    QFile& File() { return FFile; }
    const QString& FileName() const { return FName; }
    // Closes the file and puts it in the place of the file at the path, with
    // that file's permission bits, or with its own when there is none.
    void Replace(const QString& path);

private:
    [[noreturn]] void Fail(const QString& reason) const;

    QString FName;
    QFile FFile;
    int FFailureId;
    mode_t FPermissions = 0;
    bool FReplaced = false;
};

// The file a write to the path replaces: the path itself, or the file its
// symbolic links lead to, so that the links stay links. A link that another
// user put in a folder where everyone may make files (a sticky folder such as
// /tmp) is followed only when it is the folder owner's, as the kernel's
// protected links do: otherwise it raises EStorageError.
QString ReplacedFile(const QString& path);

// Why the path names no ordinary file ("… is a folder, not a file"); empty
// when it names one or nothing.
QString NotAFileReason(const QString& path);

// Opens the file at the path for reading without ever waiting, as opening a
// pipe or a device may: the handle (closed on exec), or -1 with the reason in
// *reason ("… is a folder, not a file", or the system's) when the path names
// no ordinary file or cannot be opened.
int OpenOrdinaryFile(const QString& path, QString* reason = nullptr);

// Raises EStorageError when the file at the path exists and may not be
// replaced: it is not an ordinary file (a folder, a device, a pipe), or its
// permission bits forbid writing it, whoever runs the program, though its
// folder would allow it.
void CheckReplaceable(const QString& path);

// The pattern, "XXXXXX" ending it, of the hidden file beside the target that
// a write goes to before it takes the target's place. Named after the target,
// so that leftovers can be found, and never longer than the target's name
// once that is long: a name the file system took for the target it takes for
// this file too.
QString PiecePattern(const QString& target);

// Removes the files of the folder named the prefix, the six characters that
// made the name unique ("XXXXXX" in a pattern), then the suffix.
void RemoveUniquelyNamed(QDir folder, const QString& prefix, const QString& suffix = {});

// Removes the files that writes to the target left beside it when they were
// cut short.
void RemoveLeftovers(const QString& target);

// How a write reached the file.
enum class TWriteWay { Replaced, InPlace };

// Takes the bytes of a file, a piece at a time; raises EStorageError when they
// cannot be written.
using TByteSink = std::function<void(QByteArrayView bytes)>;

// The one way every output reaches its file: the bytes go to a hidden file
// beside the replaced file, made with the bits the file is to have, reach the
// disk, and then take its place. The target is checked (ReplacedFile,
// CheckReplaceable) when the object is made, before any work goes into the
// bytes. Whatever fails before Commit leaves the target as it was, and
// raises EStorageError with the real cause, naming the folder of a full disk.
class TFileReplacement {
public:
    // newFileMode: the bits of the file when there is none yet; failureId:
    // the message of a folder that takes no file.
    explicit TFileReplacement(const QString& path, mode_t newFileMode = SharedFileMode,
                              int failureId = StrCannotWrite);

    // The file that Commit replaces.
    const QString& Target() const { return FTarget; }
    void Put(QByteArrayView bytes);
    // Puts the bytes of the file at the path.
    void PutFileOf(const QString& path);
    // Puts the bytes on the disk, in the target's place, and removes what
    // writes that were cut short left beside it.
    void Commit();

private:
    QString FTarget;
    TNewFile FPiece;
};

// Writes the bytes to the path so that the path holds either its previous
// content or the whole new one, whatever happens meanwhile, through a
// TFileReplacement. A write-protected file is refused. Leftovers
// of writes that were cut short are removed after a successful one. Raises
// EStorageError with the system's reason, naming the folder of a full disk.
// With mayWriteInPlace, a file the user may write in a folder that takes no
// new file is overwritten where it is, once the disk has made room for all
// of it, and cut to its new length; a crash meanwhile damages it, so only a
// caller that keeps a copy of the bytes elsewhere asks for that.
// A file made new gets newFileMode, less the umask.
TWriteWay WriteFileAtomically(const QString& path, const QByteArray& bytes,
                              bool mayWriteInPlace = false, mode_t newFileMode = SharedFileMode);

// The same for content too large to hold at once: write puts it, piece by
// piece, and what it raises leaves the file as it was.
void WriteFileAtomically(const QString& path,
                         const std::function<void(const TByteSink& put)>& write);
