#pragma once

#include "rules/rule_toolkit.h"
#include "rules/rules.h"

#include <optional>

// Linux packages and self-contained programs in Downloads.
namespace Rules {

// How a downloaded package or program is offered: a .deb or .rpm whose package and version is
// installed is safe, any other review; an AppImage or .run file is review. Nothing for other
// names, and for anything but a regular file of at least 1 MiB. The package tools asked are
// the context's.
std::optional<Classification> packageInstaller(const ListedEntry& entry,
                                               const Core::ScanContext& context);

struct PackageIdentity {
    QByteArray name;
    QByteArray version;
    // The version came from the file name, which drops the epoch ("1:").
    bool versionWithoutEpoch = false;
};

// Name and version from a file name as the package tools write it:
// NAME_VERSION[_ARCH].deb, NAME-VERSION-RELEASE.ARCH.rpm.
std::optional<PackageIdentity> debianIdentityFromName(const QByteArray& fileName);
std::optional<PackageIdentity> rpmIdentityFromName(const QByteArray& fileName);

} // namespace Rules
