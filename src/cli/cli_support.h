#pragma once

#include "cli/scan_output.h"
#include "core/scan_item.h"
#include "model/app_model.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QStringList>

#include <optional>

namespace Cli {

// The context of a scan of DIR as the home folder, by its exact bytes (made absolute); nothing
// (with one line on standard error) when it is not a folder.
std::optional<Core::ScanContext> homeFolderContext(const FilePath& dir);

// Scans the home folder with `model` until the scan ends; with `progress`, the status line goes
// to standard error when it is a terminal. False when Ctrl+C stopped it: what it found so far is
// in the model, which says what it did not scan. Needs a QCoreApplication and
// InterruptWatch::install().
bool scanToEnd(AppModel& model, bool progress);

// Has the model's scans read the settings file of --config (when given) and ignore the
// --exclude patterns too.
void useSettingsOptions(AppModel& model, const std::optional<FilePath>& config,
                        const QStringList& excludes);
// After a scan: false, with the one line on standard error, when it could not use the settings.
bool settingsWereUsable(const AppModel& model);

// What every item of the finished scan adds up to.
ListTotals listedTotals(const AppModel& model);
// What the model's selection adds up to, as a clean of it would take it.
ListTotals selectionTotals(const AppModel& model);

// What a terminal command works with: the application and the one model. The model comes after
// the application and so goes before it: it stops every scan in its destructor, while Qt is
// still whole.
class Session {
public:
    explicit Session(const Core::ScanContext& context) : app_(argc_, argv_), model_(context) {}

    AppModel& model() { return model_; }
    // Every item of the finished scan, whatever its category, in listing order.
    QList<ScanItem> items() const;

private:
    int argc_ = 1;
    char name_[8] = "halcyra";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication app_;
    AppModel model_;
};

} // namespace Cli
