#pragma once

#include "core/scan_item.h"

#include "model/app_model.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>

#include <optional>

namespace Cli {

extern const char* const scanUsage;
extern const char* const cleanUsage;
extern const char* const fullUsage;

// One line on standard error naming the fault and the usage; returns the exit status 2.
int usageError(const QByteArray& detail, const char* usage = fullUsage);

// The context of a scan of DIR as the home folder, by its exact bytes (made absolute); nothing
// (with one line on standard error) when it is not a folder.
std::optional<Core::ScanContext> homeFolderContext(const FilePath& dir);

// Scans the home folder with `model` until the scan ends; progress goes to standard error when
// it is a terminal. False when Ctrl+C stopped it: what it found so far is in the model, which
// says what it did not scan. Needs a QCoreApplication and InterruptWatch::install().
bool scanToEnd(AppModel& model);

// What a terminal command works with: the application and the one model. The model comes after
// the application and so goes before it: it stops every scan in its destructor, while Qt is
// still whole.
class Session {
public:
    explicit Session(const Core::ScanContext& context) : app_(argc_, argv_), model_(context) {}

    AppModel& model() { return model_; }
    // Every item of the finished scan, whatever its category.
    QList<ScanItem> items() const;

private:
    int argc_ = 1;
    char name_[8] = "halcyra";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication app_;
    AppModel model_;
};

} // namespace Cli
