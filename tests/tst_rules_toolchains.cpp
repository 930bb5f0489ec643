/*
 * Builds throwaway home folders on disk, runs the toolchains scan over them and compares the
 * versions it offers with those that no setting, project or variable names. Two homes are filled
 * once by initTestCase: the inherited one, whose projects pin versions, and pinned_, where tools
 * are pinned by their own settings alone. Tests that alter a home put the change back through a
 * scope guard, so one row does not leak into the next. The later tests pass text straight to the
 * parsers and selectors the rules are built from, and the IDE test makes a home of its own. Most
 * tests take their rows from the matching _data slot.
 */
#include "rules/rules.h"
#include "rules/toolchain_settings.h"
#include "scan/unreadable_folders.h"
#include "support/fixture.h"
#include "support/temp_home.h"

#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Rules::Toolchains;

namespace {

constexpr qint64 MiB = 1024 * 1024;
// One time for the installed trees, so an offered item's modified time can be compared exactly.
// The VS Code cases count upwards from it, by 600 and 1200 seconds, because there only the order
// matters.
constexpr Timestamp installed = 1'700'000'000;

using Names = QList<QByteArray>;
using Aliases = QMap<QByteArray, QByteArray>;

// What the fixture home offers: one version of each tool, or of each kind, that nothing uses.
const Names offered{
    "Android system image android-30/google_apis/x86_64",
    "SDKMAN gradle 7.6",
    "SDKMAN java 11.0.20-tem",
    "VS Code server Stable-aaa",
    "VS Code server aaa",
    "nvm v16.20.2",
    "nvm v20.10.0",
    "pyenv 3.9.18",
    "rustup 1.70.0-x86_64-unknown-linux-gnu",
    "rustup nightly-2023-06-01-x86_64-unknown-linux-gnu",
};

// Sorting makes the comparison independent of the order in which the scan finds things. The order
// is bytewise, so capitals come before small letters: "SDKMAN java" sorts before "nvm", and
// "Stable-aaa" before "aaa". Lists compared with the result must be written in that order.
Names sortedNames(const QList<ScanItem>& items) {
    Names names = Fixture::displayNames(items);
    std::sort(names.begin(), names.end());
    return names;
}

// The files of one configuration, relative to the home: text, or "@folder", or "@link:<target>".
using Files = QMap<QByteArray, QByteArray>;

// Serves as both the user id and the group id that scanPinned takes on when the test was started
// as root.
constexpr uid_t nobody = 65534;

// Callback for nftw: a non-zero result stops the walk and becomes nftw's own result, so one failed
// change of owner is seen by scanPinned. lchown changes a link itself and leaves its target alone.
int chownToNobody(const char* path, const struct stat*, int, struct FTW*) {
    return ::lchown(path, nobody, nobody);
}

Names withoutPrefix(Names names, const QByteArray& prefix) {
    // Every name starts with an empty prefix, so without this return an empty "silenced" would
    // remove the whole list instead of nothing.
    if (prefix.isEmpty())
        return names;
    names.removeIf([&](const QByteArray& name) { return name.startsWith(prefix); });
    return names;
}

} // namespace

// The private base is the first home, which is why at(), home() and context() are called without
// an object here, while the second home is reached through pinned_.
class ToolchainRulesTest : public QObject, private Fixture::TempHome {
    Q_OBJECT

    bool version(const QByteArray& relative, qint64 bytes = 10 * MiB) {
        // The payload gives the version its size. The time is set last, because creating files
        // inside a folder changes the folder's own modification time.
        return Fixture::makeFile(at(relative + "/lib/payload"), bytes) &&
               Fixture::setModifiedTree(at(relative), installed);
    }
    // Replaces nothing by itself in the expected lists: a caller that writes a version file here
    // also has to think of what the baseline in "offered" then becomes.
    bool text(const QByteArray& relative, const QByteArray& content) {
        return Fixture::writeFile(at(relative), content);
    }

    // A scan of the home with these environment variables set, and no others.
    QList<ScanItem> scan(const Core::Variables& environment = {}) const {
        return Rules::items(ScanUnit::toolchains, context(environment));
    }

    // A second home where every tool uses one version by its own settings and leaves two
    // unused, for the configurations that pin one of those.
    Fixture::TempHome pinned_;

    // Does for pinned_ what version() does for the first home, with the size fixed at 10 MiB.
    bool pinnedVersion(const QByteArray& relative) {
        return Fixture::makeFile(pinned_.at(relative + "/lib/payload"), 10 * MiB) &&
               Fixture::setModifiedTree(pinned_.at(relative), installed);
    }

    // Collects success in one bool, because QVERIFY leaves its function with a plain return and so
    // cannot be used where a value is returned. After the first failure the && skips the remaining
    // steps, and initTestCase reports the result once.
    bool makePinnedHome() {
        const QByteArray host = "-x86_64-unknown-linux-gnu";
        bool made = Fixture::makeDir(pinned_.home());
        for (const QByteArray name : {"stable", "1.70.0", "1.75.0"})
            made = made && pinnedVersion(".rustup/toolchains/" + name + host);
        // Names the toolchain without its host part, so "stable" has to be matched to the folder
        // "stable-x86_64-unknown-linux-gnu". That leaves 1.70.0 and 1.75.0 for the rows to pin or
        // to expect as offered.
        made = made && Fixture::writeFile(pinned_.at(".rustup/settings.toml"),
                                          "default_toolchain = \"stable\"\n");
        for (const QByteArray name : {"3.10.0", "3.11.7", "3.12.1"})
            made = made && pinnedVersion(".pyenv/versions/" + name);
        // Pins 3.12.1, so 3.10.0 and 3.11.7 stay unused: most Python rows pin the first and expect
        // the second to be offered still.
        made = made && Fixture::writeFile(pinned_.at(".pyenv/version"), "3.12.1\n");
        for (const QByteArray name : {"v16.20.2", "v18.19.0", "v20.11.0"})
            made = made && pinnedVersion(".nvm/versions/node/" + name);
        made = made && Fixture::writeFile(pinned_.at(".nvm/alias/default"), "v18.19.0\n");
        for (const QByteArray name : {"11.0.20-tem", "17.0.8-tem", "21.0.1-tem"})
            made = made && pinnedVersion(".sdkman/candidates/java/" + name);
        // The link target is relative, so it resolves beside the link, in candidates/java.
        made = made &&
               Fixture::makeSymlink("21.0.1-tem", pinned_.at(".sdkman/candidates/java/current"));
        // There are two images here, not three versions: the Pixel device below uses android-34,
        // and android-30 is the one left unused.
        for (const QByteArray api : {"android-30", "android-34"})
            made =
                made && pinnedVersion("Android/Sdk/system-images/" + api + "/google_apis/x86_64");
        // A device is found in two steps: the .ini names the device's folder by an absolute path,
        // and config.ini in that folder names the image.
        made = made && Fixture::writeFile(pinned_.at(".android/avd/Pixel.ini"),
                                          "path=" + pinned_.at(".android/avd/Pixel.avd") + "\n");
        made = made &&
               Fixture::writeFile(pinned_.at(".android/avd/Pixel.avd/config.ini"),
                                  "image.sysdir.1=system-images/android-34/google_apis/x86_64/\n");
        // Makes work/app a project without pinning anything. Rows add their version files beside
        // this package.json.
        return made && Fixture::writeFile(pinned_.at("work/app/package.json"), "{}");
    }

