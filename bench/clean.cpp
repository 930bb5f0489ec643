// Trashing and moving back through Cleaner, next to the desktop's own trash command in the same
// run: 10,000 small files, then 100 folders of 1,000 files each. The reference is `gio trash`
// (many paths per call, its best case) and `mv` back; without gio, `mv` into a trash folder.
//
//   bench_clean [rounds]     (default 3; the median round is printed)

#include "clean/cleaner.h"
#include "clean/outcome_text.h"
#include "clean/trash.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An item, the thing that gets trashed and counted in the rates, is a single file when folders is
// 0 and a whole folder otherwise: {100, 1000} makes 100 items that hold 100,000 files.
struct Shape {
    const char* title;
    int folders;        // 0: loose files
    int filesPerFolder; // or the number of loose files
};

// True only if the whole 100 bytes were written and the close succeeded, so a short write on a
// full disk counts as a failed fixture.
bool writeSmallFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    static const QByteArray content(100, 'x');
    const bool ok = ::write(fd, content.constData(), content.size()) == content.size();
    // The close comes first in the condition so that the descriptor is released even when the
    // write failed.
    return ::close(fd) == 0 && ok;
}

// The items of one shape under `root`: the loose files, or the folders.
QList<QByteArray> makeItems(const QByteArray& root, const Shape& shape) {
    // Paths are kept in creation order. An empty list tells main that the fixture failed; a folder
    // that could not be made shows up here too, because the first file inside it cannot be opened.
    QList<QByteArray> items;
    ::mkdir(root.constData(), 0755);
    if (shape.folders == 0) {
        for (int i = 0; i < shape.filesPerFolder; ++i) {
            const QByteArray path = root + "/file" + QByteArray::number(i);
            if (!writeSmallFile(path))
                return {};
            items.append(path);
        }
        return items;
    }
    for (int f = 0; f < shape.folders; ++f) {
        const QByteArray folder = root + "/folder" + QByteArray::number(f);
        ::mkdir(folder.constData(), 0755);
        for (int i = 0; i < shape.filesPerFolder; ++i) {
            if (!writeSmallFile(folder + "/file" + QByteArray::number(i)))
                return {};
        }
        // Only the folder's path goes on the list, so one trash call moves its thousand files
        // together.
        items.append(folder);
    }
    return items;
}

// lstat looks at the name itself and does not follow a symbolic link. An empty list passes, which
// is why main rejects an empty fixture before it gets here.
bool allPresent(const QList<QByteArray>& items) {
    struct stat st {};
    return std::all_of(items.begin(), items.end(),
                       [&](const QByteArray& p) { return ::lstat(p.constData(), &st) == 0; });
}

// Runs `program` with the fixed arguments followed by the paths, at most 1,000 paths a call.
bool runBatched(const QString& program, const QStringList& fixed, const QList<QByteArray>& paths) {
    // Batches bound the length of a command line: 10,000 files take ten calls, 100 folders take
    // one. An empty list runs nothing and succeeds.
    for (qsizetype i = 0; i < paths.size(); i += 1000) {
        QStringList arguments = fixed;
        for (qsizetype j = i; j < std::min(paths.size(), i + 1000); ++j)
            arguments.append(QFile::decodeName(paths[j]));
        // execute() waits for the program and returns a negative value if it could not start or
        // crashed, so this test covers those cases as well as a failing exit status. Batches that
        // already ran are not undone.
        if (QProcess::execute(program, arguments) != 0)
            return false;
    }
    return true;
}

struct Round {
    double oursTrash = 0, oursBack = 0, refTrash = 0, refBack = 0; // seconds
};

