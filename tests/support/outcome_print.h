#pragma once

#include "clean/clean_action.h"
#include "clean/outcome_text.h"

#include <QByteArray>

#include <optional>

// A failed comparison of outcomes shows the words each outcome code stands for; Qt Test finds
// these by argument-dependent lookup.
inline char* toString(const Failure& failure) {
    return qstrdup(outcomeText(failure).toUtf8().constData());
}
inline char* toString(OutcomeCode code) {
    return toString(Failure{code});
}
inline char* toString(const std::optional<Failure>& failure) {
    return failure ? toString(*failure) : qstrdup("no failure");
}
inline char* toString(const CleanOutcome& outcome) {
    QByteArray text = "freed " + QByteArray::number(outcome.freed);
    if (outcome.error)
        text += ", failed: " + outcomeText(*outcome.error).toUtf8();
    if (outcome.movedTo)
        text += ", moved to " + *outcome.movedTo;
    return qstrdup(text.constData());
}
