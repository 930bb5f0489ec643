/*
 * Gathers the files that pin tool versions into one list in memory, which is then asked by file
 * name. The constructor works out where such files can lie and passes the paths to read(), which
 * keeps the text or records the name in unreadable_. named() and toolVersions() answer from that
 * state without touching the disk; addRestOfHome() widens it later, so answers taken before it may
 * be out of date. Doubt turns an answer into nothing rather than a shorter list, which could make
 * a pinned version look unused.
 */
#include "rules/toolchain_tools.h"

#include "core/scan_context.h"
#include "core/toml_document.h"
#include "core/trash_folders.h"
#include "rules/project_survey.h"
#include "rules/rule_toolkit.h"
#include "rules/small_file.h"
#include "rules/toolchain_settings.h"
#include "rules/version_file_search.h"

namespace Rules::Toolchains {

namespace {

// The names read in the home and the folders above it and the project roots; pyvenv.cfg only
// means something inside a virtual environment.
const QList<QByteArray> pinningNames{".python-version", ".nvmrc",         ".tool-versions",
                                     ".sdkmanrc",       "rust-toolchain", "rust-toolchain.toml"};

// The folder and every folder above it.
void addWithAncestors(FilePath folder, QSet<FilePath>& into) {
    // For "/home/u/p" this adds "/home/u/p", "/home/u", "/home" and "/". A relative or empty
    // folder adds nothing, as the loop needs a leading slash.
    folder = trimmedPath(folder);
    while (folder.startsWith('/')) {
        into.insert(folder);
        if (folder == "/")
            break;
        const qsizetype slash = folder.lastIndexOf('/');
        // A slash at 0 means the parent is the root: left(0) would be empty and end the loop
        // before "/" was added.
        folder = slash == 0 ? FilePath("/") : folder.left(slash);
    }
}

FilePath inFolder(const FilePath& folder, const QByteArray& name) {
    return (folder.endsWith('/') ? folder : folder + '/') + name;
}

FilePath absoluteVariable(const Core::ScanContext& context, const char* name) {
    const QByteArray value = context.variable(name);
    return value.startsWith('/') ? trimmedPath(value) : FilePath();
}

// Where Poetry keeps the virtual environments it makes outside projects: its setting, written
// in its config.toml or the environment, else its cache folder. Nothing when config.toml is there
// but cannot be understood.
std::optional<QList<FilePath>> poetryEnvironmentFolders(const Core::ScanContext& context) {
    FilePath cache = absoluteVariable(context, "POETRY_CACHE_DIR");
    if (cache.isEmpty())
        cache = context.folders().cache + "/pypoetry";
    QList<FilePath> folders{cache + "/virtualenvs"};
    if (const FilePath set = absoluteVariable(context, "POETRY_VIRTUALENVS_PATH"); !set.isEmpty())
        folders.append(set);

    FilePath config = absoluteVariable(context, "POETRY_CONFIG_DIR");
    if (config.isEmpty()) {
        const FilePath xdg = absoluteVariable(context, "XDG_CONFIG_HOME");
        config = (xdg.isEmpty() ? context.inHome(".config") : xdg) + "/pypoetry";
    }
    const SmallFile file = readSmallFile(config + "/config.toml");
    if (file.state == SmallFile::State::missing)
        return folders;
    // The file is there but its setting is unknown, so the default folders alone could leave
    // environments out.
    if (file.state != SmallFile::State::read)
        return std::nullopt;
    const Core::TomlDocument document = Core::readToml(file.text);
    if (!document.table)
        return std::nullopt;
    const toml::node_view<const toml::node> path = (*document.table)["virtualenvs"]["path"];
    if (!path)
        return folders;
    const toml::value<std::string>* text = path.as_string();
    if (!text)
        return std::nullopt;
    QByteArray written = QByteArray::fromStdString(text->get());
    // Replaced before the check for an absolute path: with the cache at "/home/u/.cache/pypoetry",
    // "{cache-dir}/envs" becomes "/home/u/.cache/pypoetry/envs" and passes it.
    written.replace("{cache-dir}", cache);
    // mid(1) drops the tilde alone: "~/envs" gives the home plus "/envs", and "~" the home itself.
    // A "~name" form stays as written and is refused below.
    if (written == "~" || written.startsWith("~/"))
        written = context.home() + written.mid(1);
    // A relative setting is taken from wherever Poetry runs: it cannot be told from here.
    if (!written.startsWith('/'))
        return std::nullopt;
    folders.append(trimmedPath(written));
    return folders;
}

} // namespace

PinnedVersionFiles::PinnedVersionFiles(const ProjectSurvey& survey) {
    const Core::ScanContext& context = survey.context();
    const PassedVersionFiles passed = survey.versionFiles();
    complete_ = passed.complete;

    // The version managers look from the working folder upwards, to the root of the disk.
    QSet<FilePath> above;
    addWithAncestors(context.home(), above);
    for (const FilePath& root : passed.roots)
        addWithAncestors(root, above);
    for (const FilePath& folder : std::as_const(above)) {
        for (const QByteArray& name : pinningNames)
            read(inFolder(folder, name), name);
    }
    for (const FilePath& path : passed.files)
        read(path, lastComponent(path));

    std::optional<QList<FilePath>> environments = poetryEnvironmentFolders(context);
    if (!environments) {
        // This spoils only questions about pyvenv.cfg; .nvmrc and the others still get answers.
        // The empty list put in its place lets the other tools' folders be appended and read all
        // the same.
        unreadable_.insert("pyvenv.cfg");
        environments.emplace();
    }
    // Pipenv and virtualenvwrapper, pipx, uv's tools: each in its variable's folder and in its
    // usual ones.
    const FilePath data = context.folders().data;
    // Left empty when not set, so that the list below does not gain "/venvs" at the root of the
    // disk.
    const FilePath pipx = absoluteVariable(context, "PIPX_HOME");
    for (const FilePath& folder :
         {absoluteVariable(context, "WORKON_HOME"), data + "/virtualenvs",
          context.inHome(".virtualenvs"), pipx.isEmpty() ? pipx : pipx + "/venvs",
          data + "/pipx/venvs", context.inHome(".local/pipx/venvs"),
          absoluteVariable(context, "UV_TOOL_DIR"), data + "/uv/tools"}) {
        if (!folder.isEmpty())
            environments->append(folder);
    }
    for (const FilePath& folder : std::as_const(*environments)) {
        const std::optional<QList<ListedEntry>> listed = listedIfReadable(folder);
        if (!listed) {
            unreadable_.insert("pyvenv.cfg");
            continue;
        }
        for (const ListedEntry& environment : *listed)
            read(environment.path + "/pyvenv.cfg", "pyvenv.cfg");
    }
}

bool PinnedVersionFiles::addRestOfHome(const ProjectSurvey& survey) {
    const Core::ScanContext& context = survey.context();
    // The project walks read their projects whole already.
    QSet<FilePath> skipped;
    for (const SurveyedProject& project : survey.projects())
        skipped.insert(project.folder);
    // The search looks its paths up as text and builds them without a trailing slash, so an entry
    // that kept one would match nothing.
    for (const FilePath& path : fixedFolderPaths(context))
        skipped.insert(trimmedPath(path));
    for (const Locations::PlatformPath& row : Locations::appCacheFolders) {
        if (const std::optional<FilePath> path = context.inBase(row.base, row.folder))
            skipped.insert(trimmedPath(*path));
    }
    skipped.insert(trimmedPath(Core::homeTrashFolder(context)));
    // Rootless containers' and Flatpak's file trees, owned by other users in part.
    skipped.insert(context.folders().data + "/containers");
    skipped.insert(context.folders().data + "/flatpak");
    // The version managers' installed versions are what the pins are checked against.
    skipped.insert(toolFolder(context, "RUSTUP_HOME", ".rustup"));
    // Only the versions folder is left out here, not the whole pyenv folder: version files beside
    // it still count.
    skipped.insert(toolFolder(context, "PYENV_ROOT", ".pyenv") + "/versions");
    skipped.insert(toolFolder(context, "NVM_DIR", ".nvm") + "/versions");
    skipped.insert(toolFolder(context, "SDKMAN_DIR", ".sdkman") + "/candidates");

    const FoundVersionFiles found = findVersionFiles(context.home(), skipped);
    // Both containers only ever grow, so comparing sizes is enough to notice an addition. A second
    // unreadable file of a name already recorded leaves the set as it was, and the answers too.
    const qsizetype filesBefore = files_.size();
    const qsizetype unreadableBefore = unreadable_.size();
    for (const FilePath& path : found.files)
        read(path, lastComponent(path));
    // An incomplete search counts as a change even with no new file, since named() answers nothing
    // from then on.
    const bool changed =
        !found.complete || files_.size() != filesBefore || unreadable_.size() != unreadableBefore;
    complete_ = complete_ && found.complete;
    return changed;
}

void PinnedVersionFiles::read(const FilePath& path, const QByteArray& name) {
    if (seen_.contains(path))
        return;
    // Marked before the outcome is known, so a missing or unreadable file is not tried again
    // either.
    seen_.insert(path);
    const SmallFile file = readSmallFile(path);
    // Recorded by name, not by path: one unreadable .nvmrc makes named() refuse any question that
    // includes .nvmrc, while .sdkmanrc can still be answered. A missing file is neither kept nor
    // recorded.
    if (file.state == SmallFile::State::unreadable)
        unreadable_.insert(name);
    else if (file.state == SmallFile::State::read)
        files_.append({path, name, file.text});
}

std::optional<QList<VersionFile>> PinnedVersionFiles::named(const QSet<QByteArray>& names) const {
    if (!complete_ || names.intersects(unreadable_))
        return std::nullopt;
    QList<VersionFile> found;
    for (const VersionFile& file : files_) {
        if (names.contains(file.name))
            found.append(file);
    }
    return found;
}

std::optional<QList<QByteArray>>
PinnedVersionFiles::toolVersions(const QSet<QByteArray>& tools) const {
    const std::optional<QList<VersionFile>> files = named({".tool-versions"});
    if (!files)
        return std::nullopt;
    QList<QByteArray> versions;
    for (const VersionFile& file : *files) {
        // Each file is parsed whole before the tools are compared, so a bad line about one tool
        // leaves the others without an answer too.
        const std::optional<QList<ToolVersions>> lines = parseToolVersions(file.text);
        if (!lines)
            return std::nullopt;
        for (const ToolVersions& line : *lines) {
            if (tools.contains(line.tool))
                versions += line.versions;
        }
    }
    return versions;
}

} // namespace Rules::Toolchains
