#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMultiHash>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <optional>
#include <unistd.h>

// The memory the process holds in use, from /proc/self/status: "VmRSS:" at
// this moment, "VmHWM:" at its peak (writing 5 to /proc/self/clear_refs makes
// the peak the present), in bytes.
inline qint64 ResidentBytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field)))
                       .trimmed()
                       .split(' ')[0]
                       .toLongLong() *
                   1024;
    return 0;
}

// How far the resident memory rose above where it stood while the work ran;
// none when the peak cannot be reset. Freed memory goes back to the system
// first, so that what the work takes shows instead of coming from the free
// lists.
inline std::optional<qint64> PeakGrowth(const std::function<void()>& work) {
    malloc_trim(0);
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
        return std::nullopt;
    reset.close();
    const qint64 before = ResidentBytes("VmRSS:");
    work();
    return ResidentBytes("VmHWM:") - before;
}

// The resident memory of a process and of every process it started, and
// theirs in turn, from /proc/PID/stat (the parent) and /proc/PID/statm (the
// resident pages); the process itself left out when it only watches, as a
// benchmark watching its children does.
struct TTreeMemory {
    qint64 Bytes = 0;
    int Processes = 0;
};

inline TTreeMemory ProcessTreeResident(qint64 root, bool withRoot = true) {
    QMultiHash<qint64, qint64> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // The command may hold blanks and brackets: the fields follow its last ')'.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children.insert(fields[1].toLongLong(), pid);
    }
    TTreeMemory tree;
    QList<qint64> pending{root};
    while (!pending.isEmpty()) {
        const qint64 pid = pending.takeLast();
        pending += children.values(pid);
        if (pid == root && !withRoot)
            continue;
        QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
        if (!statm.open(QIODevice::ReadOnly))
            continue;
        tree.Bytes += statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
        ++tree.Processes;
    }
    return tree;
}
