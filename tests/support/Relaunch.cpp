#include "tests/support/Relaunch.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace testsupport {

pid_t StartThisTestAgain(const std::string& test, const std::vector<std::string>& environment) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
    entries.insert(entries.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + test;
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    return pid;
}

ProcessEnd WaitFor(pid_t child) {
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return {};
    if (WIFSIGNALED(status)) return {-1, WTERMSIG(status)};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0};
}

ProcessEnd RunThisTestAgain(const std::string& test, const std::vector<std::string>& environment) {
    return WaitFor(StartThisTestAgain(test, environment));
}

}  // namespace testsupport
