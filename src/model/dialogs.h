#pragma once

#include "core/scan_item.h"

#include <QString>

#include <functional>
#include <optional>

// The few questions the model asks the user. Answers come back through the callbacks, later or
// at once; the app answers with real dialogs, the tests with scripted ones.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    enum class SameDiskChoice { chooseAnotherFolder, moveAnyway };

    // A folder chooser: folders only, new folders allowed, one folder; confirm button titled
    // `confirmTitle`. Nothing when cancelled.
    virtual void chooseFolder(const QString& message, const QString& confirmTitle,
                              std::function<void(std::optional<FilePath>)> done) = 0;

    // An alert with two buttons in this order; the first is the default.
    virtual void sameDiskAlert(const QString& message, const QString& informativeText,
                               const QString& firstButton, const QString& secondButton,
                               std::function<void(SameDiskChoice)> done) = 0;

    // A save chooser for comma-separated text proposing `suggestedName`. Nothing when cancelled.
    virtual void chooseSaveFile(const QString& suggestedName,
                                std::function<void(std::optional<FilePath>)> done) = 0;

    // A short line that needs no answer (where a report went). Shown only where a window is.
    virtual void notice(const QString& text) { (void)text; }
};
