// Keys, the memory cache, the disk cache and downloads.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/frame/Clock.h"
#include "platform/storage/Files.h"
#include "platform/frame/Time.h"
#include "settings/gamesettings/FrameworkSettingsGroups.h"
#include "tests/core/SettingsDocumentSource.h"
#include "tests/core/WebImageFixture.h"

namespace {

using namespace webimages;
using platform::FakeWebTransport;

// Checks how WebImage turns an address into a picture. The address is hashed to a 64-bit key that
// names its cache file; a picture somebody still holds is answered from memory, otherwise from a
// disk copy that is young enough, and failing that by a download. Tests queue replies on the fake
// transport, call Ask with an Outcome that records the callbacks, and step the engine until it is
// answered. Pictures differ in width, so the width tells which source answered. Replies must be
// queued before the Ask that uses them, and the disk copy needs a few further steps after the
// answer.
TEST(WebImageKey, HashesEachHalfOfTheUtf16TextAndKeepsBothHalves) {
    EXPECT_EQ(WebImage::GetHashCode32(u"a"), 372029373);
    EXPECT_EQ(WebImage::GetHashCode32(u"bc"), -472453403);
    EXPECT_EQ(WebImage::GetHashCode32(u""), 371857150);
    // The length is given explicitly because a view made from the bare literal would already end
    // at the zero and prove nothing.
    EXPECT_EQ(WebImage::GetHashCode32(std::u16string_view(u"ab\0cd", 5)), WebImage::GetHashCode32(u"ab"))
        << "the walk stops at a zero unit";

    struct KeyCase {
        const char* name;
        std::string input;
        uint64_t key;
    };
    // The first half goes into the high 32 bits and the second, taken as unsigned, into the low
    // 32. "abc" splits into "a" and "bc": 372029373 * 2^32 + (2^32 - 472453403) =
    // 1597853994008899301. With an odd count the extra unit falls in the second half. The empty
    // text has two empty halves, so 371857150 appears in both places.
    const KeyCase cases[] = {
        // The second half hashes negative; its sign no longer covers the first half.
        {"abc", "abc", 1597853994008899301ull},
        {"a character of two UTF-16 units is split between the halves", "\xF0\x9F\x98\x80" "a",
         1597774637060951545ull},
        {"empty", "", 1597114298405623550ull},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WebImage::GetHashCodeInt64(c.input), c.key);
    }
}

// Two addresses whose second halves are equal and hash negative.
const std::string ONE = "https://one.test/img/00000.pngxxxx";
const std::string TWO = "https://two.test/img/00000.pngxxxx";

// If the negative second half were widened with its sign, its high bits would all be ones and
// would wipe out the first half, giving both addresses one key. The second Ask would then get the
// first picture, 10 wide, without a request.
TEST_F(WebImageWorld, AddressesSharingANegativeSecondHalfKeepTheirOwnCacheEntries) {
    // Guards the premise: each address has 34 units, so the split falls after 17, just past the
    // host's slash, and this text is the whole second half. Were its hash positive, the test would
    // pass without covering the sign.
    ASSERT_LT(WebImage::GetHashCode32(u"img/00000.pngxxxx"), 0);
    EXPECT_NE(WebImage::GetHashCodeInt64(ONE), WebImage::GetHashCodeInt64(TWO));
    EXPECT_NE(CacheFile(ONE), CacheFile(TWO));

    m_fake->QueueReply(Reply::Answer(200, Png(10, 1)));
    m_fake->QueueReply(Reply::Answer(200, Png(20, 1)));
    Outcome one;
    Outcome two;
    Ask(ONE, one);
    ASSERT_TRUE(m_engine.StepUntil([&] { return one.Answered(); }));
    Ask(TWO, two);  // while the first picture is still held
    ASSERT_TRUE(m_engine.StepUntil([&] { return two.Answered(); }));

    EXPECT_EQ(m_fake->GetSentCount(), 2u);
    EXPECT_EQ(one.Width(), 10);
    EXPECT_EQ(two.Width(), 20);
    EXPECT_FALSE(two.successes[0].isCached);
}

