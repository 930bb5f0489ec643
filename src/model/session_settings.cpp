/*
 * Loads the user's settings file into the session's context and adds entries to that file for
 * paths the user never wants offered. Both takeSettings and neverOffer read the file afresh and
 * report an unreadable one instead of replacing it. Only takeSettings changes context_; neverOffer
 * writes the file, then takes the matching items out of results_ and selection_ itself.
 */
#include "core/file_write.h"
#include "model/session.h"

#include "core/platform_folders.h"
#include "core/user_exclusions.h"

#include <QDir>

FilePath Session::settingsFile() const {
    return settingsFile_ ? *settingsFile_ : Core::userSettingsFile(context_);
}

void Session::setSettingsError(const QString& error) {
    if (settingsError_ == error)
        return;
    settingsError_ = error;
    emit settingsErrorChanged();
}

bool Session::takeSettings() {
    auto read = Core::readUserSettings(settingsFile(), settingsFile_.has_value());
    if (const QString* error = std::get_if<QString>(&read)) {
        setSettingsError(*error);
        return false;
    }
    Core::UserSettings settings = std::get<Core::UserSettings>(std::move(read));
    // Joined in memory only. neverOffer starts from the file and not from context_, so these extra
    // entries are not written into the user's settings.
    settings.ignore += extraExcludes_;
    useSettings(settings);
    setSettingsError({});
    return true;
}

void Session::useSettings(const Core::UserSettings& settings) {
    // Compared before context_ is replaced; afterwards the two would always look equal and the
    // signal would be lost.
    const bool changed = !(settings == context_.settings());
    // A fresh context even for the same settings: each scan looks for keep markers anew.
    context_ = context_.withSettings(settings);
    if (changed)
        emit settingsChanged();
}

std::optional<NeverOfferRefusal> Session::neverOffer(const FilePath& path) {
    using Reason = NeverOfferRefusal::Reason;
    const FilePath file = settingsFile();
    // Results that a scan or a clean is changing are not edited beside it.
    if (busyOrRunning() || isBusy())
        return NeverOfferRefusal{Reason::busy, file, {}};
    auto read = Core::readUserSettings(file, settingsFile_.has_value());
    if (const QString* error = std::get_if<QString>(&read))
        return NeverOfferRefusal{Reason::unreadable, file, *error};
    Core::UserSettings settings = std::get<Core::UserSettings>(std::move(read));
    // Written as the user would write it, and so that a glob character in a name cannot
    // widen the entry.
    const std::optional<QByteArray> relative = context_.relativeToHome(path);
    const QString entry =
        relative ? QStringLiteral("~/") + QString::fromUtf8(*relative) : QString::fromUtf8(path);
    // fromUtf8 puts a replacement character where bytes are not valid UTF-8, so such a name does
    // not survive the round trip and its entry would match some other path.
    if (entry.toUtf8() != (relative ? "~/" + *relative : path))
        return NeverOfferRefusal{Reason::notUtf8, file, {}};
    if (!Core::isLiteralPattern(entry))
        return NeverOfferRefusal{Reason::pattern, file, {}};
    // An entry already listed is not added twice, but the file is still written and the results
    // are still pruned.
    if (!settings.ignore.contains(entry))
        settings.ignore.append(entry);
    QDir().mkpath(QString::fromUtf8(file.left(file.lastIndexOf('/'))));
    if (const std::optional<QString> fault =
            writeReportFile(file, Core::userSettingsText(settings)))
        return NeverOfferRefusal{Reason::notWritten, file, *fault};

    const Core::UserExclusions excluded(context_.home(), {entry});
    bool resultsShrank = false;
    bool selectionShrank = false;
    for (auto it = results_.begin(); it != results_.end();) {
        const qsizetype before = it->size();
        it->removeIf([&](const ScanItem& item) {
            if (item.kind != ScanItem::Kind::path || !excluded.excludes(item.url))
                return false;
            // The removal stands left of the || so that it runs for every matching item; the other
            // way round, it would stop after the first selected one.
            selectionShrank = selection_.remove(item.id()) || selectionShrank;
            return true;
        });
        resultsShrank = resultsShrank || it->size() != before;
        it = it->isEmpty() ? results_.erase(it) : std::next(it);
    }
    announceShrunk(resultsShrank, selectionShrank);
    return std::nullopt;
}
