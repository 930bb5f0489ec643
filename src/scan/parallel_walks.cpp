#include "scan/parallel_walks.h"

#include "scan/cancellation.h"
#include "scan/unreadable_folders.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

int parallelWalkers() {
    // Walks spend much of their time in the kernel, so one more than the cores keeps them busy;
    // beyond four the scan's other units already fill the machine.
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(cores + 1, 2, 4);
}

void forEachInParallel(qsizetype count, const std::function<void(qsizetype)>& work) {
    if (count <= 0)
        return;
    std::atomic<qsizetype> next{0};
    const auto drain = [&] {
        for (qsizetype i = next++; i < count && !isCancelled(); i = next++)
            work(i);
    };
    const int helpers = int(std::min<qsizetype>(parallelWalkers(), count)) - 1;
    std::mutex noted;
    UnreadableFolders unreadable;
    std::vector<std::jthread> threads;
    threads.reserve(std::size_t(std::max(helpers, 0)));
    const std::stop_token token = currentStopToken();
    for (int h = 0; h < helpers; ++h) {
        threads.emplace_back([&, token] {
            CancellationScope scope(token);
            UnreadableScope scopeOfHelper;
            drain();
            const std::lock_guard lock(noted);
            unreadable.insert(scopeOfHelper.take());
        });
    }
    drain();
    threads.clear(); // joins
    for (auto it = unreadable.cbegin(); it != unreadable.cend(); ++it)
        noteUnreadableFolder(dev_t(it.key().dev), ino_t(it.key().ino), it.value());
}
