#pragma once

#include "core/scan_context.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// Starting an outside tool, for the rules that ask one and for the cleaner that has one remove
// what it made.
namespace Tools {

struct ToolResult {
    int status = 0;
    QString output;
};

// Runs an executable by its full path with the arguments (no shell) and the context's
// environment, stderr discarded; nothing when it cannot be started, or when it was stopped: by
// the scan's cancellation, or because it had not ended within `limit`.
std::optional<ToolResult> runTool(const Core::ScanContext& context, const QString& executable,
                                  const QStringList& arguments,
                                  std::chrono::milliseconds limit = std::chrono::hours(24));

// runTool, with the descriptor `sharedFd` left open in the tool so that an argument can name the
// file as "/dev/fd/N": the way to hand a tool a path whose bytes are not valid UTF-8, which an
// argument list of text cannot carry.
std::optional<ToolResult>
runToolSharingFile(const Core::ScanContext& context, const QString& executable,
                   const QStringList& arguments, int sharedFd,
                   std::chrono::milliseconds limit = std::chrono::hours(24));

} // namespace Tools
