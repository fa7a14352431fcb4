// Finishes started whole-file replacements (sync, rename, folder sync) and
// other waits for the disk on one writer thread, in the order they were
// handed over, so the thread that wrote the content goes on without waiting.
// The thread runs only while there is work: it ends once the queue is empty,
// and the next hand-over starts another. Thread-safe.
#pragma once

#include <functional>
#include <string>

#include "platform/detail/AtomicFile.h"

namespace platform::detail {

class ReplaceQueue {
public:
    static void HandOver(StartedReplace replace);
    // Runs `job` on the writer thread, counted as work on `path` for
    // WaitFor. It logs its own failures.
    static void HandOver(const std::string& path, std::function<void()> job);
    // Returns once no replacement of `path` is waiting or running.
    static void WaitFor(const std::string& path);
    // Returns once every replacement handed over so far is finished and the
    // writer thread has ended; false when a replacement failed since the
    // last call. Also run at process exit.
    static bool WaitForAll();

    // For tests of a kill in the window: while held, the writer finishes
    // nothing (WaitFor and WaitForAll would wait for ever).
    static void HoldForTests(bool hold);
};

}  // namespace platform::detail
