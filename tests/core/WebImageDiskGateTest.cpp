// At most five disk reads and writes begin per frame, and every way a disk
// operation ends gives its place back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/utils/behaviours/RoutineHelper.h"
#include "platform/frame/Engine.h"
#include "platform/storage/Files.h"
#include "platform/objects/Lifetime.h"
#include "tests/core/WebImageFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace webimages;

std::string Url(int index) { return "https://img.test/gate/" + std::to_string(index) + ".png"; }

// Each picture is as wide as its index plus one, so a width tells which file was read. The first
// five are answered inside Ask, before any frame runs, while the sixth waits without being
// counted.
TEST_F(WebImageWorld, SixPicturesFromDiskInOneFrameAreReadFiveAtOnceThenTheSixthAtTheEndOfTheFrame) {
    for (int i = 0; i < 6; ++i) WriteCacheFile(Url(i), Png(i + 1, 1));
    std::vector<Outcome> outcomes(6);
    for (int i = 0; i < 6; ++i) Ask(Url(i), outcomes[i]);

    for (int i = 0; i < 5; ++i) EXPECT_EQ(outcomes[i].Width(), i + 1) << "read at once";
    EXPECT_FALSE(outcomes[5].Answered());
    EXPECT_EQ(WebImage::GetIOOperationsCounter(), 5);

    // The end of this frame gives back the five places and lets the sixth read begin, which leaves
    // the counter at 1. The end of the next frame brings it to 0.
    m_engine.Step();
    EXPECT_EQ(outcomes[5].Width(), 6);
    EXPECT_EQ(WebImage::GetIOOperationsCounter(), 1) << "the sixth holds its place until its own frame ends";
    m_engine.Step();
    EXPECT_EQ(WebImage::GetIOOperationsCounter(), 0);
    // Nothing was sent, so all six pictures came from disk.
    EXPECT_EQ(m_fake->GetSentCount(), 0u);
}

TEST_F(WebImageWorld, AnOwnerCancelledWhileItsReadWaitsAtTheGateIsNotAnswered) {
    for (int i = 0; i < 6; ++i) WriteCacheFile(Url(i), Png(1, 1));
    std::vector<Outcome> outcomes(6);
    for (int i = 0; i < 5; ++i) Ask(Url(i), outcomes[i], "first five");
    // A key of its own lets the waiting read be cancelled without touching the first five.
    Ask(Url(5), outcomes[5], "sixth");
    WebImage::CancelRequest("sixth");
    m_engine.Step(2);
    // Looks at all calls, not only at answers, so a progress report would fail the test too.
    EXPECT_TRUE(outcomes[5].calls.empty());
    EXPECT_EQ(WebImage::GetIOOperationsCounter(), 0);
}

TEST_F(WebImageWorld, DownloadsFinishingTogetherWriteAtMostFiveFilesBeforeTheEndOfTheFrame) {
    constexpr int kDownloads = 7;
    AnswerWithPictures(2);
    std::vector<Outcome> outcomes(kDownloads);
    for (int i = 0; i < kDownloads; ++i) Ask(Url(i), outcomes[i]);

    std::vector<size_t> filesAfterRoutines;
    std::vector<int> counterAfterRoutines;
    // Samples every frame once its routines have run but before the work at its end. Writes held
    // back by the gate are therefore missing from that frame's sample and appear in the next.
    const int hook = platform::Engine::AddPhaseHook(platform::Phase::AfterRoutines, [&] {
        filesAfterRoutines.push_back(CacheFiles().size());
        counterAfterRoutines.push_back(WebImage::GetIOOperationsCounter());
    });
    ASSERT_TRUE(m_engine.StepUntil([&] {
        return std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.Answered(); });
    }));
    // The answers may come before the last writes, so two more frames let those be sampled and the
    // places be returned.
    m_engine.Step(2);
    platform::Engine::RemovePhaseHook(hook);

    // With seven downloads the samples go from 5 files to 7: five written among the routines, two
    // at the end of that frame. Exactly one sample may show 5.
    EXPECT_EQ(*std::max_element(filesAfterRoutines.begin(), filesAfterRoutines.end()), 7u);
    EXPECT_EQ(std::count(filesAfterRoutines.begin(), filesAfterRoutines.end(), 5u), 1)
        << "the frame that finished them wrote five, the rest waited for its end";
    EXPECT_EQ(*std::max_element(counterAfterRoutines.begin(), counterAfterRoutines.end()), 5);
    EXPECT_EQ(WebImage::GetIOOperationsCounter(), 0);
}

// The read fails within Ask but keeps its place until the frame ends, hence the counter of 1. The
// request then goes on to the network, and its owner hears only of the downloaded picture, not of
// the bad file.
TEST_F(WebImageWorld, AnUnreadableCacheFileGivesItsPlaceBackAndIsDownloadedAgain) {
    testsupport::LogCapture log;
    WriteCacheFile(Url(0), "not a picture at all");
    AnswerWithPictures(11);
    Outcome outcome;
    Ask(Url(0), outcome);
    EXPECT_FALSE(outcome.Answered());
    EXPECT_EQ(WebImage::GetIOOperationsCounter(), 1);

    ASSERT_TRUE(m_engine.StepUntil([&] { return outcome.Answered(); }));
    m_engine.Step(2);
    EXPECT_EQ(outcome.Width(), 11);
    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_EQ(m_fake->GetSentCount(), 1u);
    EXPECT_EQ(platform::Files::ReadAllText(CacheFile(Url(0))), Png(11, 1)) << "the bad copy is replaced";
    EXPECT_EQ(WebImage::GetIOOperationsCounter(), 0);
}

// The answer must not depend on the cache: the picture arrives although its file can't be written,
// and the failure shows only in the log.
TEST_F(WebImageWorld, AFailedCacheWriteGivesItsPlaceBackAndThePictureIsStillShown) {
    testsupport::LogCapture log;
    // A folder where the cache file would go: the write cannot replace it.
    std::filesystem::create_directories(CacheFile(Url(0)));
    AnswerWithPictures(4);
    Outcome outcome;
    Ask(Url(0), outcome);
    ASSERT_TRUE(m_engine.StepUntil([&] { return outcome.Answered(); }));
    m_engine.Step(2);

    EXPECT_EQ(outcome.Width(), 4);
    EXPECT_EQ(WebImage::GetIOOperationsCounter(), 0);
    EXPECT_TRUE(log.Contains("could not write the cache file"));
}

TEST_F(WebImageWorld, ADiskOperationStoppedWithItsCarrierGivesItsPlaceBack) {
    WriteCacheFile(Url(0), Png(1, 1));
    Outcome outcome;
    Ask(Url(0), outcome);
    ASSERT_EQ(WebImage::GetIOOperationsCounter(), 1);

    // No frame is stepped after the read, so its place can't come back at the end of a frame. It
    // has to be released when the routine is stopped along with the object that carries it.
    platform::DestroyImmediate(*TBCore::Utils::RoutineHelper::Instance());
    EXPECT_EQ(WebImage::GetIOOperationsCounter(), 0);
}

}  // namespace
