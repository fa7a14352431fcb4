// The program's command line. Every value is checked strictly: a value that
// could be read two ways, or an option that would do nothing, is refused with
// a message rather than guessed at.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ads/SimulatedAdMediationSdk.h"
#include "platform/frame/Log.h"

namespace app {

struct Options {
    std::optional<int64_t> frames;
    std::string dataDir;
    bool autopilot = false;
    std::optional<int> levels;
    std::optional<std::string> backend;
    bool quiet = false;
    bool verbose = false;
    int64_t logSizeLimit = platform::Log::DEFAULT_FILE_SIZE_LIMIT;
    platform::ads::AdvertMode adverts = platform::ads::AdvertMode::Finished;
};

// Adds the options, `--version` among them; values land in `options` as
// `app` parses, and a refused one raises CLI11's parse error.
void AddOptions(CLI::App& app, Options& options);

}  // namespace app
