// Runs a callback that must not take its caller down: a throw stops there
// and is logged or handed on, and the caller goes on.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/frame/Log.h"

namespace platform {

// The reason given for a throw that is not a std::exception.
inline constexpr std::string_view UNKNOWN_EXCEPTION = "unknown exception";

// Runs work; onThrow gets the what() of a std::exception it throws, or none
// for any other throw. Answers whether work ran to its end.
template <class Work, class OnThrow>
bool RunGuarded(Work&& work, OnThrow&& onThrow) {
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const std::exception& error) {
        onThrow(std::optional<std::string_view>(error.what()));
    } catch (...) {
        onThrow(std::optional<std::string_view>());
    }
    return false;
}

// Logs "<failure>: <reason>" as an error, or failure alone without a reason.
inline void LogFailureReason(std::string_view failure, std::optional<std::string_view> reason) {
    std::string message(failure);
    if (reason) message.append(": ").append(*reason);
    Log::Error(message);
}

// Runs work and logs a throw as one error: "<failure>: <what()>". A throw
// that is not a std::exception logs "<failure>: <unknownReason>", or the
// failure alone without one. Answers whether work ran to its end.
template <class Work>
bool LogFailure(std::string_view failure, Work&& work, std::optional<std::string_view> unknownReason = std::nullopt) {
    return RunGuarded(std::forward<Work>(work), [&](std::optional<std::string_view> reason) {
        LogFailureReason(failure, reason ? reason : unknownReason);
    });
}

}  // namespace platform
