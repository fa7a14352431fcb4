#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/frame/Log.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestStorage.h"

using platform::Log;
using platform::LogLevel;
using testsupport::LogCapture;
using testsupport::TempDataRoot;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(LogTest, SinkGetsLevelAndMessageAboveTheMinimum) {
    LogCapture capture;
    Log::Info("starting");
    Log::Warning("slow answer");
    Log::Error("lost connection");
    Log::Write(LogLevel::Warning, "through Write");

    Log::SetMinimumLevel(LogLevel::Warning);
    Log::Info("dropped");
    Log::Error("kept");

    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[0].message, "starting");
    EXPECT_EQ(lines[1].level, LogLevel::Warning);
    EXPECT_EQ(lines[2].level, LogLevel::Error);
    EXPECT_EQ(lines[2].message, "lost connection");
    EXPECT_EQ(lines[3].message, "through Write");
    EXPECT_EQ(lines[4].message, "kept");
    EXPECT_FALSE(capture.Contains("dropped"));
}

TEST(LogTest, FileGetsOneFlushedLinePerMessageAppended) {
    TempDataRoot root;
    const std::string path = root.Path() + "/log.txt";
    std::ofstream(path) << "earlier run\n";

    Log::SetLogFile(path);
    Log::Info("plain");
    Log::Warning("two\nlines\r");
    // Read while the log still holds the file open: each line is flushed.
    EXPECT_EQ(ReadFile(path), "earlier run\n[Info] plain\n[Warning] two\\nlines\\r\n");

    Log::SetLogFile("");
    Log::Error("not in the file");
    EXPECT_EQ(SplitLines(ReadFile(path)).size(), 3u);
}

TEST(LogTest, UnopenableFileIsReportedAndLoggingGoesOn) {
    LogCapture capture;
    Log::SetLogFile("/nonexistent-folder/qh/log.txt");
    EXPECT_TRUE(capture.Any(LogLevel::Error));
    EXPECT_TRUE(capture.Contains("/nonexistent-folder/qh/log.txt"));
    Log::Info("still logging");
    EXPECT_TRUE(capture.Contains("still logging"));
}

TEST(LogTest, SinkMayLogAgain) {
    std::vector<std::string> seen;
    Log::SetSink([&](LogLevel, const std::string& message) {
        seen.push_back(message);
        if (message == "outer") Log::Info("inner");
    });
    Log::Info("outer");
    Log::SetSink(nullptr);
    Log::Info("after removal");
    EXPECT_EQ(seen, (std::vector<std::string>{"outer", "inner"}));
}

TEST(LogTest, WorkerThreadsWriteWholeLines) {
    TempDataRoot root;
    const std::string path = root.Path() + "/log.txt";
    Log::SetLogFile(path);
    LogCapture capture;

    constexpr int kThreads = 8;
    constexpr int kMessages = 200;
    const std::string payload(100, 'x');
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < kMessages; ++i) Log::Info("worker " + std::to_string(t) + " " + payload);
        });
    }
    for (auto& worker : workers) worker.join();
    Log::SetLogFile("");

    EXPECT_EQ(capture.Lines().size(), static_cast<size_t>(kThreads * kMessages));
    const auto lines = SplitLines(ReadFile(path));
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kMessages));
    for (const auto& line : lines) {
        ASSERT_TRUE(line.starts_with("[Info] worker ")) << line;
        ASSERT_TRUE(line.ends_with(" " + payload)) << line;
        ASSERT_EQ(line.size(), std::string("[Info] worker 0 ").size() + payload.size()) << line;
    }
}
