// Runs the test program again as a new process, for tests that play several
// launches of the game one after the other on one data folder: the test
// finds its launch in the environment, plays it and ends as that launch ends.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

struct ProcessEnd {
    int exitCode = -1;  // -1 unless it exited
    int signal = 0;     // the signal that ended it, 0 when it exited
};

// Runs this program with only the test named "Suite.Name" selected, with
// these "NAME=value" entries added to its environment, and waits for it.
ProcessEnd RunThisTestAgain(const std::string& test, const std::vector<std::string>& environment);

// The same without waiting: the child's process id (-1 when it could not
// start), for a test that kills it; WaitFor collects its end.
pid_t StartThisTestAgain(const std::string& test, const std::vector<std::string>& environment);
ProcessEnd WaitFor(pid_t child);

// The launches of one test on one shared environment: a launch adds
// "VARIABLE=name" to it, so the test knows which launch it plays.
class Launches {
public:
    Launches(std::string test, std::string variable, std::vector<std::string> environment);

    std::vector<std::string> Environment(const std::string& launch) const;
    ProcessEnd Run(const std::string& launch) const;
    // Launches "1" to "count" one after the other, each killed after a wait
    // drawn from [minMs, maxMs] by a generator seeded with `seed`; fails when
    // one cannot start or ends before its kill.
    ::testing::AssertionResult RunKilled(int count, unsigned seed, int minMs, int maxMs) const;

private:
    std::string m_test;
    std::string m_variable;
    std::vector<std::string> m_environment;
};

}  // namespace testsupport
