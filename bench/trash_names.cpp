// Trashing many folders of one name (idle node_modules) next to as many of different names,
// each through the plan the terminal's clean runs after its scan (Session::clean on a model
// holding the items), in one run; `trash-put` from trash-cli on the same shapes is the
// reference when it is installed. Each shape gets a fresh home, so its Trash starts empty.
//
//   bench_trash_names [items] [same|distinct|terminal]   (default 3000, both shapes)
//
// With one shape named, only that one runs: for counting system calls per item, e.g.
//   strace -c -f bench_trash_names 3000 same
// "terminal" runs the whole `halcyra clean --category nodeModules --yes` instead, scan
// included, over that many idle projects whose node_modules hold 1 MiB each (so the rule lists
// them: about 1 GiB per 1,000 items), and tells the clean's share as the run's time less that
// of a --dry-run of the same command.

#include "cli/command_line.h"
#include "model/session.h"
#include "words/clean_words.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// One folder per item, each holding one small file: "node_modules" in its own project, or a
// folder of its own name.
QList<QByteArray> makeFolders(const QByteArray& root, int count, bool sameName) {
    QList<QByteArray> items;
    ::mkdir(root.constData(), 0755);
    for (int i = 0; i < count; ++i) {
        const QByteArray project = root + "/p" + QByteArray::number(i);
        ::mkdir(project.constData(), 0755);
        const QByteArray item =
            project + (sameName ? QByteArray("/node_modules") : "/cache-" + QByteArray::number(i));
        ::mkdir(item.constData(), 0755);
        const int fd =
            ::open((item + "/index.js").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, "module.exports = 1;\n", 20) != 20) {
            if (fd >= 0)
                ::close(fd);
            return {};
        }
        ::close(fd);
        items.append(item);
    }
    return items;
}

// Seconds the plan took; -1 when an item failed.
double trashThroughThePlan(const QByteArray& home, const QList<QByteArray>& paths) {
    QList<ScanItem> items;
    QSet<QByteArray> selection;
    for (const QByteArray& path : paths) {
        items.append(ScanItem{path,
                              QStringLiteral("node_modules"),
                              4096,
                              {},
                              CleanupCategory::nodeModules,
                              Risk::safe});
        selection.insert(items.last().id());
    }
    Session model(Core::ScanContext(home), items);
    model.setSelection(selection);
    QEventLoop loop;
    QObject::connect(&model, &Session::planFinished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    model.clean();
    if (model.isBusy())
        loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!model.failures().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failureLines(model.failures()).first()));
        return -1;
    }
    return seconds;
}

// trash-put on the same items, at most 500 paths a call, its Trash in `home`.
double trashPut(const QString& program, const QByteArray& home, const QList<QByteArray>& paths) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), QFile::decodeName(home));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QFile::decodeName(home + "/.local/share"));
    QElapsedTimer timer;
    timer.start();
    for (qsizetype i = 0; i < paths.size(); i += 500) {
        QStringList arguments;
        for (qsizetype j = i; j < std::min(paths.size(), i + 500); ++j)
            arguments.append(QFile::decodeName(paths[j]));
        QProcess run;
        run.setProcessEnvironment(environment);
        run.start(program, arguments);
        if (!run.waitForFinished(-1) || run.exitCode() != 0)
            return -1;
    }
    return timer.nsecsElapsed() / 1e9;
}

// Idle projects under home/Code, each with a node_modules of 1 MiB, last touched eight months ago.
bool makeIdleProjects(const QByteArray& home, int count) {
    const QByteArray megabyte(1 << 20, 'x');
    ::mkdir(home.constData(), 0755);
    ::mkdir((home + "/Code").constData(), 0755);
    const struct timespec old[2] = {{std::time(nullptr) - 240 * 86400, 0},
                                    {std::time(nullptr) - 240 * 86400, 0}};
    for (int i = 0; i < count; ++i) {
        const QByteArray project = home + "/Code/app" + QByteArray::number(i);
        const QByteArray modules = project + "/node_modules";
        if (::mkdir(project.constData(), 0755) != 0 || ::mkdir(modules.constData(), 0755) != 0)
            return false;
        for (const auto& [path, content] :
             {std::pair{project + "/package.json", QByteArray("{}\n")},
              std::pair{modules + "/blob.js", megabyte}}) {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            const bool written =
                fd >= 0 && ::write(fd, content.constData(), content.size()) == content.size();
            if (fd >= 0)
                ::close(fd);
            if (!written)
                return false;
            ::utimensat(AT_FDCWD, path.constData(), old, AT_SYMLINK_NOFOLLOW);
        }
        ::utimensat(AT_FDCWD, modules.constData(), old, AT_SYMLINK_NOFOLLOW);
        ::utimensat(AT_FDCWD, project.constData(), old, AT_SYMLINK_NOFOLLOW);
    }
    return true;
}

