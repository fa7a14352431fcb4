// A guarded callback's throw ends there as one error line whose text the
// callers' logs (and their readers) depend on.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/frame/Guarded.h"
#include "tests/support/LogCapture.h"

namespace {

using testsupport::LogCapture;

TEST(GuardedTest, LogFailureWritesOneErrorPerThrowAndAnswersWhetherTheWorkFinished) {
    struct Case {
        const char* name;
        std::function<void()> work;
        // Used only for a throw that is not a std::exception. Without it the line is the bare
        // "Saving"; with it a std::exception still logs its own text, as the "bad" case shows.
        std::optional<std::string_view> unknownReason;
        bool finished;
        // Null means that no line at all is expected.
        std::optional<std::string> line;
    };
    const Case kCases[] = {
        {"no throw", [] {}, std::nullopt, true, std::nullopt},
        {"std::exception", [] { throw std::runtime_error("disk full"); }, std::nullopt, false, "Saving: disk full"},
        {"std::exception with an unknown reason", [] { throw std::logic_error("bad"); }, platform::UNKNOWN_EXCEPTION,
         false, "Saving: bad"},
        {"other throw", [] { throw 7; }, std::nullopt, false, "Saving"},
        {"other throw with an unknown reason", [] { throw 7; }, platform::UNKNOWN_EXCEPTION, false,
         "Saving: unknown exception"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps the count below from including lines of the case
        // before.
        LogCapture log;
        EXPECT_EQ(platform::LogFailure("Saving", c.work, c.unknownReason), c.finished);
        const auto lines = log.Lines();
        // The size is asserted, not just expected, because lines[0] is read next.
        ASSERT_EQ(lines.size(), c.line ? 1u : 0u);
        if (!c.line) continue;
        EXPECT_EQ(lines[0].level, platform::LogLevel::Error);
        EXPECT_EQ(lines[0].message, *c.line);
    }
}

TEST(GuardedTest, RunGuardedHandsOnTheReasonAndLogsNothingItself) {
    LogCapture log;
    int calls = 0;
    std::optional<std::string> seen;
    auto record = [&](std::optional<std::string_view> reason) {
        ++calls;
        // The reason is copied into a string because the view may point into the exception, which
        // is gone once RunGuarded returns.
        seen = reason ? std::optional<std::string>(*reason) : std::nullopt;
    };
    EXPECT_TRUE(platform::RunGuarded([] {}, record));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(platform::RunGuarded([] { throw std::out_of_range("index 9"); }, record));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, "index 9");
    // A thrown string literal is not a std::exception, so its text is not handed on: the reason is
    // null and replaces the earlier "index 9".
    EXPECT_FALSE(platform::RunGuarded([] { throw "text"; }, record));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen, std::nullopt);
    // Logging is left to the callback, and this one only records.
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
