/*
 * Runs one clean from the terminal: scan, choose the items, list them, ask, clean, empty what was
 * trashed if requested, and sum up. The model does the work and reports through signals, which
 * handlers collect into local variables while an event loop waits for the end. The list, the
 * outcome records and the summary go to standard output; the question, progress and warnings go to
 * standard error, so they do not mix with JSON.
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
#include "model/app_model.h"
#include "model/clean_words.h"

#include <QEventLoop>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

enum class Answer { yes, no, interrupted };

// One line from the terminal; Ctrl+C while waiting ends the wait at once.
Answer ask(const QString& question) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s ", question.toUtf8().constData());
    std::fflush(stderr);
    QByteArray line;
    // Reads byte by byte up to the newline. End of input or a read error keeps what came so far:
    // nothing typed counts as no, while a "y" without a newline still counts as yes.
    while (!line.endsWith('\n')) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {InterruptWatch::fd(), POLLIN, 0}};
        const int ready = ::poll(fds, InterruptWatch::fd() >= 0 ? 2 : 1, -1);
        // Tested before the EINTR case below, because Ctrl+C can itself end poll that way and must
        // not be taken for a mere retry.
        if (InterruptWatch::raised())
            return Answer::interrupted;
        if (ready < 0 && errno == EINTR)
            continue;
        char c = 0;
        if (ready < 0 || ::read(STDIN_FILENO, &c, 1) != 1)
            break;
        line += c;
    }
    const QByteArray answer = line.trimmed().toLower();
    return answer == "y" || answer == "yes" ? Answer::yes : Answer::no;
}

} // namespace

// Answers the exit status: 130 when a stop cut the scan, the question or the clean short, 1 when
// the user declined or something failed, 0 when there was nothing to do or the work went through.
int runCleanCommand(const Cli::Options& options) {
    const QString usage = Cli::usageLine(Cli::Command::clean);
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    // Refused before the scan, so that a long wait does not end in a question nobody can answer.
    if (!terminal && !options.yes && !options.dryRun) {
        std::fprintf(stderr, "halcyra: standard input is not a terminal, so nothing can be "
                             "confirmed \u2014 add --yes to clean without asking\n");
        return 2;
    }
    const std::optional<Core::ScanContext> context = options.home.isEmpty()
                                                         ? Core::ScanContext::forThisProcess()
                                                         : Cli::homeFolderContext(options.home);
    if (!context)
        return 1;

    Cli::Session session(*context);
    AppModel& model = session.model();
    Cli::useSettingsOptions(model, options.config, options.excludes);
    if (!Cli::scanToEnd(model, !options.quiet)) {
        std::fprintf(stderr, "Scan stopped \u2014 nothing was cleaned.\n");
        return 130;
    }
    if (!Cli::settingsWereUsable(model))
        return 1;
    const QList<ScanItem> found = session.items();
    const CleanChoice choice = chooseItems(found, model.selection(), options.request);
    if (choice.unknownPath) {
        return Cli::usageError(
            terminalText(*choice.unknownPath) +
                QStringLiteral(" is not an item of this scan; nothing was cleaned"),
            usage);
    }
    // The model must hold the selection and the switches before the plan, the totals and the
    // question below are taken from it.
    model.setSelection(choice.selection);
    model.setPermanentDelete(options.permanent);
    model.setEmptyLogsInPlace(options.emptyLogs);
    // The model's own reading of the selection: an item inside another selected one is left
    // to the outer item, exactly as the window's plan does.
    const QList<ScanItem> plan = listingOrder(model.selectedItems());
    ListTotals totals = Cli::selectionTotals(model);
    // Text lines go to standard output unless it carries JSON; then the totals record says it.
    const auto finalLine = [&](const QString& line, const QJsonObject& extra = {}) {
        if (!options.json) {
            std::printf("%s\n", line.toUtf8().constData());
            return;
        }
        QJsonObject record = JsonLines::totalsRecord(totals);
        // Extras replace a totals field of the same name; the summary goes in last and wins over
        // both.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            record.insert(it.key(), it.value());
        record.insert(QStringLiteral("summary"), line);
        JsonLines::print(record, stdout);
    };
    if (plan.isEmpty()) {
        finalLine(QStringLiteral("Nothing to clean."));
        return 0;
    }
    // What is in the Trash already can only be deleted for good; the command says so rather
    // than asking "to the Trash?" about it.
    if (!options.permanent && std::any_of(plan.cbegin(), plan.cend(), [](const ScanItem& item) {
            return categoryRecord(item.category).trashEntries;
        }))
        return Cli::usageError(QStringLiteral("items in the Trash can only be deleted permanently "
                                              "\u2014 add --delete; nothing was cleaned"),
                               usage);
    if (!options.quiet) {
        if (options.json)
            JsonLines::printItems(plan, model.selection(), stdout);
        else
            printTable(plan, totals, stdout);
    }
    // This is a warning and no stop: the items stay in the plan. A permanent clean needs no trash,
    // so its list is empty.
    for (const ScanItem& item : options.permanent ? QList<ScanItem>() : model.withoutTrash(plan))
        std::fprintf(stderr, "%s: %s\n", terminalText(trimmedPath(item)).toUtf8().constData(),
                     outcomeText(Failure{OutcomeCode::noVolumeTrash}).toUtf8().constData());
    // Placed ahead of the question, so a dry run needs neither a terminal nor --yes.
    if (options.dryRun) {
        finalLine(QStringLiteral("Dry run \u2014 nothing was changed."));
        return 0;
    }
    if (!options.yes) {
        const Answer answer = ask(cleanQuestion(model.plannedEffects()) + QStringLiteral(" [y/N]"));
        if (answer != Answer::yes) {
            finalLine(QStringLiteral("Nothing was cleaned."));
            return answer == Answer::interrupted ? 130 : 1;
        }
    }

    QEventLoop loop;
    InterruptWatch watch;
    bool stopped = false;
    bool finished = false;
    QList<QPair<ScanItem, Failure>> failed;
    QSet<QByteArray> taken;
    // The progress line is redrawn with escape codes, which would litter a redirected log.
    const bool showProgress = !options.quiet && ::isatty(STDERR_FILENO) == 1;
    // The handlers are connected before clean() is called, since a signal raised inside that call
    // would otherwise be lost.
    QObject::connect(&model, &AppModel::stepFailed, &loop,
                     [&failed](const ScanItem& item, const Failure& failure) {
                         failed.append({item, failure});
                     });
    QObject::connect(
        &model, &AppModel::stepTaken, &loop,
        [&](const ScanItem& item, CleanAction::Kind action, const CleanOutcome& outcome,
            qint64 freed) {
            // Noted before the JSON test; planned items whose ids are missing here get a
            // notAttempted record later.
            taken.insert(item.id());
            if (!options.json)
                return;
            JsonLines::print(
                JsonLines::outcomeRecord(
                    item, action,
                    outcome.error ? QStringLiteral("failed") : QStringLiteral("cleaned"), freed,
                    outcome.error ? outcomeText(*outcome.error) : QString()),
                stdout);
        });
    QObject::connect(&model, &AppModel::cleanDoneChanged, &loop, [&] {
        if (showProgress)
            std::fprintf(stderr, "\33[2KCleaning\u2026 %lld/%lld\r",
                         static_cast<long long>(model.cleanDone()),
                         static_cast<long long>(model.cleanTotal()));
    });
    QObject::connect(&model, &AppModel::planFinished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // An interrupt asks the model to stop but does not quit the loop, which runs on until
    // planFinished, so steps reported before then are still recorded.
    QObject::connect(&watch, &InterruptWatch::interrupted, &loop, [&] {
        stopped = true;
        model.stopPlan();
    });
    // What each item would get, before the clean resets the switches.
    QHash<QByteArray, CleanAction::Kind> actions;
    for (const auto& [item, action] : model.plannedClean())
        actions.insert(item.id(), action.kind);
    model.clean();
    // quit() has no effect on a loop that is not running yet, so a plan that finished inside
    // clean() would leave exec() waiting for good; the flag prevents that, and isBusy() covers a
    // clean with nothing under way.
    if (!finished && model.isBusy())
        loop.exec();
    if (showProgress)
        std::fprintf(stderr, "\33[2K\r");

    // Held back until the progress line is cleared, so that the two do not overwrite each other.
    for (const auto& [item, failure] : failed) {
        std::fprintf(stderr, "%s: %s\n", terminalText(trimmedPath(item)).toUtf8().constData(),
                     outcomeText(failure).toUtf8().constData());
    }
    if (options.json) {
        // With 5 items planned and 3 taken, the other 2 are printed here with the action they
        // would have had and 0 bytes freed.
        for (qsizetype i = 0; i < plan.size(); ++i) {
            if (!taken.contains(plan[i].id()))
                JsonLines::print(JsonLines::outcomeRecord(plan[i], actions.value(plan[i].id()),
                                                          QStringLiteral("notAttempted"), 0),
                                 stdout);
        }
    }
    // With a total of 12 and 9 done, 3 are left. An interrupt that came too late to leave any
    // counts as a full run: no message, emptying still allowed, and no status 130.
    const qint64 notAttempted = model.cleanTotal() - model.cleanDone();
    if (stopped && notAttempted > 0) {
        std::fprintf(stderr, "Stopped \u2014 %s not attempted.\n",
                     countedNoun(notAttempted, QStringLiteral("item")).toUtf8().constData());
    }
    // Summary and reclaimed bytes are read before the emptying, so the final record keeps the
    // clean's own figures beside its result.
    const QString summary = cleanSummary(model.lastClean(), Audience::terminal);
    const qint64 reclaimed = model.cleanReclaimed();
    bool emptyFailed = false;
    QString emptiedSummary;
    if (options.emptyTrashAfter && !(stopped && notAttempted > 0) && model.trashedCount() > 0) {
        // As text, the clean's summary is printed now and the emptying's line follows at the end;
        // as JSON, both go into the one totals record.
        if (!options.json)
            std::printf("%s\n", summary.toUtf8().constData());
        // Needs its own flag, as `finished` may still be set from the clean. It guards exec() the
        // same way when the emptying ends inside emptyTrashed().
        bool emptied = false;
        QObject::connect(&model, &AppModel::trashEmptied, &loop, [&] {
            emptied = true;
            loop.quit();
        });
        model.emptyTrashed();
        if (!emptied && model.isBusy())
            loop.exec();
        for (const QString& failure : model.failures())
            std::fprintf(stderr, "%s\n", failure.toUtf8().constData());
        emptyFailed = !model.failures().isEmpty();
        emptiedSummary = model.summary();
    }
    if (emptiedSummary.isEmpty()) {
        finalLine(summary, {{QStringLiteral("reclaimed"), reclaimed},
                            {QStringLiteral("failed"), qint64(failed.size())}});
    } else {
        finalLine(emptiedSummary, {{QStringLiteral("reclaimed"), reclaimed},
                                   {QStringLiteral("failed"), qint64(failed.size())},
                                   {QStringLiteral("cleanSummary"), summary},
                                   {QStringLiteral("trashEmptied"), !emptyFailed}});
    }
    std::fflush(stdout);
    // Comes ahead of the failure test: a clean cut short answers 130 even when items failed.
    if (stopped && notAttempted > 0)
        return 130;
    return failed.isEmpty() && !emptyFailed ? 0 : 1;
}
