// Placeholder: the walker is being written.
#include "scan/disk_sizer.h"

namespace DiskSizer {
Measurement measure(const FilePath&, const QSet<QByteArray>&) { return {}; }
void largeFiles(const FilePath&, const QSet<QByteArray>&, qint64, bool, QList<ScanItem>&) {}
} // namespace DiskSizer
