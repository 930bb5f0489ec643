#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QProcess;
class QQmlEngine;

// The desktop's reduce-motion preference, as far as it can be read.
namespace ReduceMotion {

// HALCYRA_REDUCE_MOTION=1/0 (also true/false, on/off, yes/no) overrides the desktop.
std::optional<bool> environmentOverride();
// Parses the output of `gsettings get org.gnome.desktop.interface enable-animations`.
std::optional<bool> fromGnomeEnableAnimations(const QString& output);
// Reads KDE's AnimationDurationFactor from a kdeglobals file; 0 means animations are off.
std::optional<bool> fromKdeGlobals(const QString& path);
// The setting now: the override, else GNOME's, else KDE's, else off. Runs gsettings.
bool read();

} // namespace ReduceMotion

// `Motion.reduceMotion` for QML: read when first used and again whenever the application
// becomes active, so a change in the desktop's settings arrives without a restart.
class MotionSettings : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Motion)
    QML_SINGLETON
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)

public:
    static MotionSettings* instance();
    static MotionSettings* create(QQmlEngine*, QJSEngine*);

    bool reduceMotion() const { return reduceMotion_; }
    // The user's own choice from the menu: it holds for the rest of this run, over the
    // environment and the desktop.
    Q_INVOKABLE void choose(bool reduce);

signals:
    void reduceMotionChanged();

private:
    MotionSettings();
    void refresh();
    void set(bool value);

    bool reduceMotion_ = false;
    std::optional<bool> chosen_;
    QProcess* probe_ = nullptr;
};
