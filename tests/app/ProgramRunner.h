// Starts the built programs as a user would and collects what they print.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace apptest {

// A program built beside the tests.
inline std::string BuiltProgramPath(const std::string& name) {
    const char* root = std::getenv("QH_BINARY_DIR");
    return std::string(root != nullptr ? root : ".") + "/" + name;
}

inline std::string ProgramPath() { return BuiltProgramPath("quillhaven"); }

// Starts a program with these arguments, its output (standard output and
// error) going to outputFile; -1 when it cannot be started.
inline pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& outputFile) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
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
    return error == 0 ? pid : -1;
}

// Starts the game with these arguments, its output going to outputFile.
inline pid_t Launch(const std::vector<std::string>& arguments, const std::string& outputFile) {
    return Spawn(ProgramPath(), arguments, outputFile);
}

// The exit code, or -1 when the program did not exit normally.
inline int WaitForExit(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace apptest
