/*
 * Keeps one status line up to date while a scan runs. The constructor fills running_ with the
 * units that can find something, unitDone takes one out and redraws, and end() wipes the line. The
 * item and byte figures are the caller's running totals; nothing is added up here.
 */
#include "cli/scan_progress.h"

#include "core/byte_text.h"
#include "core/category_applicability.h"

#include <QStringList>

#include <algorithm>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The ioctl fails when the stream is not a terminal, and some terminals report 0 columns; both
// fall back to 80.
int terminalWidth(FILE* out) {
    winsize size{};
    if (::ioctl(::fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace

QList<ScanUnit> ScanProgress::unitsThatApply(const FilePath& home) {
    const QList<CleanupCategory> applicable = applicableCategories(home);
    QList<ScanUnit> units;
    for (ScanUnit unit : allScanUnits()) {
        const QList<CleanupCategory> filled = categories(unit);
        // One applicable category is enough to keep a unit, since a unit can fill several.
        if (std::any_of(filled.begin(), filled.end(),
                        [&](CleanupCategory c) { return applicable.contains(c); }))
            units.append(unit);
    }
    return units;
}

ScanProgress::ScanProgress(bool enabled, const FilePath& home, FILE* out)
    : enabled_(enabled), out_(out) {
    if (enabled_)
        running_ = unitsThatApply(home);
}

void ScanProgress::show(qint64 items, qint64 bytes) {
    if (!enabled_)
        return;
    QString line = QStringLiteral("Scanning\u2026 ") + countedNoun(items, QStringLiteral("item")) +
                   QStringLiteral(", ") + byteText(bytes);
    if (!running_.isEmpty()) {
        QStringList names;
        for (ScanUnit unit : running_)
            names.append(unitName(unit));
        line += QStringLiteral(" \u2014 ") + names.join(QStringLiteral(", "));
    }
    // One terminal line, never wrapped: a wrapped line could not be redrawn in place.
    const int width = terminalWidth(out_) - 1;
    // At 80 columns the width is 79: a longer line is cut to 78 characters plus the ellipsis. The
    // last column stays free.
    if (line.size() > width)
        line = line.left(std::max(0, width - 1)) + QChar(0x2026);
    std::fprintf(out_, "\33[2K\r%s", line.toUtf8().constData());
    std::fflush(out_);
}

void ScanProgress::unitDone(ScanUnit unit, qint64 items, qint64 bytes) {
    // Does nothing for a unit that was left out as not applicable.
    running_.removeOne(unit);
    show(items, bytes);
}

void ScanProgress::end() {
    if (!enabled_)
        return;
    std::fprintf(out_, "\33[2K\r");
    std::fflush(out_);
}
