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

// A file made new under a name of its own, as every program makes new files:
// read and write for all, less the umask, which the kernel applies. It goes
// with the object, whatever way the work ends, unless it replaced a file.
// Failures raise EStorageError with the message failureId fills with the
// system's reason.
class TNewFile {
public:
    // The "XXXXXX" of the pattern becomes what makes the name new.
    explicit TNewFile(const QString& pattern, int failureId = StrCannotWrite);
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
// symbolic links lead to, so that the links stay links.
QString ReplacedFile(const QString& path);

// Raises EStorageError when the file at the path exists and its permission
// bits forbid writing it, whoever runs the program: such a file is never
// replaced, though its folder would allow it.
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

// Writes the bytes to the path so that the path holds either its previous
// content or the whole new one, whatever happens meanwhile: the bytes go to a
// hidden file beside the replaced file, reach the disk, and then take its
// place. A write-protected file is refused. Leftovers
// of writes that were cut short are removed after a successful one. Raises
// EStorageError with the system's reason, naming the folder of a full disk.
// With mayWriteInPlace, a file the user may write in a folder that takes no
// new file is overwritten where it is, once the disk has made room for all
// of it, and cut to its new length; a crash meanwhile damages it, so only a
// caller that keeps a copy of the bytes elsewhere asks for that.
TWriteWay WriteFileAtomically(const QString& path, const QByteArray& bytes,
                              bool mayWriteInPlace = false);

// Takes the bytes of a file, a piece at a time; raises EStorageError when they
// cannot be written.
using TByteSink = std::function<void(QByteArrayView bytes)>;
// The same for content too large to hold at once: write puts it, piece by
// piece, and what it raises leaves the file as it was.
void WriteFileAtomically(const QString& path,
                         const std::function<void(const TByteSink& put)>& write);