    // Scans the pinned home's toolchains as an ordinary user when this test runs as root (who
    // reads every folder), noting the folders the scan could not read.
    QList<ScanItem> scanPinned(const Core::Variables& environment, int& unreadable) {
        // Kept as a lambda so the same scan can run under either identity. The scope has to exist
        // before the scan starts, and its folders are counted before it ends.
        const auto scanHere = [&] {
            UnreadableScope scope;
            QList<ScanItem> items =
                Rules::items(ScanUnit::toolchains, pinned_.context(environment));
            unreadable = int(scope.folders().size());
            return items;
        };
        // An ordinary user is already stopped by the closed modes the rows set, so there is no
        // identity to change.
        if (!Fixture::isRoot())
            return scanHere();
        // The tree is handed over while the process is still root, and again on each call, since a
        // row's new files were made by root. The group is changed before the user: once the
        // effective user is no longer root, the process may not change its group. FTW_PHYS keeps
        // the walk from following links out of the tree or round in circles.
        if (::nftw(pinned_.root().constData(), chownToNobody, 16, FTW_PHYS) != 0 ||
            ::setegid(nobody) != 0 || ::seteuid(nobody) != 0) {
            // On this path "unreadable" is left as the caller set it. inUseNeverOffered passes -1,
            // which no row expects, so an empty result from here cannot pass for a quiet scan.
            qWarning("cannot become an ordinary user");
            return {};
        }
        QList<ScanItem> items = scanHere();
        // Reverse order of the drop: the user id comes back first, because it brings the right to
        // change the group. Failure ends the program, since later rows would otherwise run, and
        // clean up, as the wrong user.
        if (::seteuid(0) != 0 || ::setegid(0) != 0)
            qFatal("cannot become root again");
        return items;
    }

private slots:
    // Qt Test calls this once before the tests and skips them if it fails. Both homes must be
    // complete here, as the data slots and tests rely on these versions without making them.
    void initTestCase() {
        QVERIFY(pinned_.isValid());
        QVERIFY(makePinnedHome());
        QVERIFY(isValid());
        QVERIFY(Fixture::makeDir(home()));

        // Projects, with the version files they pin.
        QVERIFY(text("Projects/engine/Cargo.toml", "[package]\n"));
        // The channel has no host part, yet it has to keep the folder
        // nightly-2024-01-01-x86_64-unknown-linux-gnu. The components line checks that other keys
        // do not get in the way.
        QVERIFY(
            text("Projects/engine/rust-toolchain.toml",
                 "[toolchain]\nchannel = \"nightly-2024-01-01\"\ncomponents = [\"rustfmt\"]\n"));
        QVERIFY(text("Projects/legacy/Cargo.toml", "[package]\n"));
        QVERIFY(text("Projects/legacy/rust-toolchain", "nightly\n"));
        QVERIFY(text("Projects/site/package.json", "{}"));
        // The text after "#" has to be dropped before the selector is used. "20" then means
        // v20.11.0, which is why v20.10.0 is in the offered list.
        QVERIFY(text("Projects/site/.nvmrc", "20 # the current LTS\n"));
        QVERIFY(text("Projects/tools/pyproject.toml", ""));
        // Names a virtualenv and not a version number. "tools" is a link in .pyenv/versions that
        // leads into 3.11.7/envs, so this one word keeps 3.11.7 in use.
        QVERIFY(text("Projects/tools/.python-version", "tools\n"));

        // rustup: stable is the default, one dated nightly is pinned by a project and one by a
        // folder override; the bare "nightly" of another project selects no dated one.
        for (const QByteArray name :
             {"stable", "nightly-2024-01-01", "nightly-2024-02-01", "nightly-2023-06-01", "1.70.0"})
            QVERIFY(version(".rustup/toolchains/" + name + "-x86_64-unknown-linux-gnu"));
        // Nothing names this toolchain, yet it is missing from "offered": at 2 MiB it is smaller
        // than the 10 MiB versions that do appear there.
        QVERIFY(version(".rustup/toolchains/tiny-x86_64-unknown-linux-gnu", 2 * MiB));
        QVERIFY(version("rust-dev"));
        // A toolchain that is only a link to a folder elsewhere. "rustup dev" is not expected
        // among the offered, although no setting or project names it.
        QVERIFY(Fixture::makeSymlink(at("rust-dev"), at(".rustup/toolchains/dev")));
        // The override is written with the full folder name, the default with the bare channel,
        // and both forms have to match. The fixture does not make the overridden folder, but its
        // toolchain still counts as used.
        QVERIFY(text(".rustup/settings.toml",
                     "version = \"12\"\nprofile = \"default\"\ndefault_toolchain = \"stable\"\n"
                     "\n[overrides]\n\"/home/me/work\" = "
                     "\"nightly-2024-02-01-x86_64-unknown-linux-gnu\"\n\n[pgp_keys]\n"));

        // pyenv: the global version, a virtualenv's base, and one nothing uses.
        for (const QByteArray name : {"3.12.1", "3.11.7", "3.9.18"})
            QVERIFY(version(".pyenv/versions/" + name));
        // Made after version() has set the times, so 3.11.7 itself gets a newer one. That does no
        // harm, because 3.11.7 is in use and its time is not compared.
        QVERIFY(Fixture::makeDir(at(".pyenv/versions/3.11.7/envs/tools")));
        QVERIFY(Fixture::makeSymlink(at(".pyenv/versions/3.11.7/envs/tools"),
                                     at(".pyenv/versions/tools")));
        // Two entries on one line. "system" matches no folder in .pyenv/versions and must not make
        // the file count as unreadable.
        QVERIFY(text(".pyenv/version", "3.12.1 system\n"));

        // nvm: the default reaches v18 through the LTS aliases; "20" picks the highest v20.
        for (const QByteArray name : {"v16.20.2", "v18.19.0", "v20.10.0", "v20.11.0"})
            QVERIFY(version(".nvm/versions/node/" + name));
        QVERIFY(text(".nvm/alias/default", "lts/*\n"));
        QVERIFY(text(".nvm/alias/lts/*", "lts/hydrogen\n"));
        QVERIFY(text(".nvm/alias/lts/hydrogen", "v18.19.0\n"));

        // SDKMAN: "current" written relative for one tool and absolute for the other.
        for (const QByteArray name :
             {"java/17.0.8-tem", "java/11.0.20-tem", "gradle/8.5", "gradle/7.6"})
            QVERIFY(version(".sdkman/candidates/" + name));
        QVERIFY(Fixture::makeSymlink("17.0.8-tem", at(".sdkman/candidates/java/current")));
        // The target ends in a slash, so its last path part is empty until the slash is dropped.
        // The version has to come out as 8.5 all the same, leaving gradle 7.6 as the unused one.
        QVERIFY(Fixture::makeSymlink(at(".sdkman/candidates/gradle/8.5/"),
                                     at(".sdkman/candidates/gradle/current")));

        // VS Code server: the newest of each kind stays; a link, however new, is no server.
        for (const QByteArray name :
             {"bin/aaa", "bin/bbb", "cli/servers/Stable-aaa", "cli/servers/Stable-bbb"})
            QVERIFY(version(".vscode-server/" + name));
        // Only the payload inside gets the later time; the server folders keep the same one. The
        // newer server therefore has to be told by what it contains.
        for (const QByteArray name : {"bin/bbb", "cli/servers/Stable-bbb"})
            QVERIFY(Fixture::setModified(at(".vscode-server/" + name + "/lib/payload"),
                                         installed + 600));
        // Points at bbb and gets the latest time in bin. If it counted as a server it would be the
        // newest, and bbb would be offered along with aaa.
        QVERIFY(Fixture::makeSymlink("bbb", at(".vscode-server/bin/ccc")));
        QVERIFY(Fixture::setModified(at(".vscode-server/bin/ccc"), installed + 1200));

        // Android: one image a virtual device is made from, one nothing uses.
        for (const QByteArray api : {"android-34", "android-30"})
            QVERIFY(version("Android/Sdk/system-images/" + api + "/google_apis/x86_64"));
        // Gives the device's folder both as an absolute path and relative to .android. The row
        // "virtual device found by its relative path" later breaks the first and relies on the
        // second.
        QVERIFY(text(".android/avd/Pixel_7.ini",
                     "avd.ini.encoding=UTF-8\npath=" + at(".android/avd/Pixel_7.avd") +
                         "\npath.rel=avd/Pixel_7.avd\ntarget=android-34\n"));
        QVERIFY(text(".android/avd/Pixel_7.avd/config.ini",
                     "hw.cpu.arch=x86_64\nimage.sysdir.1=system-images/android-34/google_apis/"
                     "x86_64/\n"));

        // Homes elsewhere, for the variables that name them.
        QVERIFY(version("alt/rustup/toolchains/beta-x86_64-unknown-linux-gnu"));
        // The default here is a toolchain this folder does not have, so beta is named by nothing
        // and is offered once RUSTUP_HOME points here. Without the variable, nothing under alt is
        // expected in a scan.
        QVERIFY(text("alt/rustup/settings.toml", "default_toolchain = \"stable\"\n"));
        // Has no alias folder. The NVM_DIR row still expects v14.21.3 to be offered, so a missing
        // default alias for nvm means "no default" and not "cannot tell".
        QVERIFY(version("alt/nvm/versions/node/v14.21.3"));
        // Exists but holds no device, which is a definite answer: no image is in use there.
        QVERIFY(Fixture::makeDir(at("alt/avd")));
    }

