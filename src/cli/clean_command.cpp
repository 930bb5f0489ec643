/*
 * Runs the clean command: scans, lists the chosen items, asks on the terminal, cleans, and can
 * empty what was trashed afterwards. runCleanCommand builds the session and hands a CleanRun to
 * the event loop. There each stage starts the next: start(), plan(), clean(), cleaned(), then
 * emptied() if asked for, and end(). Session signals drive the later stages, and members hold what
 * end() needs for its last line and exit status. That status goes through `finish_` once, either
 * from start() when the command ends early or from end().
 */
#include "cli/clean_command.h"

#include "clean/outcome_text.h"
#include "cli/clean_selection.h"
#include "cli/cli_support.h"
#include "cli/interrupt_watch.h"
#include "cli/json_lines.h"
#include "cli/scan_output.h"
#include "core/byte_text.h"
#include "core/category_record.h"
#include "model/session.h"
#include "words/clean_words.h"

#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

// `interrupted` is kept apart from `no` because the exit status differs: 130 for Ctrl+C, 1 for a
// refusal.
enum class Answer { yes, no, interrupted };

// One line from the terminal; Ctrl+C while waiting ends the wait at once.
Answer ask(const QString& question) {
    // The table went to standard output and the question goes to standard error; without this
    // flush the question could appear above the table.
    std::fflush(stdout);
    std::fprintf(stderr, "%s ", question.toUtf8().constData());
    std::fflush(stderr);
    QByteArray line;
    while (!line.endsWith('\n')) {
        // The second descriptor is polled only when the interrupt watch has one; otherwise the
        // count of 1 leaves it out.
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {InterruptWatch::fd(), POLLIN, 0}};
        const int ready = ::poll(fds, InterruptWatch::fd() >= 0 ? 2 : 1, -1);
        // Tested before poll's own result, so a poll broken off by Ctrl+C ends the wait, while one
        // broken off by another signal (EINTR) just starts again.
        if (InterruptWatch::raised())
            return Answer::interrupted;
        if (ready < 0 && errno == EINTR)
            continue;
        char c = 0;
        // End of input or a read error ends the line early, and what was typed so far is judged:
        // "y" without a newline still means yes, nothing at all means no.
        if (ready < 0 || ::read(STDIN_FILENO, &c, 1) != 1)
            break;
        line += c;
    }
    // " YES\n" becomes "yes" and is accepted; an empty line or any other word is a no, as the
    // [y/N] prompt promises.
    const QByteArray answer = line.trimmed().toLower();
    return answer == "y" || answer == "yes" ? Answer::yes : Answer::no;
}

// One `halcyra clean`, in the stages the event loop carries it through: the scan, the plan
// and its question, the clean, and emptying the Trash after it when asked.
class CleanRun {
public:
    CleanRun(const Cli::Options& options, Cli::Terminal& terminal)
        : options_(options), terminal_(terminal), session_(terminal.session()) {}
    // Not copyable: the callbacks and signal connections capture `this`, so the run must stay the
    // one object they point to.
    CleanRun(const CleanRun&) = delete;
    CleanRun& operator=(const CleanRun&) = delete;

    // Scans, then goes on from the loop; `finish` hears the command's status.
    void start(const Cli::Finish& finish) {
        finish_ = finish;
        Cli::scan(terminal_, !options_.quiet, [this](bool whole) {
            if (!whole) {
                std::fprintf(stderr, "Scan stopped \u2014 nothing was cleaned.\n");
                finish_(130);
                return;
            }
            if (!Cli::settingsWereUsable(session_)) {
                finish_(1);
                return;
            }
            if (const std::optional<int> status = plan())
                finish_(*status);
        });
    }

private:
    // Text lines go to standard output unless it carries JSON; then the totals record says it.
    void finalLine(const QString& line, const QJsonObject& extra = {}) const {
        // In text mode `extra` is dropped, as the line itself is all that is printed. In JSON its
        // figures join the totals, and the summary goes in last, so it wins over an equal key.
        if (!options_.json) {
            std::printf("%s\n", line.toUtf8().constData());
            return;
        }
        QJsonObject record = JsonLines::totalsRecord(totals_);
        for (auto it = extra.begin(); it != extra.end(); ++it)
            record.insert(it.key(), it.value());
        record.insert(QStringLiteral("summary"), line);
        JsonLines::print(record, stdout);
    }