// Seconds one run of `halcyra clean` with these arguments took, its output discarded; -1 when
// it failed.
double runClean(const QByteArray& home, QList<QByteArray> arguments) {
    arguments = QList<QByteArray>{"halcyra", "clean", "--home", home, "--category", "nodeModules"} +
                arguments;
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(null, STDOUT_FILENO);
    QElapsedTimer timer;
    timer.start();
    const int status = runCommandLine(int(argv.size()) - 1, argv.data());
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(null);
    return status == 0 ? seconds : -1;
}

int terminalRun(int count) {
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/bench_trash_names-XXXXXX"));
    const QByteArray home = QFile::encodeName(tmp.path()) + "/home";
    if (!makeIdleProjects(home, count)) {
        std::fprintf(stderr, "could not make the fixture\n");
        return 1;
    }
    const double scanOnly = runClean(home, {"--dry-run"});
    const double whole = runClean(home, {"--yes"});
    const QByteArray files = home + "/.local/share/Trash/files";
    const int trashed =
        int(QDir(QFile::decodeName(files)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    if (scanOnly < 0 || whole < 0 || trashed != count) {
        std::fprintf(stderr, "the clean did not trash all %d node_modules (%d)\n", count, trashed);
        return 1;
    }
    const double clean = whole - scanOnly;
    std::printf("halcyra clean --category nodeModules --yes, %d idle node_modules\n", count);
    std::printf("  whole run %.3f s, of which the scan (--dry-run) %.3f s\n", whole, scanOnly);
    std::printf("  the clean: %.3f s, %.0f items/s\n", clean, clean > 0 ? count / clean : 0.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 3000;
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    if (only == "terminal")
        return terminalRun(count);
    QCoreApplication app(argc, argv);
    const QString reference = QStandardPaths::findExecutable(QStringLiteral("trash-put"));
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/bench_trash_names-XXXXXX"));
    const QByteArray base = QFile::encodeName(tmp.path());

    struct Figures {
        double ours = 0;
        double reference = 0;
    };
    Figures figures[2];
    int run = 0;
    for (const bool sameName : {true, false}) {
        Figures& shape = figures[sameName ? 0 : 1];
        if (!only.isEmpty() && only != (sameName ? "same" : "distinct"))
            continue;
        const QByteArray home = base + "/home" + QByteArray::number(++run);
        ::mkdir(home.constData(), 0755);
        const QList<QByteArray> items = makeFolders(home + "/work", count, sameName);
        if (items.isEmpty()) {
            std::fprintf(stderr, "could not make the fixture\n");
            return 1;
        }
        shape.ours = trashThroughThePlan(home, items);
        if (shape.ours < 0)
            return 1;
        if (!reference.isEmpty() && only.isEmpty()) {
            const QByteArray refHome = base + "/home" + QByteArray::number(++run);
            ::mkdir(refHome.constData(), 0755);
            shape.reference =
                trashPut(reference, refHome, makeFolders(refHome + "/work", count, sameName));
        }
    }

    const auto rate = [count](double seconds) { return seconds > 0 ? count / seconds : 0.0; };
    std::printf("%d folders to the Trash, one run\n", count);
    std::printf("  %-34s %10s %12s\n", "", "seconds", "items/s");
    const char* titles[2] = {"same name (node_modules)", "different names"};
    for (int i = 0; i < 2; ++i) {
        if (figures[i].ours <= 0)
            continue;
        std::printf("  %-34s %10.3f %12.0f\n", (QByteArray(titles[i]) + ", Halcyra").constData(),
                    figures[i].ours, rate(figures[i].ours));
        if (figures[i].reference > 0)
            std::printf("  %-34s %10.3f %12.0f\n",
                        (QByteArray(titles[i]) + ", trash-put").constData(), figures[i].reference,
                        rate(figures[i].reference));
        else if (figures[i].reference < 0)
            std::printf("  %-34s failed\n", (QByteArray(titles[i]) + ", trash-put").constData());
    }
    if (figures[0].ours > 0 && figures[1].ours > 0)
        std::printf("  same / different names, Halcyra time = %.2f\n",
                    figures[0].ours / figures[1].ours);
    if (figures[0].reference > 0 && figures[0].ours > 0)
        std::printf("  Halcyra / trash-put time, same name = %.2f\n",
                    figures[0].ours / figures[0].reference);
    if (reference.isEmpty())
        std::printf("  (trash-put not installed: no reference)\n");
    return 0;
}
