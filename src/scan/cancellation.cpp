/*
 * Keeps one stop token per thread; scopes nest by restoring the previous one, and without a scope
 * nothing is ever cancelled.
 */
#include "cancellation.h"

#include <utility>

namespace {
thread_local std::stop_token current;
}

CancellationScope::CancellationScope(std::stop_token token) : previous_(std::move(current)) {
    current = std::move(token);
}

CancellationScope::~CancellationScope() {
    current = std::move(previous_);
}

bool isCancelled() {
    return current.stop_requested();
}

std::stop_token currentStopToken() {
    return current;
}
