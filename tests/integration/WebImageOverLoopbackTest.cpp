// Web images against the local peer's picture endpoint, through the real
// transport: a download cached on disk, progress of a slow one, time-outs
// and failing answers.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/webimages/WebImage.h"
#include "platform/storage/Files.h"
#include "platform/web/Web.h"
#include "tests/support/BackendPeer.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using TBCore::Utils::ProgressResponse;
using TBCore::Utils::ServerImage;
using TBCore::Utils::WebImage;

// Filled in by the callbacks that Ask passes on. While both optionals are empty the request is
// still open, and progress keeps its reports in the order they arrived.
struct Outcome {
    std::optional<ServerImage> success;
    std::optional<std::string> failure;
    std::vector<ProgressResponse> progress;
    bool Answered() const { return success || failure; }
};

class WebImageOverLoopback : public ::testing::Test {
protected:
    static constexpr float FRAME_TIME = 0.02f;
    // Bounds only a wait that fails, because StepUntil returns as soon as its predicate holds.
    static constexpr std::chrono::seconds WALL_LIMIT{15};

    // The body runs after the members are built, so a transport put in place while the engine or
    // the peer was set up would be replaced here.
    WebImageOverLoopback() { platform::Web::SetTransport(nullptr); }

    std::string Url(const std::string& path) const { return m_peer.BaseUrl() + path; }

    // The callbacks hold the outcome by reference, so it has to live until the request has
    // answered.
    void Ask(const std::string& url, Outcome& outcome, float timeout = WebImage::NO_TIMEOUT) {
        WebImage::Request(
            url, [&outcome](const ServerImage& image) { outcome.success = image; },
            [&outcome](const std::string& error) { outcome.failure = error; },
            [&outcome](const ProgressResponse& progress) { outcome.progress.push_back(progress); }, "loopback",
            timeout);
    }

    // Frames paced on the wall clock, so the peer's pauses pass too.
    bool StepUntil(const std::function<bool()>& predicate) {
        const auto deadline = std::chrono::steady_clock::now() + WALL_LIMIT;
        while (std::chrono::steady_clock::now() < deadline) {
            // Tested before stepping, so a request that has already answered returns without
            // running a frame.
            if (predicate()) return true;
            // A step moves the engine on by 0.02 s but is followed by a pause of only about 5 ms,
            // so engine time can run ahead of the wall clock.
            m_engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Counts an answer that came in with the last step, when the deadline passed during it.
        return predicate();
    }

    // The order matters: the storage root exists before the engine is built, and destruction runs
    // backwards, so the peer goes first and the root last.
    testsupport::TempDataRoot m_root;
    testsupport::TestEngine m_engine{FRAME_TIME};
    testsupport::BackendPeer m_peer;
};

TEST_F(WebImageOverLoopback, APictureIsDownloadedOnceAndThenReadFromTheDiskCache) {
    const std::string url = Url("images/32x16.png");
    Outcome first;
    Ask(url, first);
    ASSERT_TRUE(StepUntil([&] { return first.Answered(); }));
    ASSERT_TRUE(first.success) << first.failure.value_or("");
    EXPECT_EQ(first.success->texture->GetWidth(), 32);
    EXPECT_EQ(first.success->texture->GetHeight(), 16);
    // Two more frames before the file is looked for, so the test does not demand that it exists at
    // the moment of the success callback.
    m_engine.Step(2);

    const std::string file = WebImage::GetCacheFilePath(WebImage::GetHashCodeInt64(url));
    const auto stored = platform::Files::ReadAllBytes(file);
    ASSERT_TRUE(stored.has_value());
    // Compares encoded bytes, so a cache that decoded the picture and encoded it again would fail
    // even if it looked the same.
    EXPECT_EQ(*stored, first.success->texture->GetEncodedBytes()) << "the bytes as received";

    first = {};  // nobody holds the picture any more
    Outcome second;
    Ask(url, second);
    // No frames run between the request and this check: a picture on disk has to be delivered
    // inside the Request call itself.
    ASSERT_TRUE(second.success);
    // The flag stays false for a picture read from disk, so it cannot tell a disk hit from a
    // download. The peer's request count below does that.
    EXPECT_FALSE(second.success->isCached);
    EXPECT_EQ(second.success->texture->GetWidth(), 32);
    EXPECT_EQ(m_peer.RequestCount("images"), 1);
}

TEST_F(WebImageOverLoopback, ASlowDownloadReportsPartialProgressBeforeItIsDone) {
    Outcome outcome;
    Ask(Url("images/slow/600/512x512.png"), outcome);
    ASSERT_TRUE(StepUntil([&] { return outcome.Answered(); }));
    ASSERT_TRUE(outcome.success) << outcome.failure.value_or("");
    EXPECT_EQ(outcome.success->texture->GetWidth(), 512);

    bool partial = false;
    float last = 0.0f;
    for (const ProgressResponse& step : outcome.progress) {
        // Equal values in a row pass and only a drop fails. Since last starts at 0, a negative
        // first report would fail too.
        EXPECT_GE(step.progress, last) << "progress never goes back";
        last = step.progress;
        // One unfinished report strictly between 0 and 1 is enough. A jump straight from 0 to 1
        // would leave this false.
        partial = partial || (!step.isDone && step.progress > 0.0f && step.progress < 1.0f);
    }
    EXPECT_TRUE(partial);
    EXPECT_TRUE(outcome.progress.back().isDone);
}

TEST_F(WebImageOverLoopback, ADownloadSlowerThanItsTimeOutFailsWithTimeout) {
    Outcome outcome;
    const std::string url = Url("images/slow/3000/8x8.png");
    Ask(url, outcome, 0.5f);
    ASSERT_TRUE(StepUntil([&] { return outcome.Answered(); }));
    // Compares the whole optional, so a missing failure shows up as a mismatch and is never
    // dereferenced.
    EXPECT_EQ(outcome.failure, std::optional<std::string>(WebImage::TIMEOUT_ERROR));
    EXPECT_FALSE(outcome.success);
    EXPECT_FALSE(platform::Files::Exists(WebImage::GetCacheFilePath(WebImage::GetHashCodeInt64(url))));
}

TEST_F(WebImageOverLoopback, FailingAnswersReachTheFailureCallbackAndCacheNothing) {
    struct FailureCase {
        const char* path;
        std::optional<std::string> error;  // none: any transport text
    };
    const FailureCase cases[] = {
        {"images/fail/503/offer.png", std::nullopt},
        {"images/fail/404/offer.png", std::nullopt},
        {"images/garbage/offer.png", WebImage::NOT_A_PICTURE_ERROR},
        {"images/0x5.png", std::nullopt},
    };
    // Each path gives its own url, and so its own cache key, which keeps the cases from seeing
    // each other's files.
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.path);
        Outcome outcome;
        const std::string url = Url(c.path);
        Ask(url, outcome);
        ASSERT_TRUE(StepUntil([&] { return outcome.Answered(); }));
        // An ASSERT leaves the whole test, so a case that fails here keeps the later ones from
        // running.
        ASSERT_TRUE(outcome.failure);
        EXPECT_FALSE(outcome.failure->empty());
        if (c.error) {
            EXPECT_EQ(*outcome.failure, *c.error);
        }
        // Gives a late write two frames to appear, otherwise the check for no file could pass
        // merely by looking too early.
        m_engine.Step(2);
        EXPECT_FALSE(platform::Files::Exists(WebImage::GetCacheFilePath(WebImage::GetHashCodeInt64(url))));
    }
}

}  // namespace
