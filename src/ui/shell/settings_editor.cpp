/*
 * Holds a working copy of the user's settings between a read of the settings file and a write back
 * to it. Loading fills both the working copy and the last saved copy, and the gap between them is
 * what counts as unsaved. The setters and list methods change only the working copy, so nothing
 * reaches the disk until a save. A save needs a session and an earlier load that succeeded.
 */
#include "ui/shell/settings_editor.h"

#include "core/file_write.h"

#include <QDir>

SettingsEditor::SettingsEditor(QObject* parent) : QObject(parent) {}

void SettingsEditor::setAppModel(Session* model) {
    if (model_ == model)
        return;
    model_ = model;
    emit appModelChanged();
    // The file's path comes from the session, so its text is announced anew here; the settings
    // themselves stay as they were until load() runs.
    emit loaded();
}

FilePath SettingsEditor::file() const {
    return model_ ? model_->settingsFile() : FilePath();
}

QString SettingsEditor::fileText() const {
    if (!model_)
        return {};
    const FilePath path = file();
    const std::optional<QByteArray> relative = model_->context().relativeToHome(path);
    return relative ? QStringLiteral("~/") + displayText(*relative) : displayText(path);
}

void SettingsEditor::setError(const QString& error) {
    if (error_ == error)
        return;
    error_ = error;
    emit errorChanged();
}

void SettingsEditor::edit(const std::function<void()>& change) {
    // The change comes first, so whoever handles the signal already reads the new value.
    change();
    emit edited();
}

void SettingsEditor::setIdleMonths(int months) {
    if (months != settings_.idleMonths)
        edit([&] { settings_.idleMonths = months; });
}

void SettingsEditor::setDormantMonths(int months) {
    if (months != settings_.dormantMonths)
        edit([&] { settings_.dormantMonths = months; });
}

void SettingsEditor::setLargeLogMiB(int mib) {
    if (mib != settings_.largeLogMiB)
        edit([&] { settings_.largeLogMiB = mib; });
}

bool SettingsEditor::load() {
    if (!model_)
        return false;
    auto read = Core::readUserSettings(file());
    const QString* fault = std::get_if<QString>(&read);
    editable_ = fault == nullptr;
    // After a failed read the panel shows defaults, and with saved_ equal to them nothing counts
    // as changed.
    settings_ = editable_ ? std::get<Core::UserSettings>(read) : Core::UserSettings{};
    saved_ = settings_;
    setError(fault ? *fault : QString());
    emit loaded();
    emit edited();
    return editable_;
}

bool SettingsEditor::addTo(QStringList& list, const QString& entry) {
    const QString trimmed = entry.trimmed();
    if (trimmed.isEmpty())
        return false;
    // Compared after trimming and by exact case: " a " repeats "a", but "A" does not.
    if (list.contains(trimmed)) {
        setError(trimmed + QStringLiteral(" is listed already"));
        return false;
    }
    setError({});
    edit([&] { list.append(trimmed); });
    return true;
}

bool SettingsEditor::addIgnore(const QString& entry) {
    return addTo(settings_.ignore, entry);
}

void SettingsEditor::removeIgnore(int index) {
    // removeAt needs a valid index, so one out of range is ignored.
    if (index >= 0 && index < settings_.ignore.size())
        edit([&] { settings_.ignore.removeAt(index); });
}

bool SettingsEditor::addProjectRoot(const QString& folder) {
    return addTo(settings_.projectRoots, folder);
}

void SettingsEditor::removeProjectRoot(int index) {
    if (index >= 0 && index < settings_.projectRoots.size())
        edit([&] { settings_.projectRoots.removeAt(index); });
}

bool SettingsEditor::save() {
    if (!model_ || !editable_)
        return false;
    const FilePath path = file();
    const QByteArray text = Core::userSettingsText(settings_);
    // What is written must read back: the same checks as every scan's.
    if (const auto read = Core::parseUserSettings(text, path);
        const QString* fault = std::get_if<QString>(&read)) {
        // The line of a text the user never saw says nothing: only the reason.
        const qsizetype line = fault->indexOf(QStringLiteral(": line "));
        setError(fault->mid(fault->indexOf(QStringLiteral(": "), line + 7) + 2));
        return false;
    }
    QDir().mkpath(QString::fromUtf8(path.left(path.lastIndexOf('/'))));
    if (const std::optional<QString> fault = writeReportFile(path, text)) {
        setError(fileText() + QStringLiteral(": ") + *fault);
        return false;
    }
    // Only after the write, so a failed save leaves the edits marked as unsaved.
    saved_ = settings_;
    setError({});
    emit edited();
    return true;
}
