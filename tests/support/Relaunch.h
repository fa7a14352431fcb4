// Runs the test program again as a new process, for tests that play several
// launches of the game one after the other on one data folder: the test
// finds its launch in the environment, plays it and ends as that launch ends.
#pragma once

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

}  // namespace testsupport
