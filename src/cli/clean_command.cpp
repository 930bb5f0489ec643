#include "cli/clean_command.h"

#include "clean/outcome_text.h"
#include "cli/clean_selection.h"
#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/interrupt_watch.h"
#include "cli/scan_output.h"
#include "core/byte_text.h"
#include "model/app_model.h"

#include <QEventLoop>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

struct Options {
    FilePath home;
    CleanRequest request;
    bool permanent = false;
    bool emptyLogs = false;
    bool dryRun = false;
    bool yes = false;
};

enum class Answer { yes, no, interrupted };

// One line from the terminal; Ctrl+C while waiting ends the wait at once.
Answer ask(const QString& question) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s ", question.toUtf8().constData());
    std::fflush(stderr);
    QByteArray line;
    while (!line.endsWith('\n')) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {InterruptWatch::fd(), POLLIN, 0}};
        const int ready = ::poll(fds, InterruptWatch::fd() >= 0 ? 2 : 1, -1);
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

int runCleanCommand(int argc, char** argv) {
    Options options;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0) {
            printCleanHelp();
            return 0;
        }
        if (std::strcmp(arg, "--delete") == 0) {
            options.permanent = true;
        } else if (std::strcmp(arg, "--empty-logs") == 0) {
            options.emptyLogs = true;
        } else if (std::strcmp(arg, "--dry-run") == 0) {
            options.dryRun = true;
        } else if (std::strcmp(arg, "--yes") == 0) {
            options.yes = true;
        } else if (std::strcmp(arg, "--home") == 0 || std::strcmp(arg, "--category") == 0 ||
                   std::strcmp(arg, "--path") == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return Cli::usageError(QByteArray(arg) + " needs a value", Cli::cleanUsage);
            const QByteArray value = argv[++i];
            if (std::strcmp(arg, "--home") == 0) {
                options.home = value;
            } else if (std::strcmp(arg, "--path") == 0) {
                options.request.paths.append(value);
            } else if (const auto category = categoryFromRawValue(QString::fromUtf8(value))) {
                options.request.categories.append(*category);
            } else {
                return Cli::usageError("unknown category: " + terminalText(value).toUtf8(),
                                       Cli::cleanUsage);
            }
        } else {
            return Cli::usageError(QByteArray("unknown option: ") + arg, Cli::cleanUsage);
        }
    }
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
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
    if (!Cli::scanToEnd(model)) {
        std::fprintf(stderr, "Scan stopped \u2014 nothing was cleaned.\n");
        return 130;
    }
    const QList<ScanItem> found = session.items();
    const CleanChoice choice = chooseItems(found, model.selection(), options.request);
    if (choice.unknownPath) {
        return Cli::usageError(terminalText(*choice.unknownPath).toUtf8() +
                                   " is not an item of this scan; nothing was cleaned",
                               Cli::cleanUsage);
    }
    model.setSelection(choice.selection);
    model.setPermanentDelete(options.permanent);
    model.setEmptyLogsInPlace(options.emptyLogs);
    // The model's own reading of the selection: an item inside another selected one is left
    // to the outer item, exactly as the window's plan does.
    const QList<ScanItem> plan = model.selectedItems();
    if (plan.isEmpty()) {
        std::printf("Nothing to clean.\n");
        return 0;
    }
    const qint64 reclaimable = model.selectedBytes();
    printTable(plan, stdout, reclaimable);
    if (options.dryRun) {
        std::printf("Dry run \u2014 nothing was changed.\n");
        return 0;
    }
    if (!options.yes) {
        const Answer answer = ask(cleanQuestion(model.plannedEffects()) + QStringLiteral(" [y/N]"));
        if (answer != Answer::yes) {
            std::printf("Nothing was cleaned.\n");
            return answer == Answer::interrupted ? 130 : 1;
        }
    }

    QEventLoop loop;
    InterruptWatch watch;
    bool stopped = false;
    bool finished = false;
    QList<QPair<ScanItem, Failure>> failed;
    const bool showProgress = ::isatty(STDERR_FILENO) == 1;
    QObject::connect(&model, &AppModel::stepFailed, &loop,
                     [&failed](const ScanItem& item, const Failure& failure) {
                         failed.append({item, failure});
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
    QObject::connect(&watch, &InterruptWatch::interrupted, &loop, [&] {
        stopped = true;
        model.stopPlan();
    });
    model.clean();
    if (!finished && model.isBusy())
        loop.exec();
    if (showProgress)
        std::fprintf(stderr, "\33[2K\r");

    for (const auto& [item, failure] : failed) {
        std::fprintf(stderr, "%s: %s\n", terminalText(trimmedPath(item)).toUtf8().constData(),
                     outcomeText(failure).toUtf8().constData());
    }
    const qint64 notAttempted = model.cleanTotal() - model.cleanDone();
    if (stopped && notAttempted > 0) {
        std::fprintf(stderr, "Stopped \u2014 %s not attempted.\n",
                     countedNoun(notAttempted, QStringLiteral("item")).toUtf8().constData());
    }
    std::printf("%s\n", cleanSummary(model.lastClean(), Audience::terminal).toUtf8().constData());
    std::fflush(stdout);
    if (stopped && notAttempted > 0)
        return 130;
    return failed.isEmpty() ? 0 : 1;
}
