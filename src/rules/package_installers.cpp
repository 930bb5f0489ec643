#include "rules/package_installers.h"

#include "rules/rule_support.h"
#include "tools/tool_run.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Rules {

namespace {

// Package names and versions go to the package tools as arguments: only the characters the
// package formats allow, never a leading "-" that a tool would take for an option.
bool isPlainWord(const QByteArray& word, const char* extra) {
    if (word.isEmpty() || word.startsWith('-') || word.size() > 256)
        return false;
    for (const char c : word) {
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum && !std::strchr(extra, c))
            return false;
    }
    return true;
}

std::optional<PackageIdentity> checked(PackageIdentity identity) {
    if (!isPlainWord(identity.name, "+.-_") || !isPlainWord(identity.version, ".+~:-_"))
        return std::nullopt;
    return identity;
}

// The tool's answer about the file, opened here and handed over as /dev/fd/N: the tool reads
// exactly the regular file that was checked, whatever bytes its name holds.
std::optional<Tools::ToolResult> askAboutFile(const Core::ScanContext& context, int fd,
                                              const QString& tool, const QStringList& before,
                                              const QStringList& after = {}) {
    return Tools::runToolSharingFile(
        context, tool, before + QStringList{QStringLiteral("/dev/fd/%1").arg(fd)} + after, fd);
}

// "Field: value" lines, as dpkg-deb prints more than one field.
std::optional<PackageIdentity> debianIdentityFromArchive(const Core::ScanContext& context, int fd) {
    const std::optional<Tools::ToolResult> result =
        askAboutFile(context, fd, context.tools().debianArchive, {QStringLiteral("-f")},
                     {QStringLiteral("Package"), QStringLiteral("Version")});
    if (!result || result->status != 0)
        return std::nullopt;
    PackageIdentity identity;
    for (QStringView line : QStringView(result->output).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u"Package:"))
            identity.name = line.mid(8).trimmed().toUtf8();
        else if (line.startsWith(u"Version:"))
            identity.version = line.mid(8).trimmed().toUtf8();
    }
    return checked(identity);
}

std::optional<PackageIdentity> rpmIdentityFromArchive(const Core::ScanContext& context, int fd) {
    const std::optional<Tools::ToolResult> result =
        askAboutFile(context, fd, context.tools().rpm,
                     {QStringLiteral("-qp"), QStringLiteral("--qf"),
                      QStringLiteral("%{NAME}\\n%{VERSION}-%{RELEASE}\\n")});
    if (!result || result->status != 0)
        return std::nullopt;
    const QStringList lines = result->output.split(u'\n', Qt::SkipEmptyParts);
    if (lines.size() != 2)
        return std::nullopt;
    return checked({lines.at(0).trimmed().toUtf8(), lines.at(1).trimmed().toUtf8()});
}

QByteArray withoutEpoch(const QByteArray& version) {
    const qsizetype colon = version.indexOf(':');
    return colon < 0 ? version : version.mid(colon + 1);
}

bool sameVersion(const PackageIdentity& wanted, const QByteArray& installed) {
    return installed == wanted.version ||
           (wanted.versionWithoutEpoch && withoutEpoch(installed) == wanted.version);
}

// dpkg keeps packages removed with their settings left behind, version and all; only the
// status "installed" says the package is there.
bool debianInstalled(const Core::ScanContext& context, const PackageIdentity& package) {
    const std::optional<Tools::ToolResult> result = Tools::runTool(
        context, context.tools().debianQuery,
        {QStringLiteral("-W"), QStringLiteral("--showformat=${Status}\\t${Version}\\n"),
         QString::fromUtf8(package.name)});
    if (!result || result->status != 0)
        return false;
    for (QStringView line : QStringView(result->output).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0)
            continue;
        const QList<QStringView> status = line.left(tab).split(u' ', Qt::SkipEmptyParts);
        if (status.size() == 3 && status.at(2) == u"installed" &&
            sameVersion(package, line.mid(tab + 1).trimmed().toUtf8()))
            return true;
    }
    return false;
}

