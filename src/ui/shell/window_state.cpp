/*
 * Keeps the window's own values in step with the session. When the outcome, the last undo or the
 * failures change, the matching handler words them afresh from the session, compares the result
 * with its stored copy and signals only on a difference. The motion is not stored: it is worked
 * out from the session's current event at each call, so it has to be asked for while the change is
 * under way.
 */
#include "ui/shell/window_state.h"

#include "words/clean_words.h"

WindowState::WindowState(Session* session, QObject* parent) : QObject(parent), session_(session) {
    // A new scan closes every card, with the results it empties.
    connect(session_, &Session::phaseChanged, this, [this] {
        if (session_->phase() == Session::Phase::Scanning)
            setExpanded({});
    });
    connect(session_, &Session::planFinished, this, [this] {
        // Set without a comparison: two plans finishing within the same second store the same
        // value, and the signal still goes out for both.
        burst_ = QDateTime::currentSecsSinceEpoch();
        emit burstChanged();
    });
    connect(session_, &Session::outcomeChanged, this, &WindowState::updateSummary);
    connect(session_, &Session::lastUndoChanged, this, &WindowState::updateUndoSummary);
    connect(session_, &Session::failuresChanged, this, &WindowState::updateFailures);
    // The signals above tell only of later changes, so whatever the session already holds is read
    // once here.
    updateSummary();
    updateUndoSummary();
    updateFailures();
}

void WindowState::setShowConfirmation(bool on) {
    if (showConfirmation_ == on)
        return;
    showConfirmation_ = on;
    emit showConfirmationChanged();
}

void WindowState::requestClean() {
    if (session_->selectedItems().isEmpty())
        return;
    if (session_->busyOrRunning() || session_->isBusy())
        return;
    setShowConfirmation(true);
}

void WindowState::setExpanded(const QSet<CleanupCategory>& expanded) {
    if (expanded_ == expanded)
        return;
    expanded_ = expanded;
    emit expandedChanged();
}

void WindowState::toggleExpanded(CleanupCategory category) {
    // Works on a copy: changed in place, the set would equal itself in setExpanded and no signal
    // would follow. remove() returns false when the category was not open, and then it is opened.
    QSet<CleanupCategory> expanded = expanded_;
    if (!expanded.remove(category))
        expanded.insert(category);
    setExpanded(expanded);
}

QDateTime WindowState::burstDateTime() const {
    return burst_ ? QDateTime::fromSecsSinceEpoch(*burst_) : QDateTime();
}

void WindowState::updateSummary() {
    const QString words = outcomeSummary(session_->lastOutcome(), Audience::window);
    if (words == summary_)
        return;
    summary_ = words;
    emit summaryChanged();
}

void WindowState::updateUndoSummary() {
    const auto& undo = session_->lastUndo();
    // With no undo to tell of, the words are empty, which also clears those of an earlier one.
    const QString words = undo ? restoreSummary(*undo) : QString();
    if (words == undoSummary_)
        return;
    undoSummary_ = words;
    emit undoSummaryChanged();
}

void WindowState::updateFailures() {
    const QStringList lines = failureLines(session_->failures());
    if (lines == failures_)
        return;
    failures_ = lines;
    emit failuresChanged();
}

WindowState::Motion WindowState::motion() const {
    using Event = Session::Event;
    switch (session_->event()) {
    case Event::none:
        return Motion::none;
    case Event::scanStarting:
    case Event::scanSettled:
        return Motion::settle;
    case Event::batchMerged:
        return Motion::batch;
    case Event::scanCancelled:
        return Motion::turn;
    case Event::cleanStarting:
    case Event::restoreStarting:
    case Event::itemsCleaned:
    case Event::itemsRestored:
        return Motion::step;
    case Event::cleanFinished:
        return Motion::finale;
    }
    return Motion::none;
}
