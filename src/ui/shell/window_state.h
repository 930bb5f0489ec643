#pragma once

#include "core/cleanup_category.h"
#include "model/session.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// `App.window` in QML: what only the window keeps beside the session it shows. Whether the
// confirmation sheet is up, which cards are open, when the last clean finished (the burst), how
// the change under way moves, and the words of the session's outcomes, as the terminal says
// them too. It follows the session and never changes what the session holds.
class WindowState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showConfirmation READ showConfirmation WRITE setShowConfirmation NOTIFY
                   showConfirmationChanged)
    Q_PROPERTY(QDateTime burst READ burstDateTime NOTIFY burstChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)
    Q_PROPERTY(QString undoSummary READ undoSummary NOTIFY undoSummaryChanged)
    Q_PROPERTY(QStringList failures READ failures NOTIFY failuresChanged)

public:
    // How the window moves with a change of the session; each has its spring (change_springs).
    enum class Motion {
        none,   // outside any change: nothing animates
        settle, // a scan begins or settles
        batch,  // a scan's batch arrives
        turn,   // a scan is abandoned
        step,   // a clean or an undo begins, or its items go or come back
        finale, // a clean ends
    };

    explicit WindowState(Session* session, QObject* parent = nullptr);

    Session* session() const { return session_; }

    bool showConfirmation() const { return showConfirmation_; }
    void setShowConfirmation(bool on);
    // The Clean button: the sheet opens over a selection while nothing runs.
    Q_INVOKABLE void requestClean();

    const QSet<CleanupCategory>& expanded() const { return expanded_; }
    void toggleExpanded(CleanupCategory category);

    // When the last clean or move finished; none before the first.
    std::optional<Timestamp> burst() const { return burst_; }
    QDateTime burstDateTime() const;

    QString summary() const { return summary_; }
    QString undoSummary() const { return undoSummary_; }
    QStringList failures() const { return failures_; }

    // The motion of the change the session is making right now.
    Motion motion() const;

signals:
    void showConfirmationChanged();
    void expandedChanged();
    void burstChanged();
    void summaryChanged();
    void undoSummaryChanged();
    void failuresChanged();

private:
    void setExpanded(const QSet<CleanupCategory>& expanded);
    void updateSummary();
    void updateUndoSummary();
    void updateFailures();

    Session* session_;
    bool showConfirmation_ = false;
    QSet<CleanupCategory> expanded_;
    std::optional<Timestamp> burst_;
    QString summary_;
    QString undoSummary_;
    QStringList failures_;
};
