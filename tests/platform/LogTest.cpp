/*
 * Checks how Log filters messages by level and delivers them to a sink, a file and stderr.
 * LogCapture shows what the sink got, while the file and the redirected stderr are read back as
 * text and compared, mostly with the time stamps removed. Levels, file, sink, size limit and run
 * line are set through static calls and affect the messages that follow, so the order of calls
 * within a test matters.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/frame/Log.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LogStamps.h"
#include "tests/support/TestStorage.h"

using platform::Log;
using platform::LogLevel;
using testsupport::LogCapture;
using testsupport::TempDataRoot;

namespace {

// Reads in binary so that line ends arrive unchanged. A file that cannot be opened gives an empty
// text, the same as an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// A final newline does not add an empty line: "a\nb\n" gives two lines, as does "a\nb".
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The file's text with each line's time stamp taken off; a line without one
// stays as it is.
std::string WithoutStamps(const std::string& text) {
    // Each line gets a newline back, even if the last one had none in the text.
    std::string out;
    for (const std::string& line : SplitLines(text)) out += line.substr(testsupport::LogStampLength(line)) + "\n";
    return out;
}

// Sends what this process writes to stderr into a file while it lives.
class StderrToFile {
public:
    // The real stderr is duplicated first, since redirecting replaces descriptor 2. The flush
    // sends text buffered earlier to the old target and not into the file.
    explicit StderrToFile(const std::string& path) : m_saved(::dup(STDERR_FILENO)) {
        std::fflush(stderr);
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
    // Flushes while descriptor 2 still points at the file, then restores it. Tests therefore read
    // the file after the object's block has ended.
    ~StderrToFile() {
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
    // A copy would restore and close the same descriptor a second time.
    StderrToFile(const StderrToFile&) = delete;
    StderrToFile& operator=(const StderrToFile&) = delete;

private:
    // The only handle on the original stderr, owned here and closed by the destructor.
    int m_saved;
};

}  // namespace

TEST(LogTest, SinkGetsLevelAndMessageAboveTheMinimum) {
    LogCapture capture;
    Log::Info("starting");
    Log::Warning("slow answer");
    Log::Error("lost connection");
    Log::Write(LogLevel::Warning, "through Write");

    // The level applies to later calls only: of the six messages in this test, five arrive.
    Log::SetMinimumLevel(LogLevel::Warning);
    Log::Info("dropped");
    Log::Error("kept");

    const auto lines = capture.Lines();
    // Stops here on a wrong count, as the lines are then read by index.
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
    // The temporary stream closes at the end of the statement, so its text is on disk before the
    // log opens the file.
    std::ofstream(path) << "earlier run\n";

    Log::SetLogFile(path);
    Log::Info("plain");
    // Line breaks inside a message must be written as visible escapes, or one message would take
    // up several lines of the file.
    Log::Warning("two\nlines\r");
    // Read while the log still holds the file open: each line is flushed.
    EXPECT_EQ(WithoutStamps(ReadFile(path)), "earlier run\n[Info] plain\n[Warning] two\\nlines\\r\n");

    Log::SetLogFile("");
    Log::Error("not in the file");
    // The three lines are the one from the earlier run and the two logged while the file was set.
    EXPECT_EQ(SplitLines(ReadFile(path)).size(), 3u);
}

TEST(LogTest, UnopenableFileIsReportedAndLoggingGoesOn) {
    LogCapture capture;
    // The parent folder does not exist, so opening fails. The error is itself logged and reaches
    // the sink with the path.
    Log::SetLogFile("/nonexistent-folder/qh/log.txt");
    EXPECT_TRUE(capture.Any(LogLevel::Error));
    EXPECT_TRUE(capture.Contains("/nonexistent-folder/qh/log.txt"));
    Log::Info("still logging");
    EXPECT_TRUE(capture.Contains("still logging"));
}

TEST(LogTest, SinkMayLogAgain) {
    std::vector<std::string> seen;
    // The sink logs while a message is being delivered, so Log must not hold a plain mutex around
    // the call, or this would deadlock. Only "outer" logs again, which ends the recursion after
    // one level.
    Log::SetSink([&](LogLevel, const std::string& message) {
        seen.push_back(message);
        if (message == "outer") Log::Info("inner");
    });
    Log::Info("outer");
    // The sink refers to seen, so it has to be removed before that vector goes away.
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
    // A long run of one letter makes a line broken up by another thread easy to detect.
    const std::string payload(100, 'x');
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop changes it while the threads run. The rest is used by
        // reference and outlives them through the join.
        workers.emplace_back([&, t] {
            for (int i = 0; i < kMessages; ++i) Log::Info("worker " + std::to_string(t) + " " + payload);
        });
    }
    for (auto& worker : workers) worker.join();
    Log::SetLogFile("");

    // Eight threads with 200 messages each make 1600 lines, in the sink and in the file alike.
    EXPECT_EQ(capture.Lines().size(), static_cast<size_t>(kThreads * kMessages));
    const auto lines = SplitLines(ReadFile(path));
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kMessages));
    for (const auto& stamped : lines) {
        const std::string line = WithoutStamps(stamped + "\n");
        ASSERT_TRUE(line.starts_with("[Info] worker ")) << line;
        ASSERT_TRUE(line.ends_with(" " + payload + "\n")) << line;
        // The worker number has one digit, so every line is 17 + 100 characters. With ten or more
        // threads this sum would no longer hold.
        ASSERT_EQ(line.size(), std::string("[Info] worker 0 \n").size() + payload.size()) << line;
    }
}

TEST(LogTest, FileLinesCarryTheWallClockTimeAndStderrLinesDoNot) {
    TempDataRoot root;
    const std::string path = root.Path() + "/log.txt";
    const std::string errors = root.Path() + "/stderr.txt";
    Log::SetLogFile(path);
    {
        // Lives only in this block, so stderr is flushed and restored before the file is read.
        StderrToFile redirect(errors);
        Log::Warning("stamped");
    }
    Log::SetLogFile("");
    EXPECT_EQ(ReadFile(errors), "[Warning] stamped\n");
    const std::vector<std::string> lines = SplitLines(ReadFile(path));
    ASSERT_EQ(lines.size(), 1u);
    // Without a stamp the year check at the end would look at the message itself.
    ASSERT_GT(testsupport::LogStampLength(lines[0]), 0u) << lines[0];
    EXPECT_EQ(lines[0].substr(testsupport::LogStampLength(lines[0])), "[Warning] stamped");
    // The stamp is this year's UTC date, not the game's clock.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // tm_year counts from 1900, so 124 means 2024. The stamp must begin with the four digits of
    // the year.
    EXPECT_EQ(lines[0].substr(0, 4), std::to_string(utc.tm_year + 1900)) << lines[0];
}

// Debug lines are kept only below a lowered minimum; the stderr level keeps
// lines off stderr alone, never out of the file or the sink.
TEST(LogTest, LevelsDecideWhatReachesStderrTheFileAndTheSink) {
    TempDataRoot root;
    const std::string path = root.Path() + "/log.txt";
    const std::string errors = root.Path() + "/stderr.txt";
    LogCapture capture;
    Log::SetLogFile(path);
    {
        StderrToFile redirect(errors);
        // The minimum is still above Debug here, so this line reaches none of the three outputs.
        Log::Debug("hidden detail");
        Log::SetStderrLevel(LogLevel::Error);
        Log::Info("file only");
        Log::Error("everywhere");
        // Both levels have to come down before a debug line shows on stderr: the minimum lets it
        // into the log, the stderr level lets it through there.
        Log::SetStderrLevel(LogLevel::Debug);
        Log::SetMinimumLevel(LogLevel::Debug);
        Log::Debug("shown detail");
    }
    Log::SetLogFile("");
    EXPECT_EQ(ReadFile(errors), "[Error] everywhere\n[Debug] shown detail\n");
    EXPECT_EQ(WithoutStamps(ReadFile(path)), "[Info] file only\n[Error] everywhere\n[Debug] shown detail\n");
    EXPECT_FALSE(capture.Contains("hidden detail"));
    EXPECT_TRUE(capture.Contains("file only"));
    EXPECT_TRUE(capture.Contains("shown detail"));
}

// Every file the log opens starts with the run line; past the limit the
// file is moved aside, replacing the previous one, and a new one begun.
TEST(LogTest, AFilePastItsLimitIsMovedAsideAndOnlyOnePreviousFileIsKept) {
    TempDataRoot root;
    const std::string path = root.Path() + "/log.txt";
    const std::string previous = path + Log::PREVIOUS_FILE_SUFFIX;
    // The limit and the run line are set before the file, because opening it already writes the
    // run line.
    Log::SetFileSizeLimit(200);
    Log::SetRunLine("run 7");

    Log::SetLogFile(path);
    EXPECT_EQ(WithoutStamps(ReadFile(path)), "run 7\n");
    // Each line takes 55 bytes plus its stamp, so at most three fit under 200 bytes beside the run
    // line. Ten lines need at least four files, of which two remain.
    for (int i = 0; i < 10; ++i) Log::Info("line " + std::to_string(i) + " " + std::string(40, 'x'));
    Log::SetLogFile("");

    ASSERT_TRUE(std::filesystem::exists(previous));
    EXPECT_FALSE(std::filesystem::exists(path + ".2"));
    const std::string current = WithoutStamps(ReadFile(path));
    const std::string before = WithoutStamps(ReadFile(previous));
    // Measured with the stamps left in, since the limit counts the bytes on disk.
    EXPECT_LE(ReadFile(path).size(), 200u);
    EXPECT_LE(ReadFile(previous).size(), 200u);
    EXPECT_TRUE(current.starts_with("run 7\n")) << current;
    EXPECT_TRUE(before.starts_with("run 7\n")) << before;
    EXPECT_NE(current.find("[Info] line 9 "), std::string::npos) << current;
    // The earliest lines went with the file the last move replaced.
    EXPECT_EQ((before + current).find("[Info] line 0 "), std::string::npos);

    // A file already past the limit is moved aside when opened.
    std::ofstream(path, std::ios::trunc) << std::string(300, 'y') << "\n";
    // Opening alone does the move, with no message logged. The old content must arrive in the
    // previous file unchanged, replacing what was there.
    Log::SetLogFile(path);
    Log::SetLogFile("");
    EXPECT_EQ(WithoutStamps(ReadFile(path)), "run 7\n");
    EXPECT_EQ(ReadFile(previous), std::string(300, 'y') + "\n");
}

TEST(LogTest, WithoutALimitTheFileOnlyGrows) {
    TempDataRoot root;
    const std::string path = root.Path() + "/log.txt";
    // Zero switches the limit off, so the 5001 bytes written next do not cause a move.
    Log::SetFileSizeLimit(0);
    std::ofstream(path) << std::string(5000, 'y') << "\n";
    Log::SetLogFile(path);
    Log::Info("appended");
    Log::SetLogFile("");
    EXPECT_FALSE(std::filesystem::exists(path + Log::PREVIOUS_FILE_SUFFIX));
    EXPECT_EQ(SplitLines(ReadFile(path)).size(), 2u);
}
