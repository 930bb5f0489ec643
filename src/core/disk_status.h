#pragma once

#include <QtGlobal>

namespace Core {
class ScanContext;
}

struct DiskStatus {
    qint64 total = 0;
    qint64 available = 0;
    friend bool operator==(const DiskStatus&, const DiskStatus&) = default;
};

// statvfs of the home folder: capacity and the space available to the user; zeros on failure.
DiskStatus readDiskStatus(const Core::ScanContext& context);

// Can the three folders that need extra rights be listed? The first success answers.
bool probeFullDiskAccess(const Core::ScanContext& context);