// Sorts its own copy, so the caller's order stays. An even count gives the upper of the two middle
// values: with four rounds that is index 2, the third smallest.
double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    // atoi turns text that is not a number into 0, which becomes one round here.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    // Holds the fixture and the plain trash folder, and is deleted when main returns, on the error
    // paths too.
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/bench_clean-XXXXXX"));
    const QByteArray home = QFile::encodeName(tmp.path()) + "/home";
    ::mkdir(home.constData(), 0755);
    const Core::ScanContext context(home);

    // Empty when gio is not on the PATH; the choice of reference, its target folder and the
    // printed labels all depend on that.
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    const QString mv = QStandardPaths::findExecutable(QStringLiteral("mv"));
    const QByteArray trashFiles = Trash::homeTrash(context) + "/files";
    const QByteArray plainTrash = home + "/plain-trash";
    ::mkdir(plainTrash.constData(), 0755);
    std::printf("reference: %s, then mv back; %d rounds, median shown\n",
                gio.isEmpty() ? "mv into a trash folder" : "gio trash (1,000 paths a call)",
                rounds);

    const Shape shapes[] = {{"10,000 small files", 0, 10000},
                            {"100 folders x 1,000 files", 100, 1000}};
    for (const Shape& shape : shapes) {
        QList<double> oursTrash, oursBack, refTrash, refBack;
        for (int round = 0; round < rounds; ++round) {
            // The second shape uses the names set0, set1 and so on again, which works because each
            // completed round removes its root at the end.
            const QByteArray root = home + "/bench/set" + QByteArray::number(round);
            ::mkdir((home + "/bench").constData(), 0755);
            const QList<QByteArray> items = makeItems(root, shape);
            if (items.isEmpty()) {
                std::fprintf(stderr, "could not make the fixture\n");
                return 1;
            }

            // Ours: one apply per item, then one moveBack per item in reverse, like an undo.
            QList<QByteArray> trashed;
            // Runs parallel to items and trashed: index i gives the original path, the place in
            // the trash and the placed entry of the same item, and moveBack needs all three.
            QList<PlacedEntry> placed;
            QElapsedTimer timer;
            timer.start();
            for (const QByteArray& path : items) {
                const ScanItem item{path, {}, 1, {}, CleanupCategory::oldProjects, Risk::review};
                const CleanOutcome outcome = Cleaner::apply(CleanAction::trash(), item, context);
                if (!outcome.movedTo) {
                    std::fprintf(
                        stderr, "trash failed: %s\n",
                        qPrintable(outcome.error ? outcomeText(*outcome.error) : QString()));
                    return 1;
                }
                trashed.append(*outcome.movedTo);
                // A default entry fills the gap when the outcome carries none, so the indexes stay
                // aligned with items.
                placed.append(outcome.placed.value_or(PlacedEntry{}));
            }
            oursTrash.append(timer.nsecsElapsed() / 1e9);
            timer.restart();
            for (qsizetype i = items.size() - 1; i >= 0; --i) {
                // A returned value is the failure; an empty optional means the item is back.
                if (const auto failure =
                        Cleaner::moveBack(trashed[i], items[i], placed[i], context)) {
                    std::fprintf(stderr, "move back failed: %s\n",
                                 qPrintable(outcomeText(*failure)));
                    return 1;
                }
            }
            oursBack.append(timer.nsecsElapsed() / 1e9);
            // Checked after the time has been taken, so the lstat calls are not charged to
            // moveBack. The reference also needs the items at their original paths again.
            if (!allPresent(items)) {
                std::fprintf(stderr, "not everything came back\n");
                return 1;
            }

            // The reference on the same items.
            const QByteArray target = gio.isEmpty() ? plainTrash : trashFiles;
            timer.restart();
            const bool trashedByReference =
                gio.isEmpty()
                    ? runBatched(mv, {QStringLiteral("-t"), QFile::decodeName(target)}, items)
                    : runBatched(gio, {QStringLiteral("trash")}, items);
            refTrash.append(timer.nsecsElapsed() / 1e9);
            QList<QByteArray> inTrash;
            // The slice keeps its slash: a path ending in set0/file7 gives /file7, which is
            // appended to the target folder. This expects the reference to leave base names
            // unchanged.
            for (const QByteArray& path : items)
                inTrash.append(target + path.mid(path.lastIndexOf('/')));
            if (!trashedByReference || !allPresent(inTrash)) {
                std::fprintf(stderr, "the reference did not trash as expected\n");
                return 1;
            }
            timer.restart();
            // The root folder still exists, since only its contents were moved away, so mv can use
            // it as the target directory.
            const bool back =
                runBatched(mv, {QStringLiteral("-t"), QFile::decodeName(root)}, inTrash);
            refBack.append(timer.nsecsElapsed() / 1e9);
            if (!back || !allPresent(items)) {
                std::fprintf(stderr, "mv did not bring everything back\n");
                return 1;
            }
            // mv takes the items out of files but leaves the records that gio wrote in info.
            // Clearing them keeps names such as file0 from counting as taken in the next round.
            QDir(QFile::decodeName(Trash::homeTrash(context) + "/info")).removeRecursively();
            QDir(QFile::decodeName(root)).removeRecursively();
        }

        const double count = shape.folders ? shape.folders : shape.filesPerFolder;
        // With 10,000 items, 2 seconds give 5,000 items/s. A time of zero gives 0 instead of a
        // division by zero.
        const auto rate = [count](double seconds) { return seconds > 0 ? count / seconds : 0; };
        // The four medians are taken separately, so they may come from different rounds.
        const double ot = median(oursTrash), ob = median(oursBack);
        const double rt = median(refTrash), rb = median(refBack);
        std::printf("\n%s (%g items)\n", shape.title, count);
        std::printf("  %-22s %10s %12s\n", "", "seconds", "items/s");
        std::printf("  %-22s %10.3f %12.0f\n", "Cleaner trash", ot, rate(ot));
        std::printf("  %-22s %10.3f %12.0f\n", gio.isEmpty() ? "mv to trash" : "gio trash", rt,
                    rate(rt));
        std::printf("  %-22s %10.3f %12.0f\n", "Cleaner moveBack", ob, rate(ob));
        std::printf("  %-22s %10.3f %12.0f\n", "mv back", rb, rate(rb));
        // A ratio below 1 means that Cleaner was faster than the reference.
        std::printf("  trash: ours / reference time = %.2f; back: ours / mv time = %.2f\n",
                    rt > 0 ? ot / rt : 0, rb > 0 ? ob / rb : 0);
    }
    return 0;
}
