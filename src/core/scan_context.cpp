/*
 * Builds the immutable snapshot behind a scan context and answers lookups from it. The process
 * environment is collected into a hash, the home is taken from that or from the password database,
 * and the constructor derives the platform folders and guarded locations from the two. The methods
 * that vary a context copy the snapshot, change the copy and publish it through a pointer to
 * const, so contexts handed out earlier keep their view.
 */
#include "core/scan_context.h"

#include "core/absolute_path.h"
#include "core/guard.h"
#include "core/user_exclusions.h"

#include <pwd.h>
#include <unistd.h>

extern char** environ;

namespace Core {

// The folders and guarded locations are worked out from home and environment in the constructor; a
// copy that changed either of those would have to derive them again.
struct ScanContext::Data {
    FilePath home;
    Variables environment;
    PlatformFolders folders;
    QList<QByteArray> guarded;
    OutsideTools tools;
    UserSettings settings;
    std::shared_ptr<const UserExclusions> exclusions;
};

namespace {

// The only reading of the process environment: everything else asks a context.
Variables processEnvironment() {
    Variables variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        const QByteArray text(*entry);
        const qsizetype equals = text.indexOf('=');
        // Splits at the first equals sign, so "A=b=c" gives A the value "b=c"; "=x" (index 0) and
        // a bare "x" (index -1) are skipped.
        if (equals > 0)
            variables.insert(text.left(equals), text.mid(equals + 1));
    }
    return variables;
}

FilePath processHome(const Variables& environment) {
    FilePath path = environment.value("HOME");
    if (path.isEmpty()) {
        // A HOME that is set but empty counts as unset here. The entry lies in static storage that
        // a later lookup may overwrite, so its text is copied into the path.
        if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir)
            path = entry->pw_dir;
    }
    return path;
}

// The caller's folders that a chosen home's own defaults replace when they lie outside it.
constexpr const char* callerFolderVariables[] = {
    "XDG_CACHE_HOME", "XDG_DATA_HOME",    "XDG_STATE_HOME",   "XDG_CONFIG_HOME",
    "RUSTUP_HOME",    "PYENV_ROOT",       "NVM_DIR",          "SDKMAN_DIR",
    "ANDROID_HOME",   "ANDROID_AVD_HOME", "ANDROID_USER_HOME"};

} // namespace

ScanContext ScanContext::forThisProcess() {
    const Variables environment = processEnvironment();
    return ScanContext(processHome(environment), environment);
}

ScanContext ScanContext::forChosenHome(const FilePath& home) {
    return forChosenHome(home, processEnvironment());
}

ScanContext ScanContext::forChosenHome(const FilePath& home, const Variables& environment) {
    Variables kept = environment;
    kept.insert("HOME", home);
    for (const char* name : callerFolderVariables) {
        const FilePath value = kept.value(name);
        // The added slash ends the match at a folder boundary: for the home "/a/b", "/a/b/x" is
        // kept and "/a/bc/x" is removed.
        if (!value.isEmpty() && !absoluteFolderPath(value).startsWith(home + '/'))
            kept.remove(name);
    }
    return ScanContext(home, kept);
}

ScanContext::ScanContext(const FilePath& home, const Variables& environment,
                         const OutsideTools& tools) {
    auto data = std::make_shared<Data>();
    // Trimmed first, because the folders, guarded locations and exclusions below are all derived
    // from the stored home.
    data->home = trimmedPath(home);
    data->environment = environment;
    data->folders = platformFoldersFor(
        data->home, [&environment](const char* name) { return environment.value(name); });
    data->guarded = guardedLocationsFor(data->home, data->folders);
    data->tools = tools;
    // Made even without ignore entries, since isExcluded dereferences it unchecked.
    data->exclusions = std::make_shared<const UserExclusions>(data->home, QStringList());
    d_ = std::move(data);
}

ScanContext ScanContext::withTools(const OutsideTools& tools) const {
    // Copies the exclusions pointer too, so both contexts consult the same object.
    auto data = std::make_shared<Data>(*d_);
    data->tools = tools;
    ScanContext copy = *this;
    copy.d_ = std::move(data);
    return copy;
}

ScanContext ScanContext::withSettings(const UserSettings& settings) const {
    auto data = std::make_shared<Data>(*d_);
    data->settings = settings;
    // Replaced together with the settings: isExcluded asks this object, not settings.ignore.
    data->exclusions = std::make_shared<const UserExclusions>(data->home, settings.ignore);
    ScanContext copy = *this;
    copy.d_ = std::move(data);
    return copy;
}

const FilePath& ScanContext::home() const {
    return d_->home;
}

QByteArray ScanContext::variable(const char* name) const {
    return d_->environment.value(name);
}

const Variables& ScanContext::environment() const {
    return d_->environment;
}

const PlatformFolders& ScanContext::folders() const {
    return d_->folders;
}

const OutsideTools& ScanContext::tools() const {
    return d_->tools;
}

const UserSettings& ScanContext::settings() const {
    return d_->settings;
}

bool ScanContext::isExcluded(const FilePath& path) const {
    return d_->exclusions->excludes(path);
}

const QList<QByteArray>& ScanContext::guardedLocations() const {
    return d_->guarded;
}

FilePath ScanContext::inHome(const QByteArray& relative) const {
    const FilePath& base = d_->home;
    // The home "/" already ends in the separator, so "x" becomes "/x" rather than "//x".
    return base.endsWith('/') ? base + relative : base + '/' + relative;
}

std::optional<QByteArray> ScanContext::relativeToHome(const FilePath& path) const {
    return relativeTo(d_->home, path);
}

FilePath ScanContext::userFolder(UserFolder which) const {
    return d_->folders.user[static_cast<int>(which)];
}

std::optional<FilePath> ScanContext::inBase(Locations::Base base,
                                            const QByteArray& relative) const {
    return inBaseFolder(d_->home, d_->folders, base, relative);
}

} // namespace Core
