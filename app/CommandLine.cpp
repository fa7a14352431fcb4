/*
 * Registers the program's options on a CLI11 app and turns their text into fields of the Options
 * struct. An option that takes a value receives it as raw text in a callback, which either throws
 * a CLI::ValidationError naming the option or writes the field. Counts share one helper and one
 * digit parser, while the back-end address has its own check for a host. The callbacks run during
 * the parse, after AddOptions has returned, so they keep references to the caller's Options. Rules
 * between options are left to CLI11's needs and excludes.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>

#include "core/utils/behaviours/Application.h"

namespace app {
namespace {

// The value a count is kept as: the T of an optional T.
template <typename T>
struct Unwrapped {
    using type = T;
};
// Chosen for optional targets: std::optional<int> gives int, so AddCount can cast to the number
// itself for both kinds of target.
template <typename T>
struct Unwrapped<std::optional<T>> {
    using type = T;
};

constexpr int64_t MOST_FRAMES = std::numeric_limits<int64_t>::max();
// Held as int64_t but capped at the largest int, so a count that passes this limit fits the int
// field it is cast to.
constexpr int64_t MOST_LEVELS = std::numeric_limits<int>::max();

// The cast matters where char is signed: bytes of 0x80 and above would be negative there and count
// as control characters.
bool IsControlOrSpace(char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; }

// A whole number from 0 to `most`, in decimal digits only: "010" is ten,
// never read as octal, and signs, spaces and exponents are refused.
std::optional<int64_t> ParseCount(std::string_view text, int64_t most) {
    if (text.empty()) return std::nullopt;
    // Needed before from_chars, which accepts a leading minus: "-5" would parse to -5 and pass the
    // upper limit below.
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // Digits too many for int64_t come back as an error, not a wrapped value; a number that fits
    // is then held to the caller's limit.
    if (error != std::errc() || end != text.data() + text.size() || value > most) return std::nullopt;
    return value;
}

// Whether `address` is an http:// or https:// address that names a host.
bool NamesAHost(std::string_view address) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (!address.starts_with(scheme)) continue;
        for (char c : address) {
            if (IsControlOrSpace(c)) return false;
        }
        std::string_view authority = address.substr(scheme.size());
        // Cut before looking for '@', so one in the path is not taken for the end of a user part:
        // "host/a@b" leaves "host". With no delimiter, the whole rest is kept.
        authority = authority.substr(0, authority.find_first_of("/?#"));
        // The host follows any user part and comes before any port.
        if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
            authority.remove_prefix(at + 1);
        }
        // After "user@host:80" has become "host:80", a first character of ':' means a port without
        // a host, and "user@" leaves nothing; both are refused.
        return !authority.empty() && authority.front() != ':';
    }
    return false;
}

// A count option that refuses, with the range it takes, any text but
// decimal digits within it.
template <typename Count>
CLI::Option* AddCount(CLI::App& app, const std::string& name, int64_t most, Count& target,
                      const std::string& description) {
    return app
        .add_option_function<std::string>(
            name,
            [name, most, &target](const std::string& text) {
                // The name and limit are captured by value because this runs after AddCount has
                // returned; the target is a reference and must still exist then.
                const std::optional<int64_t> count = ParseCount(text, most);
                if (!count) {
                    throw CLI::ValidationError(name, "'" + text + "' is not a whole number from 0 to " +
                                                         std::to_string(most));
                }
                target = static_cast<typename Unwrapped<Count>::type>(*count);
            },
            description)
        ->type_name("N");
}

}  // namespace

// The options object must outlive the parse and stay in place, since the callbacks and flags write
// straight into it.
void AddOptions(CLI::App& app, Options& options) {
    app.set_version_flag("--version", "quillhaven " + TBCore::Utils::Application::GetApplicationVersion());
    AddCount(app, "--frames", MOST_FRAMES, options.frames,
             "Stop after N frames (default: run until SIGINT or SIGTERM)");
    app.add_option_function<std::string>(
           "--data-dir",
           [&options](const std::string& folder) {
               // An empty dataDir is also what the field holds when the option is absent, so an
               // empty value could not be told from none.
               if (folder.empty()) throw CLI::ValidationError("--data-dir", "the data folder must not be empty");
               options.dataDir = folder;
           },
           "Where preferences, files and the log live "
           "(default: $XDG_DATA_HOME/quillhaven, else ~/.local/share/quillhaven)")
        ->type_name("DIR");
    CLI::Option* autopilot = app.add_flag("--autopilot", options.autopilot,
                                          "Play as a player would, through the pointer, and write a line per level");
    AddCount(app, "--levels", MOST_LEVELS, options.levels, "With --autopilot, stop after N levels")->needs(autopilot);
    app.add_option_function<std::string>(
           "--backend",
           [&options](const std::string& address) {
               if (!NamesAHost(address)) {
                   throw CLI::ValidationError("--backend", "the address must start with http:// or https:// "
                                                           "and name a host");
               }
               options.backend = address;
           },
           "Base address of the back end to talk to (http:// or https://, with a host); "
           "without it the game runs offline")
        ->type_name("URL");
    CLI::Option* quiet = app.add_flag("--quiet", options.quiet, "Show only errors on standard error");
    CLI::Option* verbose = app.add_flag("--verbose", options.verbose,
                                        "Also show details (each web request) on standard error and in the log");
    // One call covers both orders, as CLI11 records an exclusion on both options.
    quiet->excludes(verbose);
    AddCount(app, "--log-size-limit", MOST_FRAMES, options.logSizeLimit,
             "Move the log aside (to quillhaven.log.1, replacing the one before) once it passes this many bytes; "
             "0 never does (default: " +
                 std::to_string(platform::Log::DEFAULT_FILE_SIZE_LIMIT) + ")")
        ->type_name("BYTES");
    app.add_option_function<std::string>(
           "--adverts",
           [&options](const std::string& mode) {
               const std::map<std::string, platform::ads::AdvertMode> modes{
                   {"finished", platform::ads::AdvertMode::Finished},
                   {"skipped", platform::ads::AdvertMode::Skipped},
                   {"failing", platform::ads::AdvertMode::Failing},
                   {"none", platform::ads::AdvertMode::NoneAvailable}};
               // The match is exact and case-sensitive: "skipped" is found, "Skipped" is refused.
               const auto found = modes.find(mode);
               if (found == modes.end()) {
                   throw CLI::ValidationError("--adverts", "'" + mode + "' is not finished, skipped, failing or none");
               }
               options.adverts = found->second;
           },
           "How the simulated adverts end: finished (the reward is granted), skipped, failing, "
           "or none (nothing to show) (default: finished)")
        ->type_name("MODE");
}

}  // namespace app
