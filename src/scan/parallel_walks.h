#pragma once

#include <QtGlobal>

#include <functional>

// Runs `work(i)` for every i in [0, count) on the calling thread and a few helper threads that
// take the next index as they finish, so one unit with many independent walks keeps the cores
// busy instead of walking them one after another. The helpers carry the caller's cancellation
// and note unreadable folders into the caller's scope; a cancelled run stops handing out work.
// `work` must be safe to call from several threads at once for different indices.
void forEachInParallel(qsizetype count, const std::function<void(qsizetype)>& work);

// How many threads forEachInParallel uses at most, the caller included.
int parallelWalkers();
