/*
 * Works out whether motion should be reduced and tells QML when the answer changes. The parsing
 * functions return an empty optional when their source has no usable answer, which lets read() and
 * refresh() move on to the next one. read() waits for gsettings and gives the constructor its
 * first value; refresh() asks again without waiting when the application becomes active. Later
 * changes go through set(), where the user's choice wins.
 */
#include "reduce_motion.h"

#include <QFile>
#include <QGuiApplication>
#include <QJSEngine>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QStringList gsettingsArguments = {QStringLiteral("get"),
                                        QStringLiteral("org.gnome.desktop.interface"),
                                        QStringLiteral("enable-animations")};

QString kdeGlobalsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/kdeglobals");
}

std::optional<bool> fromDesktopFiles() {
    return ReduceMotion::fromKdeGlobals(kdeGlobalsPath());
}

} // namespace

namespace ReduceMotion {

std::optional<bool> environmentOverride() {
    const QString value = qEnvironmentVariable("HALCYRA_REDUCE_MOTION").trimmed().toLower();
    if (value == u"1" || value == u"true" || value == u"on" || value == u"yes")
        return true;
    if (value == u"0" || value == u"false" || value == u"off" || value == u"no")
        return false;
    // Unset, empty or unrecognised text leaves the decision to the desktop.
    return std::nullopt;
}

// The sense is inverted: GNOME stores whether animations are enabled, so "false" means reduce
// motion.
std::optional<bool> fromGnomeEnableAnimations(const QString& output) {
    const QString value = output.trimmed();
    if (value == u"false")
        return true;
    if (value == u"true")
        return false;
    return std::nullopt;
}

std::optional<bool> fromKdeGlobals(const QString& path) {
    if (!QFile::exists(path))
        return std::nullopt;
    QSettings settings(path, QSettings::IniFormat);
    const QVariant factor = settings.value(QStringLiteral("KDE/AnimationDurationFactor"));
    bool ok = false;
    const double value = factor.toDouble(&ok);
    // A missing key or a value that is not a number counts as no answer; taken as 0 it would mean
    // reduced motion.
    if (!ok)
        return std::nullopt;
    return value <= 0.0;
}

bool read() {
    if (const auto forced = environmentOverride())
        return *forced;
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (!gsettings.isEmpty()) {
        QProcess process;
        process.start(gsettings, gsettingsArguments);
        // The wait is bounded, so a hanging gsettings can't block the caller for good. Output that
        // can't be parsed falls through to the KDE file.
        if (process.waitForFinished(2000) && process.exitStatus() == QProcess::NormalExit &&
            process.exitCode() == 0) {
            if (const auto gnome =
                    fromGnomeEnableAnimations(QString::fromUtf8(process.readAllStandardOutput())))
                return *gnome;
        } else {
            // Reached on a timeout, a failed start or a bad exit; the short wait lets a killed
            // child end before the QProcess is destroyed.
            process.kill();
            process.waitForFinished(500);
        }
    }
    return fromDesktopFiles().value_or(false);
}

} // namespace ReduceMotion

MotionSettings* MotionSettings::instance() {
    static MotionSettings* settings = new MotionSettings; // lives as long as the process
    return settings;
}

MotionSettings* MotionSettings::create(QQmlEngine*, QJSEngine*) {
    MotionSettings* settings = instance();
    // Otherwise the QML engine would own the object and delete it with itself, while instance()
    // keeps handing out the same pointer.
    QJSEngine::setObjectOwnership(settings, QJSEngine::CppOwnership);
    return settings;
}

MotionSettings::MotionSettings() : reduceMotion_(ReduceMotion::read()) {
    // Without an application object there is no state to follow, and the first reading stands
    // until choose() is called.
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive)
                        refresh();
                });
    }
}

void MotionSettings::choose(bool reduce) {
    chosen_ = reduce;
    set(reduce);
}

void MotionSettings::refresh() {
    if (chosen_)
        return set(*chosen_);
    if (const auto forced = ReduceMotion::environmentOverride())
        return set(*forced);
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty())
        return set(fromDesktopFiles().value_or(false));
    if (probe_)
        return; // a read is already on its way
    // Asynchronous, so an activation never waits on a child process.
    probe_ = new QProcess(this);
    connect(probe_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        std::optional<bool> gnome;
        if (status == QProcess::NormalExit && exitCode == 0)
            gnome = ReduceMotion::fromGnomeEnableAnimations(
                QString::fromUtf8(probe_->readAllStandardOutput()));
        // The process is still emitting this signal, so its deletion is left to the event loop.
        // Clearing probe_ lets the next refresh() start a new read.
        probe_->deleteLater();
        probe_ = nullptr;
        set(gnome ? *gnome : fromDesktopFiles().value_or(false));
    });
    // finished() does not follow a failed start, so without this handler probe_ would stay set and
    // block later reads.
    connect(probe_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // finished() follows for the other errors
        probe_->deleteLater();
        probe_ = nullptr;
        set(fromDesktopFiles().value_or(false));
    });
    probe_->start(gsettings, gsettingsArguments);
}

void MotionSettings::set(bool value) {
    if (chosen_)
        value = *chosen_; // a desktop read still on its way when the user chose
    if (value == reduceMotion_)
        return;
    reduceMotion_ = value;
    emit reduceMotionChanged();
}
