#pragma once

#include "clean/outcome_text.h"

#include <QByteArray>

// A failed comparison of outcome codes shows the words each code stands for; Qt Test finds these
// by argument-dependent lookup.
inline char* toString(const Failure& failure) {
    return qstrdup(outcomeText(failure).toUtf8().constData());
}
inline char* toString(OutcomeCode code) {
    return toString(Failure{code});
}
