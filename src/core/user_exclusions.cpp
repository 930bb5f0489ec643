/*
 * Turns the user's entries into literal paths and regular expressions, then answers whether a path
 * falls under them. Construction anchors each entry at the home or the root and sorts it by
 * whether the rest holds glob characters. A query tries the literals first, then climbs from the
 * path through its parents, testing the expressions and, inside the home, looking for a marker
 * file. Marker answers go into a cache behind a mutex, the one thing a query changes.
 */
#include "core/user_exclusions.h"

#include "core/absolute_path.h"
#include "core/platform_folders.h"
#include "core/user_settings.h"

#include <sys/stat.h>

namespace Core {

namespace {

// An entry as the folder it starts from (the home, or "" for an absolute entry) and the rest,
// which may hold glob characters; the home's own name never does.
struct Anchored {
    QString base;
    QString rest;
};

Anchored anchored(const FilePath& home, QString pattern) {
    // The size test keeps a lone "/" from being cut down to nothing.
    while (pattern.size() > 1 && pattern.endsWith(QLatin1Char('/')))
        pattern.chop(1);
    const QString homeText = QString::fromUtf8(home);
    if (pattern == QLatin1String("~"))
        return {homeText, {}};
    if (pattern.startsWith(QLatin1String("~/")))
        return {homeText, pattern.mid(1)};
    if (pattern.startsWith(QLatin1Char('/')))
        return {{}, pattern};
    if (!pattern.contains(QLatin1Char('/')))
        return {homeText, QLatin1String("/**/") + pattern};
    return {homeText, QLatin1Char('/') + pattern};
}

QRegularExpression globExpression(const QString& base, const QString& glob) {
    // Escaping the base makes dots or brackets in the home's own path match only themselves.
    QString expression = QLatin1Char('^') + QRegularExpression::escape(base);
    for (qsizetype i = 0; i < glob.size(); ++i) {
        const QChar c = glob.at(i);
        if (c == QLatin1Char('*') && glob.mid(i, 2) == QLatin1String("**")) {
            const bool wholeName = (i == 0 || glob.at(i - 1) == QLatin1Char('/'));
            if (wholeName && glob.mid(i + 2, 1) == QLatin1String("/")) {
                expression += QLatin1String("(?:.*/)?"); // "**/": no folder or any
                i += 2;
            } else {
                expression += QLatin1String(".*");
                i += 1;
            }
        } else if (c == QLatin1Char('*')) {
            expression += QLatin1String("[^/]*");
        } else if (c == QLatin1Char('?')) {
            // The search for "]" starts past the first character of the set, so "[]a]" holds "]"
            // and "a". A "[" that is never closed falls through and matches itself.
            expression += QLatin1String("[^/]");
        } else if (c == QLatin1Char('[') && glob.indexOf(QLatin1Char(']'), i + 2) > i) {
            const qsizetype close = glob.indexOf(QLatin1Char(']'), i + 2);
            QString set = glob.mid(i + 1, close - i - 1);
            const bool negated = set.startsWith(QLatin1Char('!'));
            if (negated)
                set.remove(0, 1);
            // Without doubling, the set of "[a\]" would end in a backslash that escapes the
            // closing bracket.
            set.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
            expression +=
                (negated ? QLatin1String("[^/") : QLatin1String("[")) + set + QLatin1Char(']');
            i = close;
        } else {
            expression += QRegularExpression::escape(QString(c));
        }
    }
    return QRegularExpression(expression + QLatin1Char('$'));
}

bool within(const FilePath& path, const FilePath& folder) {
    // The added slash keeps /a/bc from counting as inside /a/b.
    return path == folder || path.startsWith(folder.endsWith('/') ? folder : folder + '/');
}

} // namespace

UserExclusions::UserExclusions(const FilePath& home, const QStringList& patterns) : home_(home) {
    for (const QString& pattern : patterns) {
        const Anchored entry = anchored(home, pattern.trimmed());
        if (isLiteralPattern(entry.rest))
            literals_.append(absoluteFolderPath((entry.base + entry.rest).toUtf8()));
        else
            globs_.append(globExpression(entry.base, entry.rest));
    }
}

bool UserExclusions::excludes(const FilePath& path) const {
    for (const FilePath& literal : literals_) {
        if (within(path, literal) || within(literal, path))
            return true;
    }
    // The path and every folder it lies in, down to the home (or to "/" outside it).
    FilePath folder = path;
    const bool inHome = within(path, home_);
    for (;;) {
        if (!globs_.isEmpty()) {
            const QString text = QString::fromUtf8(folder);
            for (const QRegularExpression& glob : globs_) {
                if (glob.match(text).hasMatch())
                    return true;
            }
        }
        if (inHome && holdsKeepMarker(folder))
            return true;
        // This stands after the tests so that the home itself is tested too. The size check ends
        // the climb at "/", whose parent would be "/" again.
        if (folder == home_ || folder.size() <= 1)
            return false;
        const qsizetype slash = folder.lastIndexOf('/');
        if (slash < 0)
            return false;
        folder = slash == 0 ? FilePath("/") : folder.left(slash);
    }
}

bool UserExclusions::holdsKeepMarker(const FilePath& folder) const {
    {
        const std::lock_guard lock(mutex_);
        const auto known = marked_.constFind(folder);
        if (known != marked_.cend())
            return *known;
    }
    // The lock is not held during lstat, so a slow disk does not block other threads. Two threads
    // may look into the same folder at once; the later insert then replaces the earlier one.
    struct stat st {};
    const bool marked = ::lstat(joinedPath(folder, keepMarkerName).constData(), &st) == 0;
    const std::lock_guard lock(mutex_);
    marked_.insert(folder, marked);
    return marked;
}

} // namespace Core
