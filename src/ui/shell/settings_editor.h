#pragma once

#include "model/session.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// What the Settings panel edits: the user's settings file, read when the panel opens and
// written whole when the user saves. A file that cannot be read is shown, not replaced: saving
// over it would drop what it ignores.
class SettingsEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Session* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged)
    // The file, "~/" for the home folder.
    Q_PROPERTY(QString fileText READ fileText NOTIFY loaded)
    Q_PROPERTY(int idleMonths READ idleMonths WRITE setIdleMonths NOTIFY edited)
    Q_PROPERTY(int dormantMonths READ dormantMonths WRITE setDormantMonths NOTIFY edited)
    Q_PROPERTY(int largeLogMiB READ largeLogMiB WRITE setLargeLogMiB NOTIFY edited)
    Q_PROPERTY(QStringList projectRoots READ projectRoots NOTIFY edited)
    Q_PROPERTY(QStringList ignore READ ignore NOTIFY edited)
    // Edits not yet written.
    Q_PROPERTY(bool changed READ changed NOTIFY edited)
    // The file could be read: the panel may edit and save it.
    Q_PROPERTY(bool editable READ editable NOTIFY loaded)
    // Why the file could not be read or written, or an edit is not acceptable; empty otherwise.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(int idleLowest READ idleLowest CONSTANT)
    Q_PROPERTY(int idleHighest READ idleHighest CONSTANT)
    Q_PROPERTY(int dormantHighest READ dormantHighest CONSTANT)
    Q_PROPERTY(int largeLogHighest READ largeLogHighest CONSTANT)

public:
    explicit SettingsEditor(QObject* parent = nullptr);

    Session* appModel() const { return model_; }
    void setAppModel(Session* model);
    QString fileText() const;
    int idleMonths() const { return settings_.idleMonths; }
    void setIdleMonths(int months);
    int dormantMonths() const { return settings_.dormantMonths; }
    void setDormantMonths(int months);
    int largeLogMiB() const { return settings_.largeLogMiB; }
    void setLargeLogMiB(int mib);
    QStringList projectRoots() const { return settings_.projectRoots; }
    QStringList ignore() const { return settings_.ignore; }
    bool changed() const { return settings_ != saved_; }
    bool editable() const { return editable_; }
    QString error() const { return error_; }
    int idleLowest() const { return Core::idleMonthsRange.lowest; }
    int idleHighest() const { return Core::idleMonthsRange.highest; }
    int dormantHighest() const { return Core::dormantMonthsRange.highest; }
    int largeLogHighest() const { return Core::largeLogRange.highest; }

    // Reads the file again; false (with the error) when it cannot be used.
    Q_INVOKABLE bool load();
    // Adds an entry to a list; false (with the error) when it is empty or already there.
    Q_INVOKABLE bool addIgnore(const QString& entry);
    Q_INVOKABLE void removeIgnore(int index);
    Q_INVOKABLE bool addProjectRoot(const QString& folder);
    Q_INVOKABLE void removeProjectRoot(int index);
    // Writes the file; false (with the error) when it cannot be written.
    Q_INVOKABLE bool save();

signals:
    void appModelChanged();
    void loaded();
    void edited();
    void errorChanged();

private:
    FilePath file() const;
    void setError(const QString& error);
    bool addTo(QStringList& list, const QString& entry);
    void edit(const std::function<void()>& change);

    QPointer<Session> model_;
    Core::UserSettings settings_;
    Core::UserSettings saved_;
    bool editable_ = false;
    QString error_;
};