// Follows one address through all three sources. isCached is true only for the answer from memory;
// the one from disk reports false, just like the download, so the request count is what tells
// those two apart.
TEST_F(WebImageWorld, AHeldPictureIsAnsweredFromMemoryAtOnceAndAReleasedOneFromDisk) {
    const std::string url = "https://img.test/offer.png";
    AnswerWithPictures(64);
    Outcome first;
    Ask(url, first);
    ASSERT_TRUE(m_engine.StepUntil([&] { return first.Answered(); }));
    ASSERT_EQ(first.successes.size(), 1u);
    EXPECT_FALSE(first.successes[0].isCached);
    m_engine.Step(2);  // the disk copy is written

    Outcome second;
    Ask(url, second);
    EXPECT_EQ(second.calls, (std::vector<std::string>{"progress", "success"})) << "answered inside the call";
    EXPECT_FLOAT_EQ(second.progress[0].progress, 1.0f);
    EXPECT_TRUE(second.progress[0].isDone);
    EXPECT_TRUE(second.successes[0].isCached);
    EXPECT_EQ(second.successes[0].texture, first.successes[0].texture);
    EXPECT_FALSE(WebImage::HasOngoingRequests("owner"));

    // Both records have to be emptied, since either one alone would keep the texture alive and the
    // third Ask would be answered from memory again.
    first = {};
    second = {};  // nobody holds the picture any more
    Outcome third;
    Ask(url, third);
    ASSERT_EQ(third.calls, std::vector<std::string>{"success"}) << "read from disk, without progress";
    EXPECT_FALSE(third.successes[0].isCached);
    EXPECT_EQ(third.Width(), 64);
    EXPECT_EQ(m_fake->GetSentCount(), 1u);
}

// Holding a reference is not enough for a memory answer: the texture must also be undestroyed. The
// first Outcome still refers to the destroyed texture, so the new one has to be a different
// object.
TEST_F(WebImageWorld, ADestroyedPictureStillHeldIsNotAnsweredFromMemory) {
    const std::string url = "https://img.test/destroyed.png";
    AnswerWithPictures(8);
    Outcome first;
    Ask(url, first);
    ASSERT_TRUE(m_engine.StepUntil([&] { return first.Answered(); }));
    m_engine.Step(2);
    first.successes[0].texture->Destroy();

    // No step follows this Ask, so the replacement must arrive inside the call, as an answer from
    // disk does.
    Outcome second;
    Ask(url, second);
    ASSERT_EQ(second.successes.size(), 1u);
    EXPECT_FALSE(second.successes[0].isCached);
    EXPECT_NE(second.successes[0].texture, first.successes[0].texture);
    EXPECT_FALSE(second.successes[0].texture->IsDestroyed());
}

// One row of the disk age tables. The timeout is in milliseconds while the age is in seconds;
// fromDisk false means a new download is expected.
struct AgeCase {
    const char* name;
    double ageSeconds;
    std::optional<int64_t> imageCacheTimeout;  // none: the document has no group
    bool fromDisk;
};

