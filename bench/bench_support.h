#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <sys/resource.h>

// Small helpers shared by the hand-run benchmarks.
namespace Bench {

inline double median(QList<double> values) {
    if (values.isEmpty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Peak resident set of this process so far, in KiB.
inline long peakRssKiB() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Current resident set, in KiB, from /proc.
inline long currentRssKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Runs the shared tree generator when it is around; false when it is not.
inline bool generateTree(const QString& kind, const QString& root, int entries) {
    const QString script = QStringLiteral("/work/shared/tools/gen_trees.py");
    const QString alt = qEnvironmentVariable("HALCYRA_GEN_TREES", script);
    if (!QFile::exists(alt))
        return false;
    QProcess gen;
    gen.setProcessChannelMode(QProcess::ForwardedChannels);
    gen.start(QStringLiteral("python3"),
              {alt, kind, root, QStringLiteral("--entries"), QString::number(entries)});
    return gen.waitForFinished(-1) && gen.exitCode() == 0;
}

} // namespace Bench
