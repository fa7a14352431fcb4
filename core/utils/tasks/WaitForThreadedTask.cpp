/*
 * Runs an action through Run, normally on a thread started by the constructor, while KeepWaiting
 * polls the flag that Run clears last.
 */
#include "core/utils/tasks/WaitForThreadedTask.h"

#include <string>
#include <system_error>
#include <utility>

#include "platform/frame/Guarded.h"
#include "platform/frame/Log.h"

namespace TBCore::Utils {

WaitForThreadedTask::WaitForThreadedTask(std::function<void()> task, ThreadPriority /*priority*/)
    : m_task(std::move(task)) {
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error& error) {
        // No thread to be had: the work still has to happen, so it runs here.
        platform::Log::Error(std::string("WaitForThreadedTask: no worker thread, running the task inline: ") +
                             error.what());
        // The flag is already clear when the constructor returns, and m_thread stays empty.
        Run();
    }
}

WaitForThreadedTask::~WaitForThreadedTask() {
    // After the inline path there is no thread, and joining an empty one would throw.
    if (m_thread.joinable()) m_thread.join();
}

bool WaitForThreadedTask::KeepWaiting() const { return isRunning.load(std::memory_order_acquire); }

void WaitForThreadedTask::Run() {
    platform::LogFailure("WaitForThreadedTask: the task failed", [this] {
        if (m_task) m_task();
    });
    isRunning.store(false, std::memory_order_release);
}

}  // namespace TBCore::Utils