bool rpmInstalled(const Core::ScanContext& context, const PackageIdentity& package) {
    const std::optional<Tools::ToolResult> result = Tools::runTool(
        context, context.tools().rpm,
        {QStringLiteral("-q"), QStringLiteral("--qf"), QStringLiteral("%{VERSION}-%{RELEASE}\\n"),
         QString::fromUtf8(package.name)});
    if (!result || result->status != 0)
        return false;
    for (QStringView line : QStringView(result->output).split(u'\n', Qt::SkipEmptyParts)) {
        if (sameVersion(package, line.trimmed().toUtf8()))
            return true;
    }
    return false;
}

enum class Format { debian, rpm, program };

std::optional<Format> formatOf(const QByteArray& name) {
    const QByteArray extension = pathExtension(name).toLower();
    if (extension == "deb")
        return Format::debian;
    if (extension == "rpm")
        return Format::rpm;
    if (extension == "appimage" || extension == "run")
        return Format::program;
    return std::nullopt;
}

bool isInstalled(Format format, int fd, const QByteArray& fileName,
                 const Core::ScanContext& context) {
    // The package's own control data names it exactly (the epoch included); the file name is
    // the fallback for a package the reading tool is missing or cannot read.
    std::optional<PackageIdentity> package;
    if (format == Format::debian) {
        package = debianIdentityFromArchive(context, fd);
        if (!package)
            package = debianIdentityFromName(fileName);
        return package && debianInstalled(context, *package);
    }
    package = rpmIdentityFromArchive(context, fd);
    if (!package)
        package = rpmIdentityFromName(fileName);
    return package && rpmInstalled(context, *package);
}

} // namespace

std::optional<PackageIdentity> debianIdentityFromName(const QByteArray& fileName) {
    if (!fileName.toLower().endsWith(".deb"))
        return std::nullopt;
    QByteArray stem = fileName.chopped(4);
    // Downloaded from a package archive, the epoch's ":" arrives encoded.
    stem.replace("%3a", ":").replace("%3A", ":");
    const QList<QByteArray> parts = stem.split('_');
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    PackageIdentity identity{parts.at(0), parts.at(1), !parts.at(1).contains(':')};
    return checked(identity);
}

std::optional<PackageIdentity> rpmIdentityFromName(const QByteArray& fileName) {
    if (!fileName.toLower().endsWith(".rpm"))
        return std::nullopt;
    QByteArray stem = fileName.chopped(4);
    const qsizetype archDot = stem.lastIndexOf('.');
    if (archDot <= 0)
        return std::nullopt;
    stem.truncate(archDot);
    const qsizetype releaseDash = stem.lastIndexOf('-');
    const qsizetype versionDash = releaseDash > 0 ? stem.lastIndexOf('-', releaseDash - 1) : -1;
    if (versionDash <= 0)
        return std::nullopt;
    PackageIdentity identity{stem.left(versionDash), stem.mid(versionDash + 1), true};
    return checked(identity);
}

std::optional<Classification> packageInstaller(const ListedEntry& entry,
                                               const Core::ScanContext& context) {
    const std::optional<Format> format = formatOf(entry.name);
    if (!format)
        return std::nullopt;
    // Only a regular file is a download; the descriptor keeps it the same file for the tools.
    const int fd =
        ::open(entry.path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    // Below the installer rule's 1 MiB it is not offered, so the tools need not be asked.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || qint64(st.st_blocks) * 512 < MiB) {
        ::close(fd);
        return std::nullopt;
    }
    std::optional<Classification> result;
    if (*format == Format::program)
        result = Classification{Risk::review, QStringLiteral("May be the application itself")};
    else if (isInstalled(*format, fd, entry.name, context))
        result = Classification{
            Risk::safe, QStringLiteral("Installed package — download again if you ever need it")};
    else
        result = Classification{Risk::review,
                                QStringLiteral("Not installed — keep it if you still need it")};
    ::close(fd);
    return result;
}

} // namespace Rules
