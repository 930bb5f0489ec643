/*
 * Stands in for the real dialogs in tests: each question is written to a list, then answered at
 * once from the front of a script, with the callback run before the call returns. A test fills the
 * script before the code under test asks, and reads the recorded questions afterwards.
 */
#pragma once

#include "words/worded_dialogs.h"

#include <QList>
#include <QString>

#include <variant>

// Dialogs answered from a script, in order; every question asked is recorded.
class ScriptedDialogs : public WordedDialogs {
public:
    struct Question {
        QString kind; // "folder", "alert", "save"
        QStringList texts;
    };
    using Answer = std::variant<std::optional<FilePath>, SameDiskChoice>;

    QList<Answer> script;
    QList<Question> asked;

    using WordedDialogs::sameDiskAlert;
    void chooseFolder(const QString& message, const QString& confirmTitle,
                      std::function<void(std::optional<FilePath>)> done) override {
        asked.append({QStringLiteral("folder"), {message, confirmTitle}});
        done(takePath());
    }
    void sameDiskAlert(const QString& message, const QString& informativeText,
                       const QString& firstButton, const QString& secondButton,
                       std::function<void(SameDiskChoice)> done) override {
        asked.append(
            {QStringLiteral("alert"), {message, informativeText, firstButton, secondButton}});
        // With no answer of this type next in the script, the disk question is answered by asking
        // for another folder.
        SameDiskChoice choice = SameDiskChoice::chooseAnotherFolder;
        if (!script.isEmpty() && std::holds_alternative<SameDiskChoice>(script.first()))
            choice = std::get<SameDiskChoice>(script.takeFirst());
        done(choice);
    }
    void chooseSaveFile(const QString& suggestedName,
                        std::function<void(std::optional<FilePath>)> done) override {
        asked.append({QStringLiteral("save"), {suggestedName}});
        done(takePath());
    }

private:
    // An answer is used up only when its type fits the question. With a SameDiskChoice in front, a
    // path question gets nullopt, like a cancelled dialog, and the choice stays for the next
    // alert.
    std::optional<FilePath> takePath() {
        if (!script.isEmpty() && std::holds_alternative<std::optional<FilePath>>(script.first()))
            return std::get<std::optional<FilePath>>(script.takeFirst());
        return std::nullopt;
    }
};
