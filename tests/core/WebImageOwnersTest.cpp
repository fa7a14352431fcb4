// Requests grouped and cancelled by owner key, also through the base component.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/utils/behaviours/BaseBehaviour.h"
#include "platform/objects/Cloneable.h"
#include "platform/storage/Files.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "tests/core/WebImageFixture.h"

namespace {

using namespace webimages;
using TBCore::Utils::BaseBehaviour;

// The outcome lives inside the component and its callbacks point to it, so they must not run once
// the component is gone. The owner key handed to ImageRequest is what its requests are cancelled
// by.
struct PictureView : platform::Cloneable<PictureView, BaseBehaviour> {
    Outcome outcome;
    void Show(const std::string& url, const std::string& owner) {
        ImageRequest(url, outcome.OnSuccess(), outcome.OnFailure(), outcome.OnProgress(), owner, WebImage::NO_TIMEOUT);
    }
};

const std::string URL = "https://img.test/shared.png";

// Requests for one address are not merged, so two owners cause two downloads. The cache path is
// derived from the address alone, which is why both end up in a single file.
TEST_F(WebImageWorld, TwoOwnersOfOneAddressBothDownloadAndBothAreAnsweredWithOneDiskFile) {
    AnswerWithPictures(9);
    Outcome first;
    Outcome second;
    Ask(URL, first, "first");
    Ask(URL, second, "second");
    ASSERT_TRUE(m_engine.StepUntil([&] { return first.Answered() && second.Answered(); }));
    m_engine.Step(2);

    EXPECT_EQ(m_fake->GetSentCount(), 2u);
    EXPECT_EQ(first.Width(), 9);
    EXPECT_EQ(second.Width(), 9);
    EXPECT_TRUE(platform::Files::Exists(CacheFile(URL)));
    EXPECT_EQ(CacheFiles().size(), 1u);
}

TEST_F(WebImageWorld, OneOwnerAskingTwiceForOneAddressIsAnsweredTwice) {
    // Different delays make the answers arrive in different frames. The first one to finish must
    // not remove the second, although both stand under the same owner key.
    m_fake->QueueReply(Reply::Answer(200, Png(4, 1)).After(0.1f));
    m_fake->QueueReply(Reply::Answer(200, Png(4, 1)).After(0.3f));
    Outcome first;
    Outcome second;
    Ask(URL, first, "owner");
    Ask(URL, second, "owner");
    ASSERT_TRUE(m_engine.StepUntil([&] { return first.Answered() && second.Answered(); }));
    // One success in each outcome shows that every request answers its own callbacks, once.
    EXPECT_EQ(first.successes.size(), 1u);
    EXPECT_EQ(second.successes.size(), 1u);
    m_engine.Step(2);
    EXPECT_FALSE(WebImage::HasOngoingRequests("owner"));
}

// The replies are queued in the order of the requests: width 1 after 0.5 s for the cancelled one,
// width 2 after 0.1 s for the new one. Asking again under the same key must not bring the old
// request back to life.
TEST_F(WebImageWorld, ACancelledRequestStaysUnansweredWhenItsOwnerAsksAgain) {
    m_fake->QueueReply(Reply::Answer(200, Png(1, 1)).After(0.5f));
    m_fake->QueueReply(Reply::Answer(200, Png(2, 1)).After(0.1f));
    Outcome cancelled;
    Ask(URL, cancelled, "owner");
    WebImage::CancelRequest("owner");
    // The owner is free at once, before any frame has run.
    EXPECT_FALSE(WebImage::HasOngoingRequests("owner"));
    Outcome again;
    Ask(URL, again, "owner");

    // One second is longer than both delays, so a late answer to the cancelled request would have
    // shown by now.
    m_engine.StepSeconds(1.0f);
    EXPECT_TRUE(cancelled.calls.empty()) << "no progress either";
    EXPECT_EQ(again.successes.size(), 1u);
    EXPECT_EQ(again.Width(), 2);
    WebImage::CancelRequest("nobody");  // an unknown owner: nothing to do
}

// Covers two ways to fail: a connection lost after 0.2 s, and a reply that never comes, with a
// time-out of 0.3 s. Both moments lie within the second stepped below.
TEST_F(WebImageWorld, ACancelledOwnerHearsNeitherFailuresNorTimeOuts) {
    m_fake->QueueReply(Reply::LostConnection().After(0.2f));
    m_fake->QueueReply(Reply::Hang());
    Outcome failing;
    Outcome timingOut;
    Ask(URL, failing, "owner");
    Ask("https://img.test/late.png", timingOut, "owner", 0.3f);
    WebImage::CancelRequest("owner");
    m_engine.StepSeconds(1.0f);
    EXPECT_TRUE(failing.calls.empty());
    EXPECT_TRUE(timingOut.calls.empty());
}

// A missing key and an empty one are treated alike: the request is dropped without a download, a
// file or even a failure callback.
TEST_F(WebImageWorld, ARequestWithoutOwnerKeyFetchesNothingAndNeverAnswers) {
    AnswerWithPictures(3);
    Outcome outcome;
    Ask(URL, outcome, std::nullopt);
    Ask(URL, outcome, "");
    m_engine.StepSeconds(0.5f);
    EXPECT_EQ(m_fake->GetSentCount(), 0u);
    EXPECT_TRUE(outcome.calls.empty());
    EXPECT_TRUE(CacheFiles().empty());
}

TEST_F(WebImageWorld, AComponentDestroyedDuringTheDownloadGetsNothingWhileThePictureIsStillCached) {
    // Two replies are needed because each of the two owners downloads for itself.
    m_fake->QueueReply(Reply::Answer(200, Png(6, 1)).After(0.3f));
    m_fake->QueueReply(Reply::Answer(200, Png(6, 1)).After(0.3f));
    auto& gone = platform::GameObject::Create("gone").AddComponent<PictureView>();
    auto& stays = platform::GameObject::Create("stays").AddComponent<PictureView>();
    gone.Show(URL, "1");
    stays.Show(URL, "2");
    // Its callbacks write into the component: were they run, the sanitiser
    // would catch the write into freed memory.
    platform::Destroy(gone.GetGameObject());
    // Destroy takes effect with the frame, so the owner's requests are checked only after a step.
    m_engine.Step();
    EXPECT_FALSE(WebImage::HasOngoingRequests("1"));

    ASSERT_TRUE(m_engine.StepUntil([&] { return stays.outcome.Answered(); }));
    m_engine.Step(2);
    EXPECT_TRUE(platform::Files::Exists(CacheFile(URL)));
    Outcome later;
    // Answered within Ask, with no frame in between. The picture is still in memory because the
    // outcome of the remaining component holds on to it.
    Ask(URL, later, "3");
    ASSERT_EQ(later.successes.size(), 1u);
    EXPECT_TRUE(later.successes[0].isCached) << "held by the component that stayed";
}

// Both requests are recorded under "7", so CancelRequests cancels that key twice. The first call
// already ends both requests and the second finds nothing left, as with an unknown owner.
TEST_F(WebImageWorld, AKeyRecordedTwiceByAComponentIsCancelledTwiceHarmlessly) {
    m_fake->QueueReply(Reply::Answer(200, Png(1, 1)).After(0.2f));
    m_fake->QueueReply(Reply::Answer(200, Png(1, 1)).After(0.2f));
    auto& view = platform::GameObject::Create("view").AddComponent<PictureView>();
    view.Show(URL, "7");
    view.Show("https://img.test/other.png", "7");
    view.CancelRequests();
    EXPECT_FALSE(WebImage::HasOngoingRequests("7"));
    // Runs past the 0.2 s of both replies, so neither can still be on its way when the outcome is
    // checked.
    m_engine.StepSeconds(0.5f);
    EXPECT_FALSE(view.outcome.Answered());
}

}  // namespace
