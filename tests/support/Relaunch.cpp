/*
 * Starts the running test binary again for a chosen test, with extra environment entries, and
 * reports how the child ended. Launches builds on this to run numbered launches of one test,
 * either to their end or killed after a random delay.
 */
#include "tests/support/Relaunch.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <random>
#include <thread>
#include <utility>

extern char** environ;

namespace testsupport {

pid_t StartThisTestAgain(const std::string& test, const std::vector<std::string>& environment) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
    entries.insert(entries.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    // Pointers are taken only once the list is complete, since growing it could move the strings
    // they point into.
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);

    // On Linux this path leads to the running executable, whatever the working directory.
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + test;
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    return pid;
}

ProcessEnd WaitFor(pid_t child) {
    int status = 0;
    // The check on a negative pid matters: waitpid with -1 would wait for any child.
    if (child < 0 || waitpid(child, &status, 0) != child) return {};
    // A child killed by a signal gives exit code -1 and the signal's number; one that exits with 3
    // gives 3 and signal 0.
    if (WIFSIGNALED(status)) return {-1, WTERMSIG(status)};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0};
}

ProcessEnd RunThisTestAgain(const std::string& test, const std::vector<std::string>& environment) {
    return WaitFor(StartThisTestAgain(test, environment));
}

Launches::Launches(std::string test, std::string variable, std::vector<std::string> environment)
    : m_test(std::move(test)), m_variable(std::move(variable)), m_environment(std::move(environment)) {}

std::vector<std::string> Launches::Environment(const std::string& launch) const {
    std::vector<std::string> entries = m_environment;
    entries.push_back(m_variable + "=" + launch);
    return entries;
}

ProcessEnd Launches::Run(const std::string& launch) const {
    return RunThisTestAgain(m_test, Environment(launch));
}

::testing::AssertionResult Launches::RunKilled(int count, unsigned seed, int minMs, int maxMs) const {
    // A fixed seed repeats the same sequence of delays, though where the child is when killed
    // still varies.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterMs(minMs, maxMs);
    for (int launch = 1; launch <= count; ++launch) {
        const pid_t child = StartThisTestAgain(m_test, Environment(std::to_string(launch)));
        // Also keeps kill below from getting 0 or -1, which would signal a whole group of
        // processes.
        if (child <= 0) return ::testing::AssertionFailure() << "launch " << launch << " did not start";
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
        ::kill(child, SIGKILL);
        const ProcessEnd end = WaitFor(child);
        // The wait status decides, since kill also succeeds on a child that has exited but is not
        // yet reaped. Death by another signal fails here too, shown as exit -1.
        if (end.signal != SIGKILL) {
            return ::testing::AssertionFailure()
                   << "launch " << launch << " ended before its kill (exit " << end.exitCode << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
