#pragma once

#include "core/scan_item.h"
#include "rules/rule_support.h"
#include "rules/rules.h"
#include "scan/disk_sizer.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The pieces every tool of the old-toolchains rule shares, and the tools themselves. Each tool
// answers on its own: when what one of them uses cannot be worked out, it offers nothing and
// the others still do.
namespace Rules::Toolchains {

inline constexpr qint64 toolchainMinimum = 10 * MiB;

// The tool's folder: the context's variable when it holds an absolute path (the variable
// belongs to the user's session, not to this process's start), else its usual place.
FilePath toolFolder(const Core::ScanContext& context, const char* variable,
                    const QByteArray& usual);

// The installed versions in a folder: its real folders, and none when the folder is reached
// through a link below the home.
QList<ListedEntry> versionFolders(const Core::ScanContext& context, const FilePath& folder);

inline QString nameText(const QByteArray& name) {
    return QString::fromUtf8(name);
}

// An installed version nothing uses, with the command that installs it again.
ScanItem toolchainItem(const FilePath& path, const QString& displayName, const QString& reinstall,
                       const DiskSizer::Measurement& size);
// Measures the version and appends it as an item unless it is below the minimum size.
void appendToolchainItem(QList<ScanItem>& into, const FilePath& path, const QString& displayName,
                         const QString& reinstall);

// The versions not in use as items, named "<tool> <version>" and reinstalled with
// "<install> <version>".
QList<ScanItem> unusedVersionItems(const QList<ListedEntry>& versions,
                                   const QSet<QByteArray>& inUse, const char* tool,
                                   const char* install);

// The texts of the projects' files of these names; nothing when one cannot be read.
std::optional<QList<QByteArray>> projectFiles(const ProjectSurvey& survey,
                                              const QSet<QByteArray>& names);

// The version managers, whose choice projects pin too.
QList<ScanItem> rustupItems(const ProjectSurvey& survey);
QList<ScanItem> pyenvItems(const ProjectSurvey& survey);
QList<ScanItem> nvmItems(const ProjectSurvey& survey);
// The installs that know their own current version.
QList<ScanItem> sdkmanItems(const Core::ScanContext& context);
QList<ScanItem> vscodeServerItems(const Core::ScanContext& context);
QList<ScanItem> androidImageItems(const Core::ScanContext& context);

} // namespace Rules::Toolchains
