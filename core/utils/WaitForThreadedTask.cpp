/*
 * Runs one task on a thread of its own while the owner polls KeepWaiting. The release store that
 * ends Run pairs with the acquire load in KeepWaiting, so a caller that reads false also sees what
 * the task wrote. Destroying the object blocks until the thread has ended.
 */
#include "core/utils/WaitForThreadedTask.h"

#include <exception>
#include <string>
#include <system_error>
#include <utility>

#include "platform/Log.h"

namespace TBCore::Utils {

WaitForThreadedTask::WaitForThreadedTask(std::function<void()> task, ThreadPriority /*priority*/)
    : m_task(std::move(task)) {
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error& error) {
        // No thread to be had: the work still has to happen, so it runs here.
        platform::Log::Error(std::string("WaitForThreadedTask: no worker thread, running the task inline: ") +
                             error.what());
        Run();
    }
}

WaitForThreadedTask::~WaitForThreadedTask() {
    // Not joinable when the task ran inline, since no thread was started.
    if (m_thread.joinable()) m_thread.join();
}

bool WaitForThreadedTask::KeepWaiting() const { return isRunning.load(std::memory_order_acquire); }

void WaitForThreadedTask::Run() {
    try {
        if (m_task) m_task();
    } catch (const std::exception& error) {
        platform::Log::Error(std::string("WaitForThreadedTask: the task failed: ") + error.what());
    } catch (...) {
        platform::Log::Error("WaitForThreadedTask: the task failed");
    }
    // Reached after a throw too, so a failed task also ends the wait.
    isRunning.store(false, std::memory_order_release);
}

}  // namespace TBCore::Utils
