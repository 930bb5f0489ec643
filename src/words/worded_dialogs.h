#pragma once

#include "model/dialogs.h"

#include <QString>

#include <functional>
#include <optional>

// The session's questions in the words the user reads, asked through a few plain dialogs that
// the app shows for real and the tests script.
class WordedDialogs : public Dialogs {
public:
    void chooseMoveFolder(qint64 projects, qint64 bytes,
                          std::function<void(std::optional<FilePath>)> done) final;
    void sameDiskAlert(std::function<void(SameDiskChoice)> done) final;
    // The save chooser proposes the dated name; the report is written whole or not at all (a
    // failed write leaves the earlier file as it was), and a notice says which.
    void saveReport(std::function<ReportContent()> report) final;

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