    // Sets the baseline the changedStateOfOneTool rows subtract from. The whole list is compared,
    // so an extra offer fails as surely as a missing one.
    void offersExactlyWhatNothingUses() {
        const QList<ScanItem> items = scan();
        QCOMPARE(sortedNames(items), offered);
        for (const ScanItem& item : items) {
            QCOMPARE(item.category, CleanupCategory::toolchains);
            QCOMPARE(item.risk, Risk::review);
            // The size has to be the space taken on disk, counted the way duBytes counts it, and
            // not the sum of the file lengths.
            QCOMPARE(item.size, Fixture::duBytes(item.url));
            // The slash is part of the check: without it a sibling folder whose name merely begins
            // like the home's would pass.
            QVERIFY(item.url.startsWith(home() + '/'));
            if (!item.displayName.startsWith(QStringLiteral("VS Code")))
                QCOMPARE(item.modified, std::optional<Timestamp>(installed));
        }
        // Gives an empty string both when the item is missing and when it has no note, so either
        // case fails against the full sentence below.
        const auto noteOf = [&](const QString& name) {
            for (const ScanItem& item : items) {
                if (item.displayName == name)
                    return item.note.value_or(QString());
            }
            return QString();
        };
        const QString before = QStringLiteral("Not used by any project found — reinstall with ");
        const QString after = QStringLiteral(" if needed");
        // Pairs a name with the words expected in its note. The rustup commands drop the host, so
        // "1.70.0-x86_64-unknown-linux-gnu" is reinstalled as 1.70.0, and the image's slashes
        // become the semicolons sdkmanager uses. VS Code has no command, only its name.
        const QList<std::pair<QString, QString>> notes{
            {"rustup nightly-2023-06-01-x86_64-unknown-linux-gnu",
             "rustup toolchain install nightly-2023-06-01"},
            {"rustup 1.70.0-x86_64-unknown-linux-gnu", "rustup toolchain install 1.70.0"},
            {"pyenv 3.9.18", "pyenv install 3.9.18"},
            {"nvm v16.20.2", "nvm install v16.20.2"},
            {"SDKMAN java 11.0.20-tem", "sdk install java 11.0.20-tem"},
            {"VS Code server aaa", "VS Code"},
            {"Android system image android-30/google_apis/x86_64",
             "sdkmanager \"system-images;android-30;google_apis;x86_64\""},
        };
        for (const auto& [name, command] : notes)
            QCOMPARE(noteOf(name), before + command + after);
    }

    // When what a tool uses cannot be worked out, that tool alone offers nothing.
    // An empty "silenced" means the change leaves every tool as it was.
    void changedStateOfOneTool_data() {
        // "path" is relative to the home, "kind" says what takes its place, and "content" is the
        // text of a file or the target of a link. "silenced" is the start of the display names
        // that must vanish. It ends in a space so that it matches a whole tool name.
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("silenced");

        // The first line could be read by itself, but one bad line makes the whole file unknown.
        // Using the part that was understood might miss an override further down.
        QTest::newRow("rustup settings garbage")
            << QByteArray(".rustup/settings.toml") << QByteArray("text")
            << QByteArray("default_toolchain = \"stable\"\nthis is not toml\n")
            << QByteArray("rustup ");
        QTest::newRow("rustup settings unterminated string")
            << QByteArray(".rustup/settings.toml") << QByteArray("text")
            << QByteArray("default_toolchain = \"stable\n") << QByteArray("rustup ");
        // For rustup a missing settings file counts as not knowing the default, so its toolchains
        // are held back.
        QTest::newRow("rustup settings missing")
            << QByteArray(".rustup/settings.toml") << QByteArray("absent") << QByteArray()
            << QByteArray("rustup ");
        // The broken file belongs to one project, yet all of rustup falls silent: the pin it was
        // meant to hold could be on any toolchain.
        QTest::newRow("rust-toolchain.toml malformed")
            << QByteArray("Projects/engine/rust-toolchain.toml") << QByteArray("text")
            << QByteArray("[toolchain\nchannel = \"nightly-2024-01-01\"\n")
            << QByteArray("rustup ");
        // Opening a pipe that has no writer normally blocks, so this row also shows that the scan
        // gets past such a file instead of hanging on it.
        QTest::newRow("pyenv version file is a pipe")
            << QByteArray(".pyenv/version") << QByteArray("fifo") << QByteArray()
            << QByteArray("pyenv ");
        // The link is relative to .pyenv/versions and its target does not exist, so the version
        // that "tools" depends on can no longer be found.
        QTest::newRow("pyenv virtualenv link leads nowhere")
            << QByteArray(".pyenv/versions/tools") << QByteArray("link")
            << QByteArray("3.11.7/envs/gone") << QByteArray("pyenv ");
        QTest::newRow("nvm aliases loop")
            << QByteArray(".nvm/alias/lts/hydrogen") << QByteArray("text") << QByteArray("lts/*\n")
            << QByteArray("nvm ");
        // No file for lts/gallium exists under .nvm/alias, so the project's version is unknown.
        // That differs from a plain number that is merely not installed.
        QTest::newRow("nvmrc names a missing alias")
            << QByteArray("Projects/site/.nvmrc") << QByteArray("text")
            << QByteArray("lts/gallium\n") << QByteArray("nvm ");
        QTest::newRow("nvm default is a pipe")
            << QByteArray(".nvm/alias/default") << QByteArray("fifo") << QByteArray()
            << QByteArray("nvm ");
        // The prefix includes the candidate: the java versions are held back while gradle 7.6 must
        // still be offered, so the tools within SDKMAN are judged one by one.
        QTest::newRow("SDKMAN current leads nowhere")
            << QByteArray(".sdkman/candidates/java/current") << QByteArray("link")
            << QByteArray("18.0.1-tem") << QByteArray("SDKMAN java ");
        QTest::newRow("SDKMAN current missing")
            << QByteArray(".sdkman/candidates/gradle/current") << QByteArray("absent")
            << QByteArray() << QByteArray("SDKMAN gradle ");
        // A real folder called "current" does not say which version it stands for, unlike a link
        // with a target.
        QTest::newRow("SDKMAN current is a folder")
            << QByteArray(".sdkman/candidates/gradle/current") << QByteArray("folder")
            << QByteArray() << QByteArray("SDKMAN gradle ");
        // The device exists but has no image.sysdir.1 line, so any image might be the one it
        // needs.
        QTest::newRow("virtual device without an image")
            << QByteArray(".android/avd/Pixel_7.avd/config.ini") << QByteArray("text")
            << QByteArray("hw.cpu.arch=x86_64\n") << QByteArray("Android ");
        // The .ini file stays and still names the folder, by both paths, so there is a device
        // whose image cannot be looked up.
        QTest::newRow("virtual device folder missing")
            << QByteArray(".android/avd/Pixel_7.avd") << QByteArray("absent") << QByteArray()
            << QByteArray("Android ");
        // The absolute path leads nowhere, but path.rel, taken from .android, still reaches
        // Pixel_7.avd. android-34 stays in use and the result is the baseline, hence the empty
        // "silenced".
        QTest::newRow("virtual device found by its relative path")
            << QByteArray(".android/avd/Pixel_7.ini") << QByteArray("text")
            << QByteArray("path=/elsewhere/Pixel_7.avd\npath.rel=avd/Pixel_7.avd\n")
            << QByteArray();
        // The target is resolved from .rustup and does exist, with a beta toolchain in it. Even
        // so, nothing of rustup may be offered through a linked folder.
        QTest::newRow("toolchains folder is a link")
            << QByteArray(".rustup/toolchains") << QByteArray("link")
            << QByteArray("../alt/rustup/toolchains") << QByteArray("rustup ");
    }

