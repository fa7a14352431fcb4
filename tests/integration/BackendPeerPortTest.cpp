// A second peer asked for a port the first one listens on refuses to start,
// rather than sharing the port and answering half the first one's callers.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/app/ProgramRunner.h"
#include "tests/support/BackendPeer.h"
#include "tests/support/TestStorage.h"

namespace {

// Far longer than a peer that cannot bind takes to give up.
constexpr std::chrono::seconds EXIT_LIMIT{20};

// The exit code of a peer started on `port`, its output in `outputFile`;
// -1 when it is still running after the limit (it is then stopped).
int RunPeer(int port, const std::string& outputFile) {
    const pid_t pid =
        apptest::Spawn(apptest::BuiltProgramPath("quillhaven-backend"), {"--port", std::to_string(port)}, outputFile);
    if (pid <= 0) return -2;

    const auto deadline = std::chrono::steady_clock::now() + EXIT_LIMIT;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGTERM);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BackendPeerPort, ASecondPeerOnAPortInUseFailsWithTheReasonAndTheFirstServesOn) {
    testsupport::TempDataRoot folder;
    testsupport::BackendPeer first;
    const std::string output = folder.Path() + "/second.txt";

    EXPECT_EQ(RunPeer(first.Port(), output), 1) << apptest::ReadFile(output);
    const std::string said = apptest::ReadFile(output);
    EXPECT_NE(said.find("cannot listen on 127.0.0.1:" + std::to_string(first.Port()) + ": Address already in use"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("listening on"), std::string::npos) << said;

    const testsupport::BackendPeer::Player player = first.CreatePlayer();
    EXPECT_FALSE(player.id.empty());
    EXPECT_EQ(first.RequestCount("users"), 1);
}

}  // namespace