// Each case writes a fresh cache file, lets it age, then asks for it.
class WebImageDiskAge : public WebImageWorld {
protected:
    // The disk copy is 3 wide and the server's picture 5 wide, so the width confirms what the
    // request count says. Each case gets an address of its own through the index; a shared one
    // could be answered with the picture or file of the case before. The array is taken by
    // reference so that its length is deduced.
    template <size_t N>
    void ExpectAges(const AgeCase (&cases)[N], settingsdoc::SettingsDocumentSource* settings = nullptr) {
        AnswerWithPictures(5);
        int index = 0;
        for (const AgeCase& c : cases) {
            SCOPED_TRACE(c.name);
            if (settings != nullptr) UseTimeout(settings->Document(), c.imageCacheTimeout);
            const std::string url = "https://img.test/aged/" + std::to_string(index++) + ".png";
            WriteCacheFile(url, Png(3, 3));
            platform::Clock::AdvanceFake(static_cast<int64_t>(c.ageSeconds * 1000.0));
            const size_t sentBefore = m_fake->GetSentCount();
            Outcome outcome;
            Ask(url, outcome);
            // Compared before any step, because the choice between disk and download is made
            // inside Ask.
            EXPECT_EQ(m_fake->GetSentCount() == sentBefore, c.fromDisk);
            ASSERT_TRUE(m_engine.StepUntil([&] { return outcome.Answered(); }));
            EXPECT_EQ(outcome.Width(), c.fromDisk ? 3 : 5);
        }
    }

private:
    // Drops the group left by the previous case first, so that a case without a timeout sees a
    // document with no group at all rather than the last limit.
    static void UseTimeout(TBGameSettings::GameSettings::GameSettings& document, std::optional<int64_t> timeout) {
        document.webImageSettings = nullptr;
        if (!timeout) return;
        document.webImageSettings = std::make_shared<TBGameSettings::GameSettings::WebImageSettings>();
        document.webImageSettings->imageCacheTimeout = *timeout;
    }
};

// The limit itself is already too old: a copy aged 4319 s is used, one aged exactly 4320 s is
// downloaded again.
TEST_F(WebImageDiskAge, WithoutSettingsADiskCopyIsUsedUpTo4320Seconds) {
    const AgeCase cases[] = {
        {"just written", 0.0, std::nullopt, true},
        {"4319 s old", 4319.0, std::nullopt, true},
        {"4320 s old", 4320.0, std::nullopt, false},
    };
    ExpectAges(cases);
}

// The effective limit is the larger of 4320 s and the setting cut to whole seconds. 3600000 ms
// gives 3600, so 4320 stands and a copy of 4000 s is used. 6000999 ms gives 6000, so a copy of
// 6000.5 s is refused, though it would pass if the fraction counted. Zero and negative settings
// fall back to 4320 in the same way.
TEST_F(WebImageDiskAge, TheSettingsCanOnlyLengthenTheDiskCacheLifetime) {
    settingsdoc::SettingsDocumentSource settings;
    const AgeCase cases[] = {
        {"no group, 4400 s old", 4400.0, std::nullopt, false},
        {"shorter limit than the least: 4000 s old under 3600 s", 4000.0, 3'600'000, true},
        {"4319 s old under 0 ms", 4319.0, 0, true},
        {"5999 s old under 6000 s", 5999.0, 6'000'000, true},
        {"6001 s old under 6000 s", 6001.0, 6'000'000, false},
        {"milliseconds are cut to whole seconds: 6000.5 s old under 6000999 ms", 6000.5, 6'000'999, false},
        {"a negative limit counts as the least", 4000.0, -9'000'000, true},
    };
    ExpectAges(cases, &settings);
}

// The request leaves inside Ask, without extra headers, and the owner counts as busy until the
// work is over. Progress comes while the reply is pending, and only the last report is marked
// done, just ahead of the success.
TEST_F(WebImageWorld, ADownloadReportsProgressEachFrameThenSucceedsAndIsCachedOnDisk) {
    const std::string url = "https://img.test/progress.png";
    m_fake->QueueReply(Reply::Answer(200, Png(12, 7)).After(0.2f));
    Outcome outcome;
    Ask(url, outcome);
    ASSERT_EQ(m_fake->GetSentCount(), 1u);
    EXPECT_EQ(m_fake->GetSentRequests()[0].url, url);
    EXPECT_TRUE(m_fake->GetSentRequests()[0].headers.empty());
    EXPECT_TRUE(WebImage::HasOngoingRequests("owner"));

    ASSERT_TRUE(m_engine.StepUntil([&] { return outcome.Answered(); }));
    ASSERT_GE(outcome.progress.size(), 10u) << "about 0.2 s of frames";
    for (size_t i = 0; i + 1 < outcome.progress.size(); ++i) EXPECT_FALSE(outcome.progress[i].isDone);
    EXPECT_TRUE(outcome.progress.back().isDone);
    EXPECT_FLOAT_EQ(outcome.progress.back().progress, 1.0f);
    EXPECT_EQ(outcome.calls.back(), "success");
    EXPECT_EQ(outcome.Width(), 12);
    EXPECT_EQ(outcome.successes[0].texture->GetHeight(), 7);

    // The file is written after the success callback, so the file, the owner's state and the
    // operation counter are checked only after these steps.
    m_engine.Step(2);
    EXPECT_EQ(platform::Files::ReadAllText(CacheFile(url)), Png(12, 7)) << "the bytes as received";
    EXPECT_FALSE(WebImage::HasOngoingRequests("owner"));
    EXPECT_EQ(WebImage::GetIOOperationsCounter(), 0);
}