    // Moves the real path aside, puts the row's replacement there, scans, and compares with the
    // baseline less one tool. The moved original stays beside the target under ".saved" during the
    // scan, so a new row has to hold with that extra name present.
    void changedStateOfOneTool() {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, silenced);
        const FilePath target = at(path);
        const FilePath saved = target + ".saved";
        struct stat st {};
        // lstat looks at the path itself, so a link such as .pyenv/versions/tools is moved as a
        // link and its target is left where it is.
        const bool existed = ::lstat(target.constData(), &st) == 0;
        if (existed)
            QCOMPARE(std::rename(target.constData(), saved.constData()), 0);
        // Set up before the replacement is made, so it also runs when a QVERIFY or QCOMPARE below
        // returns early.
        const auto restore = qScopeGuard([&] {
            // The replacement goes first, because rename cannot put a file or link over a folder,
            // nor a folder over a file.
            Fixture::removeTree(target);
            if (existed)
                std::rename(saved.constData(), target.constData());
        });
        // "absent" matches none of these branches: moving the original away was the whole change.
        if (kind == "text")
            QVERIFY(Fixture::writeFile(target, content));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(target.constData(), 0600), 0);
        else if (kind == "link")
            QVERIFY(Fixture::makeSymlink(content, target));
        else if (kind == "folder")
            QVERIFY(Fixture::makeDir(target));

        // One comparison covers both halves of the rule: the silenced tool offers nothing, and the
        // other tools offer just what they did before.
        QCOMPARE(sortedNames(scan()), withoutPrefix(offered, silenced));
    }

    void variablesNameOtherPlaces_data() {
        // "tool" limits the comparison to one tool's names, so "expected" lists what remains of
        // that tool and says nothing about the others.
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("tool");
        QTest::addColumn<Names>("expected");

        QTest::newRow("RUSTUP_HOME")
            << QByteArray("RUSTUP_HOME") << QByteArray("alt/rustup") << QByteArray("rustup ")
            << Names{"rustup beta-x86_64-unknown-linux-gnu"};
        // The variable adds a use and does not replace the default. 1.70.0 leaves the offered
        // list, stable does not enter it, and the dated nightly of 2023 is the only one left.
        QTest::newRow("RUSTUP_TOOLCHAIN")
            << QByteArray("RUSTUP_TOOLCHAIN") << QByteArray("=1.70.0") << QByteArray("rustup ")
            << Names{"rustup nightly-2023-06-01-x86_64-unknown-linux-gnu"};
        // 3.9.18 is in use through the variable, 3.12.1 through the global file and 3.11.7 through
        // the virtualenv, so nothing of pyenv is left to offer.
        QTest::newRow("PYENV_VERSION colon-separated")
            << QByteArray("PYENV_VERSION") << QByteArray("=3.9.18:system") << QByteArray("pyenv ")
            << Names{};
        QTest::newRow("NVM_DIR") << QByteArray("NVM_DIR") << QByteArray("alt/nvm")
                                 << QByteArray("nvm ") << Names{"nvm v14.21.3"};
        // The folder is there and empty, so the device in .android/avd no longer counts and both
        // images are unused. A variable that names a missing folder is treated differently; see
        // "ANDROID_AVD_HOME not a folder".
        QTest::newRow("ANDROID_AVD_HOME without devices")
            << QByteArray("ANDROID_AVD_HOME") << QByteArray("alt/avd") << QByteArray("Android ")
            << Names{"Android system image android-30/google_apis/x86_64",
                     "Android system image android-34/google_apis/x86_64"};
    }

    void variablesNameOtherPlaces() {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, tool);
        QFETCH(Names, expected);
        // "=" marks a value taken as it is; the others are places in the home.
        const Core::Variables environment{
            {variable, value.startsWith('=') ? value.mid(1) : at(value)}};

        Names tools;
        for (const QByteArray& name : sortedNames(scan(environment))) {
            if (name.startsWith(tool))
                tools.append(name);
        }
        QCOMPARE(tools, expected);
    }

    // A version something names is never offered, wherever the naming lies, and one nothing
    // names still is: the row fails both when the rule offers too much and when it falls silent.
    // Where what a tool uses cannot be read, "offered" names another tool's version instead.
    void inUseNeverOffered_data() {
        // "files" are laid over the pinned home and "locked" paths are then closed. "kept" must be
        // absent from the result and "offered" present, without either having to be complete.
        // "unreadable" is the number of folders the scan must report.
        QTest::addColumn<Files>("files");
        QTest::addColumn<Names>("locked");
        QTest::addColumn<Aliases>("environment");
        QTest::addColumn<Names>("kept");
        QTest::addColumn<Names>("offered");
        QTest::addColumn<int>("unreadable");

        const QByteArray rust170 = "rustup 1.70.0-x86_64-unknown-linux-gnu";
        const QByteArray rust175 = "rustup 1.75.0-x86_64-unknown-linux-gnu";
        // The "home" line of a pyvenv.cfg names the folder of the interpreter the environment was
        // made with, so this text ties an environment to pyenv 3.10.0 wherever it is placed.
        const QByteArray venvHome = "home = " + pinned_.at(".pyenv/versions/3.10.0/bin") + "\n";
        const Names python{"pyenv 3.10.0"};
        const Names unusedPython{"pyenv 3.11.7"};
        // The parameters put the usual ones first so that the rest can be left out. The values
        // still have to be streamed in the order of the addColumn calls above, which is a
        // different order.
        const auto row = [](const char* name, const Files& files, const Names& kept,
                            const Names& offered, const Names& locked = {},
                            const Aliases& environment = {}, int unreadable = 0) {
            QTest::newRow(name) << files << locked << environment << kept << offered << unreadable;
        };

        // With nothing added, 3.10.0, 1.70.0, v16.20.2 and the other versions that rows below pin
        // are all offered. This shows that it is the pin in those rows that holds them back.
        row("own settings of every tool", {},
            {"rustup stable-x86_64-unknown-linux-gnu", "pyenv 3.12.1", "nvm v18.19.0",
             "SDKMAN java 21.0.1-tem", "Android system image android-34/google_apis/x86_64"},
            {rust170, rust175, "pyenv 3.10.0", "pyenv 3.11.7", "nvm v16.20.2", "nvm v20.11.0",
             "SDKMAN java 11.0.20-tem", "SDKMAN java 17.0.8-tem",
             "Android system image android-30/google_apis/x86_64"});

        // rustup's TOML, read whole.
        row("rust-toolchain.toml inline table",
            {{"work/app/rust-toolchain.toml", "toolchain = { channel = \"1.70.0\" }\n"}}, {rust170},
            {rust175});
        // Replaces the home's settings file, so the default is repeated. The override sits in an
        // inline table, and 1.70.0 has to be found there as under an [overrides] heading.
        row("settings.toml inline overrides",
            {{".rustup/settings.toml", "default_toolchain = \"stable\"\noverrides = { \"/x\" = "
                                       "\"1.70.0-x86_64-unknown-linux-gnu\" }\n"}},
            {rust170}, {rust175});
        row("components over several lines",
            {{"work/app/rust-toolchain.toml", "[toolchain]\nchannel = \"1.70.0\"\ncomponents = [\n "
                                              " \"rustfmt\",\n  \"clippy\",\n]\n"}},
            {rust170}, {rust175});
        // The path is relative to the folder of the file: from work/app, two steps up is the home,
        // and the rest leads to the 1.70.0 toolchain.
        row("toolchain path",
            {{"work/app/rust-toolchain.toml",
              "[toolchain]\npath = "
              "\"../../.rustup/toolchains/1.70.0-x86_64-unknown-linux-gnu\"\n"}},
            {rust170}, {rust175});
        row("legacy rust-toolchain", {{"work/app/rust-toolchain", "1.70.0\n"}}, {rust170},
            {rust175});
        // Without quotes, 1.70 is a number in TOML and names no channel for certain. Both unused
        // toolchains are held back, and a pyenv version shows that the scan did run.
        row("rust-toolchain.toml channel not a string",
            {{"work/app/rust-toolchain.toml", "[toolchain]\nchannel = 1.70\n"}}, {rust170, rust175},
            unusedPython);
        row("settings.toml overrides not a table",
            {{".rustup/settings.toml", "overrides = [\"1.70.0\"]\n"}}, {rust170, rust175},
            unusedPython);

        // Version files wherever they take effect.
        row("home .python-version", {{".python-version", "3.10.0\n"}}, python, unusedPython);
        // "16" is a partial version and has to be matched to the installed v16.20.2.
        row("home .nvmrc", {{".nvmrc", "16\n"}}, {"nvm v16.20.2"}, {"nvm v20.11.0"});
        row("home .tool-versions", {{".tool-versions", "python 3.10.0\n"}}, python, unusedPython);
        row("home .sdkmanrc", {{".sdkmanrc", "java=17.0.8-tem\n"}}, {"SDKMAN java 17.0.8-tem"},
            {"SDKMAN java 11.0.20-tem"});
        row("home rust-toolchain.toml",
            {{"rust-toolchain.toml", "[toolchain]\nchannel = \"1.70.0\"\n"}}, {rust170}, {rust175});
        // Lies one level above the home. A version file takes effect in the folders below it, so
        // looking from the home downwards would not be enough.
        row("folder above the home", {{"../.python-version", "3.10.0\n"}}, python, unusedPython);
        // Both the repository's top and the service inside it look like projects. The pin is in
        // the inner one, so the search must not stop at the outer .git.
        row("monorepo service folder",
            {{"work/mono/.git", "@folder"},
             {"work/mono/svc/requirements.txt", ""},
             {"work/mono/svc/.python-version", "3.10.0\n"}},
            python, unusedPython);
        // work/notes has no project file of its own, only a project beneath it, and its version
        // file still counts.
        row("folder without a marker",
            {{"work/notes/.python-version", "3.10.0\n"}, {"work/notes/site/package.json", "{}"}},
            python, unusedPython);
        row("project outside the project roots", {{"scratch/tool/.python-version", "3.10.0\n"}},
            python, unusedPython);
        // "scratch/up" leads back to the home. The walk must neither circle through it nor give up
        // on the folders beside it.
        row("beside a link back up", {{"scratch/up", "@link:.."}, {"scratch/tool/.nvmrc", "16\n"}},
            {"nvm v16.20.2"}, {"nvm v20.11.0"});
        row("hidden folder in the home", {{".hidden/tool/.python-version", "3.10.0\n"}}, python,
            unusedPython);
        // The project lies seven folders below work, and its version file must still be found
        // there.
        row("deeper than the project search",
            {{"work/a/b/c/d/e/f/g/requirements.txt", ""},
             {"work/a/b/c/d/e/f/g/.python-version", "3.10.0\n"}},
            python, unusedPython);
        row("project root itself", {{"work/.nvmrc", "v16.20.2\n"}}, {"nvm v16.20.2"},
            {"nvm v20.11.0"});
        // Nothing marks the inner folders as projects; the version file is six folders below the
        // one that holds package.json.
        row("deep inside a project", {{"work/app/a/b/c/d/e/f/.python-version", "3.10.0\n"}}, python,
            unusedPython);
        row(".sdkmanrc in a project", {{"work/app/.sdkmanrc", "# env\njava=17.0.8-tem\n"}},
            {"SDKMAN java 17.0.8-tem"}, {"SDKMAN java 11.0.20-tem"});
        row(".tool-versions python", {{"work/app/.tool-versions", "python 3.10.0\n"}}, python,
            unusedPython);
        // This file writes the number without the "v" that nvm puts in its folder names, so the
        // two forms have to be brought together.
        row(".tool-versions nodejs", {{"work/app/.tool-versions", "nodejs 16.20.2\n"}},
            {"nvm v16.20.2"}, {"nvm v20.11.0"});
        row(".tool-versions rust", {{"work/app/.tool-versions", "rust 1.70.0\n"}}, {rust170},
            {rust175});
        // The same release is named in two ways: "temurin-17.0.8+7" here and "17.0.8-tem" in
        // SDKMAN. The vendor has to be translated and the build number dropped before they match.
        row(".tool-versions java", {{"work/app/.tool-versions", "java temurin-17.0.8+7\n"}},
            {"SDKMAN java 17.0.8-tem"}, {"SDKMAN java 11.0.20-tem"});
        // "lts" does not say which installed version is meant, so none of nvm's is offered and a
        // pyenv version serves as the sign of life.
        row(".tool-versions lts", {{"work/app/.tool-versions", "nodejs lts\n"}},
            {"nvm v16.20.2", "nvm v20.11.0"}, unusedPython);
        row("project virtual environment", {{"work/app/.venv/pyvenv.cfg", venvHome}}, python,
            unusedPython);
        row("Poetry virtual environment",
            {{".cache/pypoetry/virtualenvs/app-Xy12-py3.10/pyvenv.cfg", venvHome}}, python,
            unusedPython);
        // The path comes from Poetry's own config file, and its "~" has to be read as the pinned
        // home, where the row puts envs.
        row("Poetry virtual environments moved by its config.toml",
            {{".config/pypoetry/config.toml", "[virtualenvs]\npath = \"~/envs\"\n"},
             {"envs/app-Xy12-py3.10/pyvenv.cfg", venvHome}},
            python, unusedPython);
        row("Pipenv virtual environment",
            {{".local/share/virtualenvs/app-Xy12/pyvenv.cfg", venvHome}}, python, unusedPython);
        // Made with `python -m venv` among pyenv's versions, where pyenv runs it as a version.
        row("virtual environment among pyenv's versions",
            {{".pyenv/versions/tools/pyvenv.cfg", venvHome}}, python, unusedPython);

        // What cannot be read keeps every version of the tools it could have pinned.
        row("unreadable folder under a project root", {{"work/locked/x", ""}},
            {"pyenv 3.10.0", "pyenv 3.11.7", "nvm v16.20.2", rust170, "SDKMAN java 11.0.20-tem"},
            {"Android system image android-30/google_apis/x86_64"}, {"work/locked"}, {}, 1);
        // The closed folder could hold version files of several tools, so pyenv, nvm, rustup and
        // SDKMAN all hold back. Such files do not choose Android images, so android-30 is still
        // offered.
        row("unreadable folder inside a project", {{"work/app/secret/x", ""}},
            {"pyenv 3.10.0", "nvm v16.20.2", rust170, "SDKMAN java 11.0.20-tem"},
            {"Android system image android-30/google_apis/x86_64"}, {"work/app/secret"}, {}, 1);
        // Outside the projects only a folder the user can pass through can hold a pin of theirs.
        row("unreadable folder outside the project roots", {{"scratch/locked/x", ""}},
            {"pyenv 3.10.0", "pyenv 3.11.7", "nvm v16.20.2", rust170, "SDKMAN java 11.0.20-tem"},
            {"Android system image android-30/google_apis/x86_64"}, {"scratch/locked:passable"}, {},
            1);
        // Here the folder cannot even be passed through, so unlike the row above it holds nothing
        // back. It is still counted as one unreadable folder.
        row("closed folder outside the project roots", {{"scratch/locked/x", ""}}, {}, unusedPython,
            {"scratch/locked"}, {}, 1);
        // Only pyenv reads this file, so nvm still offers v20.11.0. The count stays 0, because
        // what could not be read is a file and not a folder.
        row("unreadable home version file", {{".python-version", "3.10.0\n"}},
            {"pyenv 3.10.0", "pyenv 3.11.7"}, {"nvm v20.11.0"}, {".python-version"});

        // Android: the devices read where the emulator reads them, or no image offered.
        const Files otherDevice{{"alt/Other.ini", "path=" + pinned_.at("alt/Other.avd") + "\n"},
                                {"alt/Other.avd/config.ini",
                                 "image.sysdir.1=system-images/android-30/google_apis/x86_64/\n"}};
        // Moves the device to another folder, in the file names and inside the texts alike,
        // because the .ini holds an absolute path. With "emu/avd", alt/Other.ini becomes
        // emu/avd/Other.ini and its path line ends in emu/avd/Other.avd.
        const auto moved = [&](const QByteArray& folder) {
            Files files;
            for (auto it = otherDevice.cbegin(); it != otherDevice.cend(); ++it) {
                QByteArray path = it.key();
                QByteArray text = it.value();
                path.replace("alt/", folder + '/');
                text.replace("alt/", folder + '/');
                files.insert(path, text);
            }
            return files;
        };
        const QByteArray image30 = "Android system image android-30/google_apis/x86_64";
        const QByteArray image34 = "Android system image android-34/google_apis/x86_64";
        // The closed folder could hold devices for either image, so both are held back, and it is
        // counted as unreadable.
        row("unreadable devices folder", {}, {image30, image34}, unusedPython, {".android/avd"}, {},
            1);
        // The device is known but its image is not, with the same effect on the images. A closed
        // file does not add to the folder count.
        row("unreadable device config", {}, {image30, image34}, unusedPython,
            {".android/avd/Pixel.avd/config.ini"});
        // The moved device uses android-30. android-34 is offered because the device in
        // .android/avd is no longer looked at once the variable names a folder that exists.
        row("ANDROID_AVD_HOME", moved("avdhome"), {image30}, {image34}, {},
            {{"ANDROID_AVD_HOME", "avdhome"}});
        // This variable names the folder above the devices: "avd" is added to it. ANDROID_SDK_HOME
        // below lies one level higher still, with ".android/avd" added.
        row("ANDROID_EMULATOR_HOME", moved("emu/avd"), {image30}, {image34}, {},
            {{"ANDROID_EMULATOR_HOME", "emu"}});
        row("ANDROID_SDK_HOME", moved("sdkhome/.android/avd"), {image30}, {image34}, {},
            {{"ANDROID_SDK_HOME", "sdkhome"}});
        // Nothing exists at that place, so the devices in .android/avd still count, and the result
        // is the same as without the variable.
        row("ANDROID_AVD_HOME not a folder", {}, {image34}, {image30}, {},
            {{"ANDROID_AVD_HOME", "missing"}});
    }

    // Lays the row's files over the pinned home, closes the locked paths, scans, and checks the
    // result. The home is shared between rows, so what is changed is recorded on the way for the
    // guard to undo.
    void inUseNeverOffered() {
        QFETCH(Files, files);
        QFETCH(Names, locked);
        QFETCH(Aliases, environment);
        QFETCH(Names, kept);
        QFETCH(Names, offered);
        QFETCH(int, unreadable);

        // A locked path is closed to all, or with ":passable" can still be passed through.
        const auto lockedPath = [&](const QByteArray& path) {
            return pinned_.at(path.split(':').front());
        };
        // Everything the row adds or changes goes again afterwards.
        QMap<FilePath, QByteArray> saved;
        // Files that already existed go into "saved" with their old text, while new ones go here
        // and are deleted afterwards. A path is in one or the other.
        QList<FilePath> added;
        // The order counts: locked paths are opened first, since an ordinary user cannot empty or
        // rewrite what is closed. What was added is then removed, and the old texts are written
        // back last.
        const auto restore = qScopeGuard([&] {
            for (const QByteArray& path : locked)
                ::chmod(lockedPath(path).constData(), 0755);
            for (const FilePath& path : added)
                Fixture::removeTree(path);
            for (auto it = saved.cbegin(); it != saved.cend(); ++it)
                Fixture::writeFile(it.key(), it.value());
        });
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const FilePath path = pinned_.at(it.key());
            QFile existing(QString::fromUtf8(path));
            // Opening the file is also the test of whether it exists, so this has to come before
            // the row's own text is written.
            if (existing.open(QIODevice::ReadOnly)) {
                saved.insert(path, existing.readAll());
            } else {
                // The outermost folder or file the row makes.
                FilePath made = pinned_.home();
                // Walks down from the home to the first part that is not there yet. For
                // "envs/app-Xy12-py3.10/pyvenv.cfg" that is envs, so removing it takes the rest
                // along. For "../.python-version" the ".." exists, so only the file is recorded.
                for (const QByteArray& part : it.key().split('/')) {
                    made += '/' + part;
                    struct stat st {};
                    if (::lstat(made.constData(), &st) != 0)
                        break;
                }
                added.append(made);
            }
            // A link target is written as the row gives it, after the six characters of "@link:",
            // so ".." is relative to the folder the link is in.
            if (it.value() == "@folder")
                QVERIFY(Fixture::makeDir(path));
            else if (it.value().startsWith("@link:"))
                QVERIFY(Fixture::makeSymlink(it.value().mid(6), path));
            else
                QVERIFY(Fixture::writeFile(path, it.value()));
        }
        // Done after all files are written, because nothing can be created in a folder once it is
        // closed. Mode 0111 lets a known path inside be reached but not listed; mode 0 allows
        // neither.
        for (const QByteArray& path : locked)
            QCOMPARE(::chmod(lockedPath(path).constData(), path.endsWith(":passable") ? 0111 : 0),
                     0);
        // Values become absolute paths in the pinned home. There is no "=" form here as in
        // variablesNameOtherPlaces.
        Core::Variables variables;
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            variables.insert(it.key(), pinned_.at(it.value()));

        // Not a possible count, so the last comparison fails if the scan did not get as far as
        // setting it.
        int noted = -1;
        const Names found = sortedNames(scanPinned(variables, noted));
        for (const QByteArray& name : kept)
            QVERIFY2(!found.contains(name), name + " is in use but offered");
        for (const QByteArray& name : offered)
            QVERIFY2(found.contains(name), name + " is unused but not offered");
        // Checked in every row, so a row that locks no folder also proves that the scan reported
        // none.
        QCOMPARE(noted, unreadable);
    }

    void rustupSettings_data() {
        // An unreadable text gives no settings at all, so the last two columns matter only where
        // "readable" is true. Overrides are compared in order, with the values listed and the
        // folders left out.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QByteArray>("defaultToolchain");
        QTest::addColumn<Names>("overrides");

        QTest::newRow("written by rustup")
            << QByteArray("version = \"12\"\ndefault_toolchain = "
                          "\"stable-x86_64-unknown-linux-gnu\"\nprofile = \"default\"\n\n"
                          "[overrides]\n\"/home/me/a\" = \"nightly-2024-01-01-x86_64-unknown-"
                          "linux-gnu\"\n'/home/me/b' = \"1.75.0\"\n\n[pgp_keys]\n")
            << true << QByteArray("stable-x86_64-unknown-linux-gnu")
            << Names{"nightly-2024-01-01-x86_64-unknown-linux-gnu", "1.75.0"};
        // Hard for a line-by-line reader: a literal string with a comment after it, nested arrays,
        // a "]" inside quotes and a Windows line end. None of these may disturb the default, which
        // stays a bare "stable".
        QTest::newRow("comments, blanks, bare channel, other values")
            << QByteArray("# made by hand\n\n  default_toolchain = 'stable'  # trailing\n"
                          "auto_self_update = \"disable\"\nflag = true\nlist = [\"a\", [1, 2]]\n"
                          "table = { a = \"]\" }\r\n")
            << true << QByteArray("stable") << Names{};
        // The dotted key means the same as an entry under [overrides]. The default_toolchain below
        // it belongs to [other], so the top-level default stays empty.
        QTest::newRow("dotted override key")
            << QByteArray("overrides.\"/srv/x\" = \"beta\"\n[other]\ndefault_toolchain = \"x\"\n")
            << true << QByteArray() << Names{"beta"};
        QTest::newRow("escapes") << QByteArray("default_toolchain = \"st\\u0061ble\\\\x\"\n")
                                 << true << QByteArray("stable\\x") << Names{};
        // An empty text is readable and simply sets nothing, whereas the scan treats a missing
        // settings file as unknown.
        QTest::newRow("empty") << QByteArray() << true << QByteArray() << Names{};
        QTest::newRow("unterminated string")
            << QByteArray("default_toolchain = \"stable\n") << false << QByteArray() << Names{};
        QTest::newRow("garbage line") << QByteArray("default_toolchain = \"stable\"\nhello\n")
                                      << false << QByteArray() << Names{};
        QTest::newRow("unclosed table")
            << QByteArray("[overrides\n") << false << QByteArray() << Names{};
        QTest::newRow("text after a value")
            << QByteArray("default_toolchain = \"stable\" nightly\n") << false << QByteArray()
            << Names{};
        // A value of the wrong type makes the whole text unreadable. Reporting an empty default
        // instead would look as if rustup had none.
        QTest::newRow("toolchain not a string")
            << QByteArray("default_toolchain = 5\n") << false << QByteArray() << Names{};
        // This row and the next check that values spread over several lines are accepted even
        // under keys nobody asks for, since the lines that follow depend on where they end.
        QTest::newRow("multi-line array")
            << QByteArray("list = [\n\"a\"]\n") << true << QByteArray() << Names{};
        QTest::newRow("multi-line string")
            << QByteArray("note = \"\"\"\nx\n\"\"\"\n") << true << QByteArray() << Names{};
        QTest::newRow("inline overrides")
            << QByteArray("overrides = { \"/x\" = \"1.70.0\", '/y' = \"beta\" }\n") << true
            << QByteArray() << Names{"1.70.0", "beta"};
        QTest::newRow("overrides not a table")
            << QByteArray("overrides = [\"1.70.0\"]\n") << false << QByteArray() << Names{};
        QTest::newRow("override not a string")
            << QByteArray("[overrides]\n\"/x\" = { channel = \"1.70.0\" }\n") << false
            << QByteArray() << Names{};
        // TOML forbids repeating a key, so neither "a" nor "b" may be picked.
        QTest::newRow("key given twice")
            << QByteArray("default_toolchain = \"a\"\ndefault_toolchain = \"b\"\n") << false
            << QByteArray() << Names{};
    }

    void rustupSettings() {
        QFETCH(QByteArray, text);
        QFETCH(bool, readable);
        QFETCH(QByteArray, defaultToolchain);
        QFETCH(Names, overrides);
        const std::optional<RustupSettings> settings = parseRustupSettings(text);
        QCOMPARE(settings.has_value(), readable);
        // An expected failure ends here, before the optional is dereferenced.
        if (!settings)
            return;
        QCOMPARE(settings->defaultToolchain, defaultToolchain);
        QCOMPARE(settings->overrides, overrides);
    }

    void rustToolchainFile_data() {
        // The file has two forms, a single bare channel or TOML. An empty channel with "readable"
        // true means that the file is valid but picks none.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QByteArray>("channel");

        QTest::newRow("bare channel")
            << QByteArray("nightly-2024-01-01\n") << true << QByteArray("nightly-2024-01-01");
        QTest::newRow("bare channel, blank lines")
            << QByteArray("\n  1.75.0  \r\n\n") << true << QByteArray("1.75.0");
        QTest::newRow("toml") << QByteArray("[toolchain]\nchannel = \"1.75.0\"\n"
                                            "components = [\"rustfmt\", \"clippy\"]\n"
                                            "targets = [\"wasm32-unknown-unknown\"]\n")
                              << true << QByteArray("1.75.0");
        QTest::newRow("toml without a channel")
            << QByteArray("[toolchain]\nprofile = \"minimal\"\n") << true << QByteArray();
        // A channel key counts only within [toolchain]. The text is valid, so the result is
        // readable and empty.
        QTest::newRow("channel of another table")
            << QByteArray("[other]\nchannel = \"beta\"\n") << true << QByteArray();
        // A bare channel is one word on one line. With a space, or with a second line as in "two
        // bare lines", it is unclear what is meant, so the text is refused.
        QTest::newRow("bare channel with a space")
            << QByteArray("nightly 2024\n") << false << QByteArray();
        QTest::newRow("toml unterminated")
            << QByteArray("[toolchain]\nchannel = \"1.75.0\n") << false << QByteArray();
        QTest::newRow("two bare lines") << QByteArray("stable\nbeta\n") << false << QByteArray();
        QTest::newRow("inline table")
            << QByteArray("toolchain = { channel = \"1.70.0\" }\n") << true << QByteArray("1.70.0");
        QTest::newRow("components over several lines")
            << QByteArray("[toolchain]\nchannel = \"1.70.0\"\ncomponents = [\n  \"rustfmt\",\n]\n")
            << true << QByteArray("1.70.0");
        QTest::newRow("toolchain not a table")
            << QByteArray("toolchain = \"1.70.0\"\n") << false << QByteArray();
        QTest::newRow("channel not a string")
            << QByteArray("[toolchain]\nchannel = 1.70\n") << false << QByteArray();
        // A wrong type under "path" fails the text just as one under "channel" does, although the
        // test compares only the channel of a successful parse.
        QTest::newRow("path not a string")
            << QByteArray("[toolchain]\npath = [\"x\"]\n") << false << QByteArray();
    }

    void rustToolchainFile() {
        QFETCH(QByteArray, text);
        QFETCH(bool, readable);
        QFETCH(QByteArray, channel);
        const std::optional<RustToolchainFile> parsed = parseRustToolchainFile(text);
        QCOMPARE(parsed.has_value(), readable);
        if (parsed)
            QCOMPARE(parsed->channel, channel);
    }

    void rustupChannels_data() {
        // A row feeds two functions: whether "channel" selects "folder", and which name reinstalls
        // "folder". The second does not look at the channel, so it has an answer even where
        // nothing is selected.
        QTest::addColumn<QByteArray>("channel");
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<bool>("selects");
        QTest::addColumn<QByteArray>("reinstall");

        const QByteArray host = "-x86_64-unknown-linux-gnu";
        QTest::newRow("stable") << QByteArray("stable") << "stable" + host << true
                                << QByteArray("stable");
        QTest::newRow("dated nightly")
            << QByteArray("nightly-2024-01-01") << "nightly-2024-01-01" + host << true
            << QByteArray("nightly-2024-01-01");
        QTest::newRow("version") << QByteArray("1.75.0") << "1.75.0" + host << true
                                 << QByteArray("1.75.0");
        QTest::newRow("full name") << "beta" + host << "beta" + host << true << QByteArray("beta");
        // The host may differ from the one in the other rows: what counts is that the rest after
        // the channel is a host and nothing else.
        QTest::newRow("other host")
            << QByteArray("stable") << QByteArray("stable-aarch64-apple-darwin") << true
            << QByteArray("stable");
        // "nightly" is how the folder name begins, but a date follows and not a host, so a plain
        // test of the beginning would wrongly keep it.
        QTest::newRow("nightly is not a dated nightly")
            << QByteArray("nightly") << "nightly-2024-01-01" + host << false
            << QByteArray("nightly-2024-01-01");
        // The same trap with numbers: "1.75" and "1.75.0" are separate toolchains for rustup, and
        // the ".0" is not part of a host.
        QTest::newRow("minor version is not a patch")
            << QByteArray("1.75") << "1.75.0" + host << false << QByteArray("1.75.0");
        QTest::newRow("other channel")
            << QByteArray("beta") << "stable" + host << false << QByteArray("stable");
        QTest::newRow("no channel")
            << QByteArray() << "stable" + host << false << QByteArray("stable");
        // No host can be recognised at the end of this name, so it is returned whole.
        QTest::newRow("custom name")
            << QByteArray("stable") << QByteArray("my-build") << false << QByteArray("my-build");
    }

    void rustupChannels() {
        QFETCH(QByteArray, channel);
        QFETCH(QByteArray, folder);
        QFETCH(bool, selects);
        QFETCH(QByteArray, reinstall);
        QCOMPARE(rustupChannelSelects(channel, folder), selects);
        QCOMPARE(rustupChannelOf(folder), reinstall);
    }

    void pyenvVersions_data() {
        // "isVariable" chooses the parser: a file separates versions by blanks and line ends and
        // may hold comments, while the variable uses colons. "system" is dropped in both, as it
        // names no version of pyenv's.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("isVariable");
        QTest::addColumn<Names>("versions");

        QTest::newRow("one") << QByteArray("3.12.1\n") << false << Names{"3.12.1"};
        QTest::newRow("several per line and per file")
            << QByteArray("3.12.1  3.11.7\n\t2.7.18\r\n") << false
            << Names{"3.12.1", "3.11.7", "2.7.18"};
        QTest::newRow("comments and system")
            << QByteArray("# pinned\nsystem\n3.10.4 # main\n") << false << Names{"3.10.4"};
        QTest::newRow("empty") << QByteArray("\n\n") << false << Names{};
        // Splits into "3.12.1", "system" and "tools"; the middle one goes, and the other two keep
        // their order.
        QTest::newRow("variable") << QByteArray("3.12.1:system:tools") << true
                                  << Names{"3.12.1", "tools"};
        QTest::newRow("variable with spaces")
            << QByteArray("3.12.1 3.11.7") << true << Names{"3.12.1", "3.11.7"};
    }

    void pyenvVersions() {
        QFETCH(QByteArray, text);
        QFETCH(bool, isVariable);
        QFETCH(Names, versions);
        QCOMPARE(isVariable ? parsePyenvVersionVariable(text) : parsePyenvVersionFile(text),
                 versions);
    }

    void nvmSelectors_data() {
        // Two different kinds of nothing: "resolved" true with an empty version means the selector
        // is understood but matches nothing installed, and "resolved" false means it cannot be
        // worked out. The second is what makes the scan hold back all of nvm.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Aliases>("aliases");
        QTest::addColumn<bool>("resolved");
        QTest::addColumn<QByteArray>("version");

        const Aliases lts{
            {"lts/*", "lts/iron\n"}, {"lts/iron", "v20.11.0\n"}, {"lts/hydrogen", "v18.19.0"}};
        QTest::newRow("exact") << QByteArray("v18.17.0\n") << Aliases{} << true
                               << QByteArray("v18.17.0");
        // Of v18.17.0, v18.19.0 and v18.2.0 the highest is v18.19.0. Compared as text, v18.2.0
        // would win, so the parts have to be compared as numbers.
        QTest::newRow("major") << QByteArray("18") << Aliases{} << true << QByteArray("v18.19.0");
        QTest::newRow("major and minor")
            << QByteArray("v18.17") << Aliases{} << true << QByteArray("v18.17.0");
        // "1" has to match v1.8.4 only. v10.0.0, v16.20.2 and the v18 versions also begin with
        // that digit, but no dot follows it there.
        QTest::newRow("prefix stops at a dot")
            << QByteArray("1") << Aliases{} << true << QByteArray("v1.8.4");
        QTest::newRow("node is the highest")
            << QByteArray("node") << Aliases{} << true << QByteArray("v20.11.0");
        QTest::newRow("stable is the highest")
            << QByteArray("stable") << Aliases{} << true << QByteArray("v20.11.0");
        QTest::newRow("lts star") << QByteArray("lts/*") << lts << true << QByteArray("v20.11.0");
        QTest::newRow("lts name, comment")
            << QByteArray("lts/hydrogen # pinned\n") << lts << true << QByteArray("v18.19.0");
        // "work" leads to "team", that to "16", and only then is 16 matched with the installed
        // v16.20.2.
        QTest::newRow("alias chain")
            << QByteArray("work") << Aliases{{"work", "team"}, {"team", "16"}} << true
            << QByteArray("v16.20.2");
        QTest::newRow("not installed") << QByteArray("v21") << Aliases{} << true << QByteArray();
        QTest::newRow("system") << QByteArray("system") << Aliases{} << true << QByteArray();
        QTest::newRow("empty") << QByteArray("\n") << Aliases{} << true << QByteArray();
        QTest::newRow("missing alias") << QByteArray("lts/gallium") << lts << false << QByteArray();
        QTest::newRow("loop") << QByteArray("a") << Aliases{{"a", "b"}, {"b", "a"}} << false
                              << QByteArray();
        // The alias map does have an entry for this name, so a result could be had. The name steps
        // out of the alias folder, and the selector has to be refused for that reason alone.
        QTest::newRow("outside the alias folder")
            << QByteArray("../../etc/x") << Aliases{{"../../etc/x", "18"}} << false << QByteArray();
    }

    void nvmSelectors() {
        QFETCH(QByteArray, file);
        QFETCH(Aliases, aliases);
        QFETCH(bool, resolved);
        QFETCH(QByteArray, version);
        // Deliberate traps for comparing as text: v18.2.0 against v18.19.0, v20.9.0 against
        // v20.11.0, and v10.0.0 against v1.8.4. The list is unsorted, so the answer cannot depend
        // on its order.
        const Names installed{"v1.8.4",  "v16.20.2", "v18.17.0", "v18.19.0",
                              "v18.2.0", "v20.11.0", "v20.9.0",  "v10.0.0"};
        // Answers from the row's map in place of the alias files. For an unknown name the
        // SmallFile is returned as constructed, without being marked as read.
        const NvmAliasReader reader = [&](const QByteArray& name) {
            Rules::SmallFile alias;
            if (aliases.contains(name)) {
                alias.state = Rules::SmallFile::State::read;
                alias.text = aliases.value(name);
            }
            return alias;
        };
        const std::optional<QByteArray> found =
            resolveNvmSelector(parseNvmSelector(file), installed, reader);
        QCOMPARE(found.has_value(), resolved);
        if (found)
            QCOMPARE(*found, version);
    }

    // An IDE version's cache and data go once a newer version of the same IDE has a folder of
    // its own; its settings never.
    void ideVersionsReplacedByANewerOne() {
        // A home of its own keeps these folders out of the exact lists the other tests compare.
        Fixture::TempHome ide;
        QVERIFY(ide.isValid());
        const auto folder = [&](const QByteArray& relative) {
            return Fixture::makeFile(ide.at(relative + "/index/blob"), 10 * MiB);
        };
        for (const QByteArray relative :
             {".cache/JetBrains/IntelliJIdea2023.1", ".local/share/JetBrains/IntelliJIdea2023.1",
              ".cache/JetBrains/IntelliJIdea2023.3", ".cache/JetBrains/IntelliJIdea2024.2",
              // The newer version with data only replaces the older one all the same.
              ".cache/JetBrains/PyCharm2023.3", ".local/share/JetBrains/PyCharm2024.1",
              // Releases compare as numbers.
              ".cache/JetBrains/WebStorm2023.9", ".cache/JetBrains/WebStorm2023.10",
              // Alone of its product, or another product of a similar name.
              ".cache/JetBrains/GoLand2023.1", ".cache/JetBrains/PyCharmCE2022.3",
              ".config/JetBrains/IntelliJIdea2022.1", ".config/JetBrains/GoLand2022.1",
              ".cache/JetBrains/Toolbox"})
            QVERIFY(folder(relative));

        const QList<ScanItem> items = Rules::items(ScanUnit::toolchains, ide.context());
        // 2024.2 replaces both older IntelliJIdea versions, in cache and data. PyCharm 2023.3 goes
        // because 2024.1 exists as data, and WebStorm 2023.9 because 10 is greater than 9. GoLand
        // and PyCharmCE have nothing newer of their own name, and Toolbox carries no version.
        QCOMPARE(sortedNames(items), (Names{"IntelliJIdea2023.1 cache", "IntelliJIdea2023.1 data",
                                            "IntelliJIdea2023.3 cache", "PyCharm2023.3 cache",
                                            "WebStorm2023.9 cache"}));
        for (const ScanItem& item : items) {
            QCOMPARE(item.risk, Risk::review);
            QCOMPARE(item.note, QStringLiteral("Data of an IDE version you have replaced"));
            // IntelliJIdea2022.1 under .config is older than versions that exist, so it would be
            // offered if settings were treated like cache and data.
            QVERIFY(!item.url.contains("/.config/"));
        }
    }

    void androidImages_data() {
        // An empty "image" covers both a missing key and a value that is refused; the test does
        // not tell them apart.
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QByteArray>("image");

        QTest::newRow("written by the emulator")
            << QByteArray("AvdId=Pixel\nimage.sysdir.1=system-images/android-34/google_apis/"
                          "x86_64/\ntag.id=google_apis\n")
            << QByteArray("android-34/google_apis/x86_64");
        QTest::newRow("spaces, no trailing slash")
            << QByteArray("image.sysdir.1 = system-images/android-30/default/arm64-v8a\r\n")
            << QByteArray("android-30/default/arm64-v8a");
        // Backslashes count as separators, and the one at the end is dropped like a trailing
        // slash.
        QTest::newRow("backslashes") << QByteArray("image.sysdir.1=system-images\\android-29\\"
                                                   "google_apis\\x86\\\n")
                                     << QByteArray("android-29/google_apis/x86");
        // Only the three parts after system-images are kept, so where the SDK is installed makes
        // no difference to the match.
        QTest::newRow("full path")
            << QByteArray("image.sysdir.1=/opt/sdk/system-images/android-33/google_apis/x86_64/")
            << QByteArray("android-33/google_apis/x86_64");
        QTest::newRow("commented out")
            << QByteArray("#image.sysdir.1=system-images/android-34/google_apis/x86_64/\n")
            << QByteArray();
        // An image needs three parts, and here there is only android-34. Taking it as a name would
        // match no installed image, and the device's real one would look unused.
        QTest::newRow("too short")
            << QByteArray("image.sysdir.1=system-images/android-34/\n") << QByteArray();
        // There are enough parts, but ".." would lead out of system-images, so the path names no
        // image.
        QTest::newRow("steps out")
            << QByteArray("image.sysdir.1=system-images/android-34/../../x/y\n") << QByteArray();
        QTest::newRow("not an image")
            << QByteArray("image.sysdir.1=platforms/android-34/a/b\n") << QByteArray();
    }

    void androidImages() {
        QFETCH(QByteArray, config);
        QFETCH(QByteArray, image);
        const std::optional<QByteArray> sysdir = iniValue(config, "image.sysdir.1");
        // Two steps, either of which may give nothing: reading the key, then taking the image from
        // its value. value_or turns both failures into the empty array the rows expect.
        const std::optional<QByteArray> found = sysdir ? androidImageOf(*sysdir) : std::nullopt;
        QCOMPARE(found.value_or(QByteArray()), image);
    }
};

// Supplies main() with an application object that needs no display. The .moc file is included
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ToolchainRulesTest)
#include "tst_rules_toolchains.moc"
