#pragma once

#include <stop_token>

// The scan's cancellation travels with the thread that runs a unit, the way a task's
// cancellation flag does: the driver installs the unit's token, and walks and rules deep below
// ask `isCancelled()` at their check points without every signature carrying a token.
class CancellationScope {
public:
    explicit CancellationScope(std::stop_token token);
    ~CancellationScope();
    CancellationScope(const CancellationScope&) = delete;
    CancellationScope& operator=(const CancellationScope&) = delete;

private:
    std::stop_token previous_;
};

bool isCancelled();
std::stop_token currentStopToken();
