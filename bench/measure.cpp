// Times DiskSizer::measure against `du -sxB1` on one tree, warm cache, runs alternating.
//
//   bench_measure [--runs N] [--entries N] [--keep] [TREE]
//
// Without TREE a node_modules-shaped tree of about --entries entries (hard links, symbolic
// links and sparse files included) is generated in a temporary folder and removed afterwards;
// shared/tools/gen_trees.py makes it when present, the built-in generator otherwise.
#include "scan/disk_sizer.h"

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Used when it is readable; otherwise main falls back to Generator.
const char* const generatorScript = "/work/shared/tools/gen_trees.py";

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Runs a program; returns its exit status and fills `out` with its standard output.
int runProgram(const std::vector<std::string>& arguments, std::string* out) {
    // These pointers lead into the strings of `arguments`, which must stay unchanged until the
    // spawn. argv[0] has to be a path, because posix_spawn does not search the PATH.
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child applies these actions in the order they were added: its standard output becomes
    // the pipe's write end, then its copy of the read end is closed.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    char buffer[4096];
    ssize_t n;
    // Ends at end of file, which comes once no write end is open; that is why the parent closed
    // its own copy first. Reading before waitpid also keeps a child with much output from blocking
    // on a full pipe, so the pipe is drained even when `out` is null.
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        if (out)
            out->append(buffer, std::size_t(n));
    ::close(fds[0]);
    // Tested this late so that both pipe ends are closed on this path too. With no child the loop
    // above meets end of file at once.
    if (spawned != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// du prints the number, a tab and the path, and strtoll stops at the tab. A nonzero exit from du
// gives -1, even if it printed a total.
qint64 duBytes(const std::string& tree) {
    std::string out;
    if (runProgram({"/usr/bin/du", "-sxB1", tree}, &out) != 0)
        return -1;
    return std::strtoll(out.c_str(), nullptr, 10);
}

// --- the built-in generator ---------------------------------------------------------------

class Generator {
public:
    explicit Generator(long entries) : target_(entries) {}

    // `root` must not exist yet. The target covers folders and regular files; links and sparse
    // files come on top. A target of 300,000 gives about 27,000 folders, 273,000 files, some 2,700
    // links of each kind and 20 sparse files. The first failure stops the build and leaves what
    // was made.
    bool build(const std::string& root) {
        if (::mkdir(root.c_str(), 0755) != 0)
            return false;
        std::vector<std::string> folders{root};
        const char* words[] = {"lib", "dist", "src", "esm", "cjs", "test", "types", "utils"};
        // Grow folders under random parents, about ten files each, until the target is met.
        while (made_ < target_) {
            // The reference is used up before push_back below, which may move the vector's
            // elements. Picking among all folders so far gives branches of uneven depth.
            const std::string& parent = folders[random_() % folders.size()];
            // made_ as a suffix keeps names apart when the same word is drawn twice under one
            // parent.
            std::string folder = parent + "/" + words[random_() % 8] + std::to_string(made_);
            if (::mkdir(folder.c_str(), 0755) != 0)
                return false;
            ++made_;
            // Draws 0 to 20 files. file() raises made_, which both numbers the next file and ends
            // the loop at the target.
            for (int i = int(random_() % 21); i > 0 && made_ < target_; --i)
                if (!file(folder + "/f" + std::to_string(made_) + ".js"))
                    return false;
            folders.push_back(std::move(folder));
        }
        // One percent hard links and symbolic links; a few sparse files.
        for (std::size_t i = 0; i < files_.size() / 100; ++i) {
            const std::string& folder = folders[random_() % folders.size()];
            const std::string& source = files_[random_() % files_.size()];
            // Both names share one inode, so the blocks must be counted once for the totals to
            // agree with du.
            if (::link(source.c_str(), (folder + "/hl" + std::to_string(i)).c_str()) != 0)
                return false;
            // For i = 0, 5, 10 and so on the target is 123 characters long, otherwise 11. ext4
            // keeps a short target inside the inode, while a long one takes a block that has to be
            // counted.
            const std::string target = i % 5 ? "../index.js" : "../" + std::string(120, 'x');
            if (::symlink(target.c_str(), (folder + "/sl" + std::to_string(i)).c_str()) != 0)
                return false;
        }
        for (int i = 0; i < 20; ++i) {
            const std::string path = root + "/sparse" + std::to_string(i) + ".img";
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            // One byte at 16 MiB for i = 0, up to 320 MiB for i = 19: the file's length is large
            // but almost nothing is allocated, so summing lengths instead of blocks would show up.
            if (fd < 0 || ::pwrite(fd, "x", 1, (qint64(i) + 1) << 24) != 1 || ::close(fd) != 0)
                return false;
        }
        return true;
    }

private:
    bool file(const std::string& path) {
        static const std::string block(1 << 16, 'x');
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            return false;
        std::uniform_real_distribution<double> logSize(0, 16); // 0 .. 64 KiB, log-uniform
        // An exponent of 10 gives 1,023 bytes. The exponent is at least 0 and below 16, so the
        // size runs from 0 to 65,535: the subtraction cannot wrap and the 65,536-byte block is
        // long enough.
        const auto size = std::size_t(std::exp2(logSize(random_))) - 1;
        const bool ok = ::write(fd, block.data(), size) == ssize_t(size);
        ++made_;
        files_.push_back(path);
        return ::close(fd) == 0 && ok;
    }

    long target_;
    long made_ = 0;
    // The fixed seed makes repeated runs of one build grow the same tree for the same target.
    std::mt19937_64 random_{42};
    std::vector<std::string> files_;
};

// A global because nftw hands its callback no pointer to the caller's state.
long entryCount = 0;
int countEntry(const char*, const struct stat*, int, struct FTW*) {
    ++entryCount;
    return 0;
}
// A folder can be removed only once it is empty, so the walk must use FTW_DEPTH. A nonzero result
// stops the walk.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return ::remove(path);
}

// `values` must not be empty; main guarantees that by raising runs to at least 1. Seven values
// give index 3, eight give the mean of indexes 3 and 4.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // progress shows even when piped
    int runs = 7;
    long entries = 300000;
    bool keep = false;
    std::string tree;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that lacks its value fails this test and ends in the usage message, since it
        // starts with a dash.
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--entries" && i + 1 < argc)
            entries = std::max(1L, std::atol(argv[++i]));
        else if (arg == "--keep")
            keep = true;
        else if (!arg.empty() && arg[0] != '-')
            tree = arg;
        else {
            std::fprintf(stderr, "usage: %s [--runs N] [--entries N] [--keep] [TREE]\n", argv[0]);
            return 2;
        }
    }

    // Stays empty when a TREE was given, and the removal at the end depends on that: a tree from
    // the user is not deleted.
    std::string scratch;
    if (tree.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/bench-measure-XXXXXX";
        // mkdtemp writes the final name over the X's, so it needs the writable buffer, and
        // `pattern` is the real path afterwards.
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            return 1;
        }
        scratch = pattern;
        // One level below the scratch folder, because Generator::build makes its root itself and
        // fails if it exists.
        tree = scratch + "/home";
        const auto start = std::chrono::steady_clock::now();
        bool built;
        if (::access(generatorScript, R_OK) == 0) {
            std::printf("generating %ld entries with %s\n", entries, generatorScript);
            built = runProgram({"/usr/bin/python3", generatorScript, "home", tree, "--entries",
                                std::to_string(entries)},
                               nullptr) == 0;
        } else {
            std::printf("generating %ld entries\n", entries);
            built = Generator(entries).build(tree);
        }
        if (!built) {
            std::fprintf(stderr, "could not generate the tree in %s\n", scratch.c_str());
            return 1;
        }
        // ext4 allocates some blocks (extent tree nodes) only at write-back; settle them first.
        ::sync();
        std::printf("generated in %.1f s\n", seconds(std::chrono::steady_clock::now() - start));
    }

    ::nftw(tree.c_str(), countEntry, 64, FTW_PHYS | FTW_MOUNT);
    std::printf("tree %s: %ld entries\n", tree.c_str(), entryCount);

    // Warm the cache for both.
    duBytes(tree);
    DiskSizer::measure(QByteArray::fromStdString(tree));

    std::vector<double> ours, theirs;
    qint64 measured = 0, reference = 0;
    bool identical = true;
    for (int run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        measured = DiskSizer::measure(QByteArray::fromStdString(tree)).bytes;
        ours.push_back(seconds(std::chrono::steady_clock::now() - start));
        start = std::chrono::steady_clock::now();
        // The time for du includes starting the process and reading its output.
        reference = duBytes(tree);
        theirs.push_back(seconds(std::chrono::steady_clock::now() - start));
        // One differing run is enough to lose the match. A failed du gives -1 and so counts as a
        // difference as well.
        identical = identical && measured == reference;
    }

    const double ourMedian = median(ours), theirMedian = median(theirs);
    std::printf("runs:            %d each, alternating\n", runs);
    std::printf("measure median:  %.4f s\n", ourMedian);
    std::printf("du -sxB1 median: %.4f s\n", theirMedian);
    std::printf("bytes:           measure %lld, du %lld (%s)\n", static_cast<long long>(measured),
                static_cast<long long>(reference), identical ? "identical" : "DIFFERENT");
    std::printf("ratio measure/du: %.3f\n", ourMedian / theirMedian);

    if (!scratch.empty() && !keep)
        ::nftw(scratch.c_str(), removeEntry, 64, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
    else if (!scratch.empty())
        std::printf("kept %s\n", scratch.c_str());
    // The exit status reports whether the byte counts agreed, not which side was faster.
    return identical ? 0 : 1;
}
