/*
 * Keeps an INI-style file as its raw byte lines, so that one value can be read or changed and the
 * file written back with everything else as it was: the byte order mark, the line ends and the
 * final line break. The constructor loads the lines once. Find locates a key within a section,
 * matching both names without regard to case, and also finds where a new key would go. WriteString
 * edits or inserts lines through Find and Insert, and Save joins the lines and writes them
 * atomically. No change reaches the disk until Save is called.
 */
#include "storage/UntIniFile.h"

#include "storage/UntRtf.h"
#include "storage/UntSafeWrite.h"

#include <QFile>
#include <QFileInfo>
#include <optional>
#include <unistd.h>

namespace {

const QByteArray ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

QByteArrayView WithoutReturn(const QByteArray& line) {
    return line.endsWith('\r') ? QByteArrayView(line).chopped(1) : QByteArrayView(line);
}

// The text of a line: UTF-8, or else what Windows programs write.
QString Text(const QByteArray& line) {
    return DecodedOrCp1252(WithoutReturn(line));
}

// The section a "[name]" line opens, or nothing for any other line.
std::optional<QString> SectionOf(const QString& line) {
    const QStringView text = QStringView(line).trimmed();
    if (text.size() < 2 || !text.startsWith(QLatin1Char('[')) || !text.endsWith(QLatin1Char(']')))
        return std::nullopt;
    return text.mid(1, text.size() - 2).trimmed().toString();
}

} // namespace

// A missing or unreadable file leaves no lines, so every read returns its default and Save writes
// a new file from the lines added since.
TIniFile::TIniFile(const QString& path) : FPath(path) {
    // Never held up by a pipe under the file's name.
    const int handle = OpenOrdinaryFile(path);
    QFile file;
    if (handle < 0)
        return;
    if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return;
    }
    QByteArray bytes = file.readAll();
    // The mark is kept apart so that Save can put it back and no section or key on the first line
    // starts with it.
    if (bytes.startsWith(ByteOrderMark)) {
        FMark = ByteOrderMark;
        bytes.remove(0, ByteOrderMark.size());
    }
    if (bytes.isEmpty())
        return;
    FEndsWithBreak = bytes.endsWith('\n');
    FLines = bytes.split('\n');
    // A final line feed ends the last line; it opens no empty one.
    if (FEndsWithBreak)
        FLines.removeLast();
    // The line-end style comes from the first line alone: for "a=1\r\nb=2\n" FCrLf is true, and
    // every inserted line gets a "\r".
    FCrLf = !FLines.isEmpty() && FLines.front().endsWith('\r');
}

// Returns the key's line or -1, and the place after the last non-blank line of the last section
// with that name, or -1 when no such section exists. For "[a]\nx=1\n\n[b]" and a new key in "a",
// insertAt is 2, before the blank line.
std::pair<qsizetype, qsizetype> TIniFile::Find(const QString& section, const QString& key) const {
    qsizetype insertAt = -1;
    bool inSection = false;
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        const QString line = Text(FLines[i]);
        if (const auto name = SectionOf(line)) {
            inSection = name->compare(section, Qt::CaseInsensitive) == 0;
            if (inSection)
                insertAt = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        // Blank lines do not move insertAt, so a new key follows the section's last entry and not
        // the blank lines that part it from the next section.
        if (!line.trimmed().isEmpty())
            insertAt = i + 1;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // equals > 0 skips a line that starts with "=", which names no key.
        if (equals > 0 &&
            QStringView(line).left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return {i, insertAt};
    }
    return {-1, insertAt};
}

QString TIniFile::ReadString(const QString& section, const QString& key,
                             const QString& defaultValue) const {
    const qsizetype line = Find(section, key).first;
    if (line < 0)
        return defaultValue;
    const QString text = Text(FLines[line]);
    // The value is everything after the first "=", untrimmed: "a = 5" gives " 5".
    return text.mid(text.indexOf(QLatin1Char('=')) + 1);
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const auto [line, insertAt] = Find(section, key);
    if (line >= 0) {
        // An unchanged value leaves the line's bytes alone, even where they were not UTF-8.
        if (ReadString(section, key) == value)
            return;
        QByteArray& bytes = FLines[line];
        const bool hadReturn = bytes.endsWith('\r');
        // The key and its spacing keep their original bytes; only the value is replaced, and a
        // "\r" that ended the line is kept.
        bytes = bytes.left(bytes.indexOf('=') + 1) + value.toUtf8() +
                (hadReturn ? QByteArrayLiteral("\r") : QByteArray());
        return;
    }
    if (insertAt >= 0) {
        Insert(insertAt, key + QLatin1Char('=') + value);
        return;
    }
    // With no section of that name, the section and the key are both added at the end of the file.
    Insert(FLines.size(), QLatin1Char('[') + section + QLatin1Char(']'));
    Insert(FLines.size(), key + QLatin1Char('=') + value);
}

void TIniFile::Insert(qsizetype position, const QString& text) {
    // A last line without its line end gets one when a line follows it.
    if (position == FLines.size() && !FEndsWithBreak) {
        if (FCrLf && !FLines.back().endsWith('\r'))
            FLines.back() += '\r';
        FEndsWithBreak = true;
    }
    FLines.insert(position, text.toUtf8() + (FCrLf ? QByteArrayLiteral("\r") : QByteArray()));
}

void TIniFile::Save() const {
    QByteArray bytes = FMark + FLines.join('\n');
    if (FEndsWithBreak && !FLines.isEmpty())
        bytes += '\n';
    WriteFileAtomically(FPath, bytes);
}