// The reply is due after 3 s but the request allows 2 s, so the time-out must win. The bounds on
// the clock leave room for float error below and a few frames above.
TEST_F(WebImageWorld, ATimeOutCountsScaledTimeAndFailsWithTimeout) {
    m_fake->QueueReply(Reply::Answer(200, Png(1, 1)).After(3.0f));
    Outcome slow;
    Ask("https://img.test/slow.png", slow, "owner", 2.0f);
    ASSERT_TRUE(m_engine.StepUntil([&] { return slow.Answered(); }, 400));
    EXPECT_EQ(slow.failures, std::vector<std::string>{WebImage::TIMEOUT_ERROR});
    EXPECT_TRUE(slow.successes.empty());
    EXPECT_GT(platform::Time::time(), 1.99f);
    EXPECT_LT(platform::Time::time(), 2.1f);
    EXPECT_FALSE(WebImage::HasOngoingRequests("owner"));
    // Runs to about 4 s, past the moment when the 3 s reply would have come in.
    m_engine.StepSeconds(2.0f);
    EXPECT_TRUE(slow.successes.empty()) << "the late answer is not handed over";

    // With the scale at zero, 5 s of frames add nothing towards the 2 s limit, yet progress is
    // still reported each frame.
    platform::Time::SetTimeScale(0.0f);
    m_fake->QueueReply(Reply::Hang());
    Outcome frozen;
    Ask("https://img.test/frozen.png", frozen, "owner", 2.0f);
    m_engine.StepSeconds(5.0f);
    EXPECT_FALSE(frozen.Answered()) << "no scaled time passes";
    EXPECT_FALSE(frozen.progress.empty());
    // The scale is set through a static call and is not tied to this test's objects, so it is put
    // back here.
    platform::Time::SetTimeScale(1.0f);
}

// The last two cases arrive with status 200 and still fail, because the body has to decode as a
// picture. A failure leaves no file and is not remembered: the same address sends a new request
// straight away and can succeed.
TEST_F(WebImageWorld, FailedDownloadsReportTheirErrorAndCacheNothing) {
    struct FailureCase {
        const char* name;
        Reply reply;
        std::string error;
    };
    const FailureCase cases[] = {
        {"no connection", Reply::LostConnection(), FakeWebTransport::NO_CONNECTION_TEXT},
        {"HTTP error", Reply::Answer(404, "missing"), "HTTP/1.1 404"},
        {"never sent", Reply::NotAttempted(), WebImage::NOT_SENT_ERROR},
        {"not a picture", Reply::Answer(200, "<html>oops</html>"), WebImage::NOT_A_PICTURE_ERROR},
        {"empty body", Reply::Answer(200, ""), WebImage::NOT_A_PICTURE_ERROR},
    };
    int index = 0;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string url = "https://img.test/failing/" + std::to_string(index++) + ".png";
        m_fake->QueueReply(c.reply);
        Outcome outcome;
        Ask(url, outcome);
        ASSERT_TRUE(m_engine.StepUntil([&] { return outcome.Answered(); }));
        EXPECT_EQ(outcome.failures, std::vector<std::string>{c.error});
        EXPECT_TRUE(outcome.successes.empty());
        // Gives a disk write the time it would need, so that the missing file means none was
        // started.
        m_engine.Step(2);
        EXPECT_FALSE(platform::Files::Exists(CacheFile(url)));
        EXPECT_FALSE(WebImage::HasOngoingRequests("owner"));

        const size_t sent = m_fake->GetSentCount();
        m_fake->QueueReply(Reply::Answer(200, Png(2, 2)));
        Outcome retry;
        Ask(url, retry);
        EXPECT_EQ(m_fake->GetSentCount(), sent + 1) << "asked for again";
        ASSERT_TRUE(m_engine.StepUntil([&] { return retry.Answered(); }));
        EXPECT_EQ(retry.Width(), 2);
    }
}

