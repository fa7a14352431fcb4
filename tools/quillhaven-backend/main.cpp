// quillhaven-backend: a local peer of the game's back end for tests and
// demos. It listens on 127.0.0.1 only, prints "listening on 127.0.0.1:PORT"
// once it accepts connections, and stops on SIGTERM or SIGINT.
#include <CLI/CLI.hpp>

#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "tools/quillhaven-backend/PeerServer.h"

namespace {

struct Options {
    int port = 0;
    std::optional<std::string> dataDir;
};

sigset_t StopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    return signals;
}

// Blocked in every thread (threads inherit the mask), so one thread can wait
// for them with sigwait and stop the server from ordinary code.
void BlockStopSignals() {
    const sigset_t signals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

void WaitForStopSignal() {
    const sigset_t signals = StopSignals();
    int received = 0;
    sigwait(&signals, &received);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Local peer of the game's back end; listens on 127.0.0.1 only"};
    Options options;
    app.add_option("--port", options.port, "Port to listen on; 0 picks a free one")->check(CLI::Range(0, 65535));
    app.add_option("--data", options.dataDir, "Folder of JSON files served as objects, one per endpoint path")
        ->check(CLI::ExistingDirectory);
    CLI11_PARSE(app, argc, argv);

    BlockStopSignals();
    std::optional<std::filesystem::path> dataFolder;
    if (options.dataDir) dataFolder = *options.dataDir;
    backend::PeerServer server(dataFolder);
    errno = 0;
    const int port = server.Bind(options.port);
    if (port < 0) {
        // The library keeps the failed bind's errno: a port in use reads
        // "Address already in use".
        const int error = errno;
        std::cerr << "quillhaven-backend: cannot listen on " << backend::PeerServer::HOST << ":" << options.port
                  << ": " << (error != 0 ? std::strerror(error) : "the port cannot be bound") << "\n";
        return 1;
    }
    std::thread stopper([&server] {
        WaitForStopSignal();
        server.Stop();
    });
    std::cout << "listening on " << backend::PeerServer::HOST << ":" << port << std::endl;
    const bool served = server.Run();
    // Run can also end on its own; wake the waiting thread so it can end too.
    if (!served) kill(getpid(), SIGTERM);
    stopper.join();
    return served ? 0 : 1;
}