    // Chooses the items and asks; the status when the command ends here, else nothing, the
    // clean under way.
    std::optional<int> plan() {
        const QString usage = Cli::usageLine(Cli::Command::clean);
        const CleanChoice choice =
            chooseItems(terminal_.items(), session_.selection(), options_.request);
        // One unknown path refuses the whole command, before the session's selection is touched.
        if (choice.unknownPath) {
            return Cli::usageError(
                terminalText(*choice.unknownPath) +
                    QStringLiteral(" is not an item of this scan; nothing was cleaned"),
                usage);
        }
        // The session must hold the selection and both switches before it is asked for anything
        // below: the items, the totals, the effects named in the question and the clean itself all
        // come from it.
        session_.setSelection(choice.selection);
        session_.setPermanentDelete(options_.permanent);
        session_.setEmptyLogsInPlace(options_.emptyLogs);
        // The session's own reading of the selection: an item inside another selected one is
        // left to the outer item, exactly as the window's plan does.
        plan_ = listingOrder(session_.selectedItems());
        totals_ = Cli::selectionTotals(session_);
        if (plan_.isEmpty()) {
            finalLine(QStringLiteral("Nothing to clean."));
            return 0;
        }
        // What is in the Trash already can only be deleted for good; the command says so rather
        // than asking "to the Trash?" about it.
        if (!options_.permanent &&
            std::any_of(plan_.cbegin(), plan_.cend(), [](const ScanItem& item) {
                return categoryRecord(item.category).trashEntries;
            }))
            return Cli::usageError(
                QStringLiteral("items in the Trash can only be deleted permanently "
                               "\u2014 add --delete; nothing was cleaned"),
                usage);
        if (!options_.quiet) {
            if (options_.json)
                JsonLines::printItems(plan_, session_.selection(), stdout);
            else
                printTable(plan_, totals_, stdout);
        }
        // Only a warning: these items stay in the plan. A permanent clean needs no trash, hence
        // the empty list.
        for (const ScanItem& item :
             options_.permanent ? QList<ScanItem>() : session_.withoutTrash(plan_))
            std::fprintf(stderr, "%s: %s\n", terminalText(trimmedPath(item)).toUtf8().constData(),
                         outcomeText(Failure{OutcomeCode::noVolumeTrash}).toUtf8().constData());
        // Ends before the question, which is why a dry run also works without a terminal or --yes.
        if (options_.dryRun) {
            finalLine(QStringLiteral("Dry run \u2014 nothing was changed."));
            return 0;
        }
        if (!options_.yes) {
            const Answer answer =
                ask(cleanQuestion(session_.plannedEffects()) + QStringLiteral(" [y/N]"));
            if (answer != Answer::yes) {
                finalLine(QStringLiteral("Nothing was cleaned."));
                return answer == Answer::interrupted ? 130 : 1;
            }
        }
        // The clean may already be over when this returns, with `finish_` called by end();
        // returning nothing keeps start() from reporting a second status.
        clean();
        return std::nullopt;
    }

    void clean() {
        // Context object of the connections below: deleting it cuts them all, though the session
        // lives on.
        scope_ = new QObject(&session_);
        showProgress_ = !options_.quiet && ::isatty(STDERR_FILENO) == 1;
        QObject::connect(&session_, &Session::stepFailed, scope_,
                         [this](const ScanItem& item, const Failure& failure) {
                             // Collected rather than printed, so that the messages don't mix with
                             // the progress line; cleaned() prints them once that line is wiped.
                             failed_.append({item, failure});
                         });
        QObject::connect(
            &session_, &Session::stepTaken, scope_,
            [this](const ScanItem& item, CleanAction::Kind action, const CleanOutcome& outcome,
                   qint64 freed) {
                // Failed items count as taken too; cleaned() reports as notAttempted only those
                // that never got this far.
                taken_.insert(item.id());
                if (!options_.json)
                    return;
                JsonLines::print(
                    JsonLines::outcomeRecord(
                        item, action,
                        outcome.error ? QStringLiteral("failed") : QStringLiteral("cleaned"), freed,
                        outcome.error ? outcomeText(*outcome.error) : QString()),
                    stdout);
            });
        QObject::connect(&session_, &Session::cleanDoneChanged, scope_, [this] {
            // The escape clears the line and the final \r returns to its start, so each count
            // overwrites the one before.
            if (showProgress_)
                std::fprintf(stderr, "\33[2KCleaning\u2026 %lld/%lld\r",
                             static_cast<long long>(session_.cleanDone()),
                             static_cast<long long>(session_.cleanTotal()));
        });
        QObject::connect(&session_, &Session::planFinished, scope_, [this] { cleaned(); });
        // Ctrl+C only asks the session to stop; the run still ends through cleaned() and end(), so
        // the summary and the records are written.
        terminal_.onInterrupt([this] {
            stopped_ = true;
            session_.stopPlan();
        });
        // What each item would get, before the clean resets the switches.
        for (const auto& [item, action] : session_.plannedClean())
            actions_.insert(item.id(), action.kind);
        // The clean can end within this call, so the idle check covers a finish that no signal
        // announces; `cleanEnded_` makes the second of two calls harmless.
        session_.clean();
        if (!session_.isBusy())
            cleaned();
    }