// The file name is "CACHE" followed by the decimal key, so no part of the address, be it slashes,
// parent steps or a zero byte, can reach the path.
TEST_F(WebImageWorld, CacheFilesAreNamedFromTheKeyAloneWhateverTheAddress) {
    const std::string cacheFolder = platform::Files::TemporaryCachePath();
    const std::string hostile[] = {
        "../../../../etc/passwd", "/tmp/evil.png", "https://x.test/a/../../../../b.png", "CACHE/../../x",
        "a\\..\\..\\b", "%2e%2e%2f%2e%2e%2fkeys", std::string("nul\0byte", 8), std::string(5000, '/'),
    };
    AnswerWithPictures(1);
    // Sized up front because Ask fills these records during later steps; growing the vector in the
    // loop would move them.
    std::vector<Outcome> outcomes(std::size(hostile));
    for (size_t i = 0; i < std::size(hostile); ++i) {
        SCOPED_TRACE(i);
        const std::string path = CacheFile(hostile[i]);
        const std::string name = std::filesystem::path(path).filename().string();
        EXPECT_EQ(std::filesystem::path(path).parent_path().string(), cacheFolder);
        ASSERT_TRUE(name.starts_with("CACHE"));
        // Position 5 is just past "CACHE". Only digits may follow, which also rules out a minus
        // sign from a key printed as signed.
        EXPECT_EQ(name.find_first_not_of("0123456789", 5), std::string::npos);
        Ask(hostile[i], outcomes[i]);
    }
    m_engine.Step(5);
    for (const Outcome& outcome : outcomes) EXPECT_EQ(outcome.Width(), 1);
    // Walks the whole test root rather than the cache folder alone, to find a cache file that
    // landed somewhere else.
    for (const auto& file : FilesUnder(m_root.Path())) {
        if (file.filename().string().starts_with("CACHE")) {
            EXPECT_EQ(file.parent_path().string(), cacheFolder);
        }
    }
    // Eight addresses must leave eight files; fewer would mean that two shared a key or one was
    // not stored.
    EXPECT_EQ(CacheFiles().size(), std::size(hostile));
}

// The test for "http" looks anywhere in the address, not just at its start: "pics/httpish.png"
// contains it and is therefore sent without the prefix.
TEST_F(WebImageWorld, APrefixGoesBeforeAddressesWithoutHttpOnly) {
    WebImage::SetPrefixURL("https://cdn.test/");
    Outcome outcome;
    // One Outcome serves all three calls, as only the requests sent inside Ask are examined.
    for (const char* url : {"pics/a.png", "https://other.test/b.png", "pics/httpish.png"}) Ask(url, outcome);
    ASSERT_EQ(m_fake->GetSentCount(), 3u);
    EXPECT_EQ(m_fake->GetSentRequests()[0].url, "https://cdn.test/pics/a.png");
    EXPECT_EQ(m_fake->GetSentRequests()[1].url, "https://other.test/b.png");
    EXPECT_EQ(m_fake->GetSentRequests()[2].url, "pics/httpish.png");
}

}  // namespace
