// A second peer asked for a port the first one listens on refuses to start,
// rather than sharing the port and answering half the first one's callers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/BackendPeer.h"
#include "tests/support/TestStorage.h"

extern char** environ;

namespace {

// Far longer than a peer that cannot bind takes to give up.
constexpr std::chrono::seconds EXIT_LIMIT{20};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The exit code of a peer started on `port`, its output in `outputFile`;
// -1 when it is still running after the limit (it is then stopped).
int RunPeer(int port, const std::string& outputFile) {
    const char* folder = std::getenv("QH_BINARY_DIR");
    std::vector<std::string> words{std::string(folder != nullptr ? folder : ".") + "/quillhaven-backend", "--port",
                                   std::to_string(port)};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return -2;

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

    EXPECT_EQ(RunPeer(first.Port(), output), 1) << ReadFile(output);
    const std::string said = ReadFile(output);
    EXPECT_NE(said.find("cannot listen on 127.0.0.1:" + std::to_string(first.Port()) + ": Address already in use"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("listening on"), std::string::npos) << said;

    const testsupport::BackendPeer::Player player = first.CreatePlayer();
    EXPECT_FALSE(player.id.empty());
    EXPECT_EQ(first.RequestCount("users"), 1);
}

}  // namespace
