/*
 * Offers the rustup toolchains, pyenv versions and nvm's Node versions that nothing found selects.
 * Each function lists what is installed, then collects selections from the manager's own settings,
 * the project files and the words written for asdf, and offers what is left. The selections must
 * be complete before the first item is made. A source that cannot be read or resolved therefore
 * gives an empty result, since a missed selection would make a used version look unused.
 */
#include "rules/toolchain_tools.h"

#include "rules/project_survey.h"
#include "rules/rule_toolkit.h"
#include "rules/small_file.h"
#include "rules/toolchain_settings.h"
#include "scan/cancellation.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

namespace Rules::Toolchains {

namespace {

// The installed version a pyenv version name keeps in use: a virtualenv's name is a link to
// "<base>/envs/<name>", which keeps its base. Empty when the link leads outside the versions;
// nothing when it leads nowhere.
std::optional<QByteArray> pyenvLinkBase(const FilePath& versions, const FilePath& link) {
    // Both paths are resolved, so the comparison still holds when the versions folder is itself
    // reached through a link.
    const std::optional<FilePath> target = realPath(link);
    const std::optional<FilePath> realVersions = realPath(versions);
    if (!target || !realVersions)
        return std::nullopt;
    // The added slash keeps a neighbour such as "versions-old" from passing as a folder inside
    // "versions".
    if (!target->startsWith(*realVersions + '/'))
        return QByteArray();
    // With the versions in /p/versions, the target /p/versions/3.9.18/envs/tools gives "3.9.18".
    return target->mid(realVersions->size() + 1).split('/').front();
}

} // namespace

// Keeps two kinds of evidence: channels, which rustupChannelSelects matches against the toolchain
// names, and folders, which must equal a name exactly.
QList<ScanItem> rustupItems(const Core::ScanContext& context, const PinnedVersionFiles& pins) {
    const FilePath root = toolFolder(context, "RUSTUP_HOME", ".rustup");
    const FilePath toolchainsFolder = root + "/toolchains";
    const QList<ListedEntry> toolchains = versionFolders(context, toolchainsFolder);
    if (toolchains.isEmpty())
        return {};
    const SmallFile settingsFile = readSmallFile(root + "/settings.toml");
    // A missing settings file ends the rule too, because the default toolchain and the overrides
    // come from it.
    if (settingsFile.state != SmallFile::State::read)
        return {};
    const std::optional<RustupSettings> settings = parseRustupSettings(settingsFile.text);
    if (!settings)
        return {};
    QList<QByteArray> channels = settings->overrides;
    channels.append(settings->defaultToolchain);
    // The session that runs the scan may itself pin a toolchain.
    channels.append(context.variable("RUSTUP_TOOLCHAIN"));
    QSet<QByteArray> folders;
    const std::optional<QList<VersionFile>> files =
        pins.named({"rust-toolchain", "rust-toolchain.toml"});
    if (!files)
        return {};
    for (const VersionFile& file : *files) {
        const std::optional<RustToolchainFile> named = parseRustToolchainFile(file.text);
        if (!named)
            return {};
        channels.append(named->channel);
        if (!named->path.isEmpty()) {
            // A relative path starts at the folder of the file that names it: "../tc" in
            // /w/app/rust-toolchain.toml becomes /w/app/../tc.
            const FilePath path =
                named->path.startsWith('/')
                    ? named->path
                    : file.path.left(file.path.lastIndexOf('/') + 1) + named->path;
            for (const QByteArray& folder : versionsHolding(path, toolchainsFolder))
                folders.insert(folder);
        }
    }
    const std::optional<QList<QByteArray>> asdf = pins.toolVersions({"rust"});
    if (!asdf)
        return {};
    for (const QByteArray& word : *asdf) {
        switch (kindOfVersionWord(word)) {
        case VersionWord::nothing:
            break;
        case VersionWord::path:
            for (const QByteArray& folder : versionsHolding(word.mid(5), toolchainsFolder))
                folders.insert(folder);
            break;
        case VersionWord::name:
            channels.append(word);
            break;
        case VersionWord::unknown:
            // Leaves the whole function, not just the switch: the unknown word could mean any of
            // the toolchains.
            return {};
        }
    }

    QList<ScanItem> found;
    for (const ListedEntry& toolchain : toolchains) {
        // All selections are known by now, so the shortened list holds only toolchains that were
        // fully judged.
        if (isCancelled())
            break;
        const bool inUse = folders.contains(toolchain.name) ||
                           std::any_of(channels.cbegin(), channels.cend(), [&](const auto& c) {
                               return rustupChannelSelects(c, toolchain.name);
                           });
        if (inUse)
            continue;
        appendToolchainItem(found, toolchain.path,
                            QStringLiteral("rustup ") + nameText(toolchain.name),
                            QStringLiteral("rustup toolchain install ") +
                                nameText(rustupChannelOf(toolchain.name)));
    }
    return found;
}

// Gathers names from the variable, the global file, projects, virtual environments and asdf words
// into one list, and turns them into installed versions in a single loop at the end.
QList<ScanItem> pyenvItems(const Core::ScanContext& context, const PinnedVersionFiles& pins) {
    const FilePath root = toolFolder(context, "PYENV_ROOT", ".pyenv");
    const FilePath versionsFolder = root + "/versions";
    const QList<ListedEntry> versions = versionFolders(context, versionsFolder);
    if (versions.isEmpty())
        return {};
    QList<QByteArray> names = parsePyenvVersionVariable(context.variable("PYENV_VERSION"));
    const SmallFile global = readSmallFile(root + "/version");
    // Unlike an unreadable file, a missing one is accepted: it adds its empty text and the other
    // sources decide.
    if (global.state == SmallFile::State::unreadable)
        return {};
    names += parsePyenvVersionFile(global.text);
    const std::optional<QList<VersionFile>> files = pins.named({".python-version", "pyvenv.cfg"});
    const std::optional<QList<QByteArray>> asdf = pins.toolVersions({"python"});
    if (!files || !asdf)
        return {};
    QSet<QByteArray> inUse;
    // A virtual environment made from one of pyenv's interpreters runs it; false when which
    // version that is cannot be told.
    const auto addBases = [&](const QByteArray& config) {
        // The bases go into names, not straight into inUse, so the final loop resolves links among
        // them as well. A base outside pyenv's root holds no version here and is ignored.
        for (const QByteArray& base : pyvenvBases(config)) {
            const QList<QByteArray> holding = versionsHolding(base, versionsFolder);
            // Made from pyenv's shims or another place of pyenv's.
            if (holding.isEmpty() && !versionsHolding(base, root).isEmpty())
                return false;
            names += holding;
        }
        return true;
    };
    for (const VersionFile& file : *files) {
        if (file.name == ".python-version")
            names += parsePyenvVersionFile(file.text);
        else if (!addBases(file.text))
            return {};
    }
    // One made among the versions themselves (`python -m venv ~/.pyenv/versions/tools`) is a
    // version pyenv can run: its interpreter stays while it is there.
    for (const ListedEntry& version : versions) {
        // Only real folders are searched for a config; a link is followed in the loop over the
        // names, if its name is among them.
        if (!version.isDirectory || version.isSymbolicLink)
            continue;
        const SmallFile config = readSmallFile(version.path + "/pyvenv.cfg");
        // An ordinary interpreter has no pyvenv.cfg and depends on no other version.
        if (config.state == SmallFile::State::missing)
            continue;
        if (config.state != SmallFile::State::read || !addBases(config.text))
            return {};
    }
    for (const QByteArray& word : *asdf) {
        switch (kindOfVersionWord(word)) {
        case VersionWord::nothing:
            break;
        case VersionWord::path:
            names += versionsHolding(word.mid(5), versionsFolder);
            break;
        case VersionWord::name:
            names.append(word);
            break;
        case VersionWord::unknown:
            return {};
        }
    }

    for (const QByteArray& name : names) {
        // "3.9.18/envs/tools" names a virtualenv inside its base.
        const QByteArray first = name.split('/').front();
        // An empty part or "." would lead to the versions folder itself, and ".." to its parent.
        if (first.isEmpty() || first == "." || first == "..")
            continue;
        // The name need not be installed; an entry that equals no installed version has no effect.
        inUse.insert(first);
        struct stat st {};
        const FilePath path = versionsFolder + '/' + first;
        if (::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
            const std::optional<QByteArray> base = pyenvLinkBase(versionsFolder, path);
            // The link cannot be resolved, so the version it depends on is unknown and none may be
            // offered.
            if (!base)
                return {};
            // An empty base, from a link that leads outside the versions, equals no folder name
            // and so keeps nothing more.
            inUse.insert(*base);
        }
        // pyenv takes a version prefix ("3.12") as the latest it prefixes; every one of them
        // stays, as which is latest is pyenv's call.
        for (const ListedEntry& version : versions) {
            // The separator keeps whole number parts together: "3.1" selects 3.1.4 but not 3.12.4,
            // and "3.12" also selects "3.12-dev".
            if (version.name.startsWith(first + '.') || version.name.startsWith(first + '-'))
                inUse.insert(version.name);
        }
    }

    return unusedVersionItems(versions, inUse, "pyenv", "pyenv install");
}

QList<ScanItem> nvmItems(const Core::ScanContext& context, const PinnedVersionFiles& pins) {
    const FilePath root = toolFolder(context, "NVM_DIR", ".nvm");
    const QList<ListedEntry> versions = versionFolders(context, root + "/versions/node");
    if (versions.isEmpty())
        return {};
    QList<QByteArray> installed;
    for (const ListedEntry& version : versions)
        installed.append(version.name);
    // Alias names become paths below the alias folder, so "lts/iron" reads a file in its "lts"
    // subfolder. The reader holds root by reference and must not outlive this call.
    const NvmAliasReader readAlias = [&root](const QByteArray& name) {
        return readSmallFile(root + "/alias/" + name);
    };

    QList<QByteArray> selectors;
    // No default alias is a choice too: nvm then selects nothing in a new shell.
    const SmallFile defaultAlias = readAlias("default");
    if (defaultAlias.state == SmallFile::State::unreadable)
        return {};
    selectors.append(parseNvmSelector(defaultAlias.text));
    const std::optional<QList<VersionFile>> files = pins.named({".nvmrc"});
    const std::optional<QList<QByteArray>> asdf = pins.toolVersions({"nodejs", "node"});
    if (!files || !asdf)
        return {};
    for (const VersionFile& file : *files)
        selectors.append(parseNvmSelector(file.text));

    // Two routes fill this set: asdf words are matched by prefix here, while nvm's own selectors
    // are resolved to one version each further down.
    QSet<QByteArray> inUse;
    // asdf and mise take "20" as their own latest 20: every installed 20 stays.
    static const QRegularExpression number(QStringLiteral("^v?\\d+(\\.\\d+){0,2}$"));
    for (const QByteArray& word : *asdf) {
        const VersionWord kind = kindOfVersionWord(word);
        if (kind == VersionWord::path) {
            for (const QByteArray& version : versionsHolding(word.mid(5), root + "/versions/node"))
                inUse.insert(version);
        } else if (kind == VersionWord::name && number.match(QString::fromUtf8(word)).hasMatch()) {
            // nvm's folders start with "v", so "20" becomes "v20". With the dot added it matches
            // v20.11.1 but not v200.0.0.
            const QByteArray prefix = word.startsWith('v') ? word : 'v' + word;
            for (const QByteArray& version : installed) {
                if (version == prefix || version.startsWith(prefix + '.'))
                    inUse.insert(version);
            }
        } else if (kind != VersionWord::nothing) {
            // Reached by a name that is not a plain number as well as by an unknown word; neither
            // can be matched to an installed version here.
            return {};
        }
    }
    for (const QByteArray& selector : selectors) {
        // Takes the alias reader along because a selector can name an alias, whose file then has
        // to be read to reach a version.
        const std::optional<QByteArray> version =
            resolveNvmSelector(selector, installed, readAlias);
        // A selector without an answer may stand for any installed version, so nothing is offered.
        if (!version)
            return {};
        inUse.insert(*version);
    }

    return unusedVersionItems(versions, inUse, "nvm", "nvm install");
}

} // namespace Rules::Toolchains
