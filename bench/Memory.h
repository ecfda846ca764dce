#pragma once

#include <QByteArray>
#include <QFile>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <optional>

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
