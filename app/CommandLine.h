// The program's command line. Every value is checked strictly: a value that
// could be read two ways, or an option that would do nothing, is refused with
// a message rather than guessed at.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
};

// Adds the options, `--version` among them; values land in `options` as
// `app` parses, and a refused one raises CLI11's parse error.
void AddOptions(CLI::App& app, Options& options);

// A whole number from 0 to `most`, in decimal digits only: "010" is ten,
// never read as octal, and signs, spaces and exponents are refused.
std::optional<int64_t> ParseCount(std::string_view text, int64_t most);
// Whether `address` is an http:// or https:// address that names a host.
bool NamesAHost(std::string_view address);

}  // namespace app