    void cleaned() {
        if (cleanEnded_)
            return;
        cleanEnded_ = true;
        if (showProgress_)
            std::fprintf(stderr, "\33[2K\r");
        for (const auto& [item, failure] : std::as_const(failed_)) {
            std::fprintf(stderr, "%s: %s\n", terminalText(trimmedPath(item)).toUtf8().constData(),
                         outcomeText(failure).toUtf8().constData());
        }
        if (options_.json) {
            for (const ScanItem& item : std::as_const(plan_)) {
                if (!taken_.contains(item.id()))
                    JsonLines::print(JsonLines::outcomeRecord(item, actions_.value(item.id()),
                                                              QStringLiteral("notAttempted"), 0),
                                     stdout);
            }
        }
        // With 10 items and 7 done, 3 were not attempted. If Ctrl+C came after the last item this
        // is 0, and the run counts as complete.
        notAttempted_ = session_.cleanTotal() - session_.cleanDone();
        if (stopped_ && notAttempted_ > 0) {
            std::fprintf(stderr, "Stopped \u2014 %s not attempted.\n",
                         countedNoun(notAttempted_, QStringLiteral("item")).toUtf8().constData());
        }
        summary_ = cleanSummary(session_.lastClean(), Audience::terminal);
        reclaimed_ = session_.cleanReclaimed();
        // A clean cut short doesn't go on to empty the Trash, nor does one that trashed nothing.
        if (options_.emptyTrashAfter && !(stopped_ && notAttempted_ > 0) &&
            session_.trashedCount() > 0) {
            // end() will print only the emptying's summary in text mode, so the clean's own is
            // printed here; JSON carries it as cleanSummary instead.
            if (!options_.json)
                std::printf("%s\n", summary_.toUtf8().constData());
            QObject::connect(&session_, &Session::trashEmptied, scope_, [this] { emptied(); });
            session_.emptyTrashed();
            if (!session_.isBusy())
                emptied();
            return;
        }
        end();
    }

    void emptied() {
        if (emptyEnded_)
            return;
        emptyEnded_ = true;
        const QStringList failures = failureLines(session_.failures());
        for (const QString& failure : failures)
            std::fprintf(stderr, "%s\n", failure.toUtf8().constData());
        emptyFailed_ = !failures.isEmpty();
        emptiedSummary_ = outcomeSummary(session_.lastOutcome(), Audience::terminal);
        end();
    }

    void end() {
        const QJsonObject figures = {{QStringLiteral("reclaimed"), reclaimed_},
                                     {QStringLiteral("failed"), qint64(failed_.size())}};
        if (emptiedSummary_.isEmpty()) {
            finalLine(summary_, figures);
        } else {
            QJsonObject extra = figures;
            extra.insert(QStringLiteral("cleanSummary"), summary_);
            extra.insert(QStringLiteral("trashEmptied"), !emptyFailed_);
            finalLine(emptiedSummary_, extra);
        }
        std::fflush(stdout);
        terminal_.onInterrupt({});
        // Deleted later, not at once, because end() may be running inside a slot connected through
        // this very object.
        scope_->deleteLater();
        // A stop with items left outranks failures: 3 not attempted and 1 failed gives 130, not 1.
        if (stopped_ && notAttempted_ > 0)
            finish_(130);
        else
            finish_(failed_.isEmpty() && !emptyFailed_ ? 0 : 1);
    }

    const Cli::Options& options_;
    Cli::Terminal& terminal_;
    Session& session_;
    Cli::Finish finish_;
    QList<ScanItem> plan_;
    ListTotals totals_;
    QObject* scope_ = nullptr; // holds the links of the clean and the emptying while they run
    bool showProgress_ = false;
    bool stopped_ = false;
    bool cleanEnded_ = false;
    bool emptyEnded_ = false;
    QList<QPair<ScanItem, Failure>> failed_;
    QSet<QByteArray> taken_;
    QHash<QByteArray, CleanAction::Kind> actions_;
    qint64 notAttempted_ = 0;
    QString summary_;
    qint64 reclaimed_ = 0;
    bool emptyFailed_ = false;
    QString emptiedSummary_;
};

} // namespace

int runCleanCommand(const Cli::Options& options) {
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    // Checked before the scan, so that the user doesn't wait for one whose question could never be
    // answered.
    if (!terminal && !options.yes && !options.dryRun) {
        std::fprintf(stderr, "halcyra: standard input is not a terminal, so nothing can be "
                             "confirmed \u2014 add --yes to clean without asking\n");
        return 2;
    }
    const std::optional<Core::ScanContext> context = Cli::commandContext(options.home);
    if (!context)
        return 1;

    Cli::Terminal run(*context);
    Cli::useSettingsOptions(run.session(), options.config, options.excludes);
    // Declared after `run`, whose session it refers to, so it is destroyed first; both outlive
    // exec(), during which the callbacks fire.
    CleanRun clean(options, run);
    return run.exec([&clean](const Cli::Finish& finish) { clean.start(finish); });
}
