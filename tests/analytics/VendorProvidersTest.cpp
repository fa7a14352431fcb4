#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/Analytics.h"
#include "analytics/AnalyticsHandler.h"
#include "analytics/AnalyticsSdkConfig.h"
#include "analytics/TenjinProvider.h"
#include "content/configs/AnalyticsSdkConfigContent.h"
#include "platform/device/FrameRate.h"
#include "platform/frame/Engine.h"
#include "platform/objects/GameObject.h"
#include "tests/analytics/NamedEventWorld.h"
#include "tests/support/LogCapture.h"

namespace {

using analyticstest::NamedEventWorld;
using analyticstest::SamplingList;
using TBAnalytics::Analytics::AnalyticsHandler;
using TBAnalytics::Analytics::TenjinProvider;
using TBCore::Utils::Decimal;
using Phase = AnalyticsHandler::ProgressPhase;
using State = AnalyticsHandler::ProgressState;

// Turns a case's description into a test name by dropping whatever is not a letter or digit, since
// GoogleTest rejects spaces there: "fail with a zero score" becomes "failwithazeroscore". Two
// descriptions in one table that differ only in spacing or punctuation would collide, and
// GoogleTest refuses duplicate names.
std::string Name(const char* text) {
    std::string name;
    for (const char* p = text; *p != '\0'; ++p) {
        // The cast matters because isalnum is undefined for a negative char.
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    }
    return name;
}

struct ProgressionCase {
    const char* name;
    int level;
    int stage;
    Phase phase;
    State state;
    int score;
    std::string expect;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on failure instead
// of the struct's raw bytes.
void PrintTo(const ProgressionCase& c, std::ostream* out) { *out << c.name; }

// A score of -1 leaves the score out of the event, while 0 is a real score and is sent as
// "score=0". The last case casts 9, which the hub is expected to report as Start.
const ProgressionCase kProgressionCases[] = {
    {"complete without a score", 3, 1, Phase::LEVEL_PROGRESS, State::COMPLETE, -1,
     "progression Complete Level_3 Stage_1 Level_Progress"},
    {"complete with a score", 3, 1, Phase::LEVEL_PROGRESS, State::COMPLETE, 250,
     "progression Complete Level_3 Stage_1 Level_Progress score=250"},
    {"start of a boss fight", 0, 0, Phase::FIGHT_WITH_BOSS, State::START, -1,
     "progression Start Level_0 Stage_0 Fight_With_Boss"},
    {"fail with a zero score", 12, 2, Phase::LEVEL_PROGRESS, State::FAIL, 0,
     "progression Fail Level_12 Stage_2 Level_Progress score=0"},
    {"an unknown state starts", 4, 0, Phase::LEVEL_PROGRESS, static_cast<State>(9), -1,
     "progression Start Level_4 Stage_0 Level_Progress"},
};

class ProgressionMapping : public ::testing::TestWithParam<ProgressionCase> {};

TEST_P(ProgressionMapping, MapsTheReportOntoTheServicesProgressionEvent) {
    const ProgressionCase& c = GetParam();
    NamedEventWorld world;
    world.m_hub.Initialize(std::nullopt);

    world.m_hub.SendProgressionEvent(c.level, c.stage, c.phase, c.state, c.score);

    EXPECT_EQ(world.m_vendors.progressionAnalytics->Calls(), (std::vector<std::string>{"initialize", c.expect}));
}

INSTANTIATE_TEST_SUITE_P(VendorProviders, ProgressionMapping, ::testing::ValuesIn(kProgressionCases),
                         [](const auto& info) { return Name(info.param.name); });

// An event sent before the completion is dropped rather than queued: "too_early" never shows up,
// not even after the step. Parameters keep their order, true is written as text, and the space in
// "track one" becomes an underscore.
TEST(VendorProviders, NamedEventsGoToTheSocialNetworkOnlyAndOnlyOnceItHasInitialised) {
    NamedEventWorld world;
    world.m_hub.Initialize(std::nullopt);
    auto& social = *world.m_vendors.socialNetwork;

    world.m_hub.SendEvent("too_early", "level", 1);
    world.m_engine.Step();  // the SDK's completion arrives through the main-thread dispatcher
    ASSERT_TRUE(social.IsInitialized());
    world.m_hub.SendEvent("level_end", std::vector<AnalyticsHandler::Param>{
                                           {"level", 3}, {"won", true}, {"where", "track one"}, {"coins", int64_t{40}}});
    world.m_hub.SendEvent("boot");

    EXPECT_EQ(social.Calls(), (std::vector<std::string>{"init", "activate",
                                                         "event level_end level=3 won=true where=track_one coins=40",
                                                         "event boot"}));
    // The other two services hold nothing but their start-up call, which shows that named events
    // did not reach them.
    EXPECT_EQ(world.m_vendors.progressionAnalytics->Calls(), std::vector<std::string>{"initialize"});
    ASSERT_EQ(world.m_vendors.attribution.size(), 1u);
    EXPECT_EQ(world.m_vendors.attribution[0]->Calls(), std::vector<std::string>{"connect"});
}

// Both events are sent after the step, so the deny list alone can explain why "boot" is absent
// while "level_end" passes.
TEST(VendorProviders, TheSocialNetworksDenyListKeepsItsEventsBack) {
    NamedEventWorld world;
    world.SetSampling(std::vector<SamplingList>{{false, {"Facebook"}, {"boot"}}});
    world.m_hub.Initialize(std::nullopt);
    world.m_engine.Step();

    world.m_hub.SendEvent("boot");
    world.m_hub.SendEvent("level_end");

    EXPECT_EQ(world.m_vendors.socialNetwork->Calls(),
              (std::vector<std::string>{"init", "activate", "event level_end"}));
}

TEST(VendorProviders, TheAttributionSdkIsTheInstanceOfTheConfiguredKeyConnectedOnce) {
    Content::AnalyticsSdkConfigContent::Register();
    NamedEventWorld world;
    world.m_hub.Initialize(std::nullopt);

    ASSERT_EQ(world.m_vendors.attribution.size(), 1u);
    const std::string key = TBAnalytics::Analytics::AnalyticsSdkConfig::GetAttributionApiKey();
    // Comparing the two keys would also succeed if both were empty, so the length is checked
    // first.
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(world.m_vendors.attribution[0]->ApiKey(), key);
    world.m_engine.Step();
    EXPECT_TRUE(world.m_vendors.attribution[0]->IsConnected());
}

// A purchase report and what the attribution service receives, or the
// line the hub logs instead.
struct PurchaseCase {
    const char* name;
    std::string receipt;
    std::string expectCall;  // empty: nothing reported
    std::string expectLog;   // empty: nothing logged
};

void PrintTo(const PurchaseCase& c, std::ostream* out) { *out << c.name; }

// Must stay above the table below, which concatenates it while being initialised; namespace-scope
// objects in one source file are initialised in order of definition.
const std::string kFailed = "SendProductPurchased for product gems_100 contained errors. ";

// The receipt is JSON whose Payload is itself JSON held as text, hence the doubled escaping. There
// are three outcomes: a readable payload sends its json and any signature; a receipt that is not a
// JSON object falls back to the transaction id T-7; an object with an unusable payload sends
// nothing and logs the reason.
const PurchaseCase kPurchaseCases[] = {
    {"store receipt", R"({"Store":"GooglePlay","Payload":"{\"json\":\"J1\",\"signature\":\"S1\"}"})",
     "transaction gems_100 EUR x1 0.99 receipt=J1 signature=S1", ""},
    {"store receipt without a signature", R"({"Payload":"{\"json\":\"J1\"}"})",
     "transaction gems_100 EUR x1 0.99 receipt=J1", ""},
    {"text that is no JSON", "not a receipt", "transaction gems_100 EUR x1 0.99 id=T-7", ""},
    {"an empty receipt", "", "transaction gems_100 EUR x1 0.99 id=T-7", ""},
    {"JSON that is no object", "[1,2]", "transaction gems_100 EUR x1 0.99 id=T-7", ""},
    {"a payload that is no text", R"({"Payload":5})", "", kFailed + "receipt Payload is not text"},
    {"no payload", R"({"Store":"GooglePlay"})", "", kFailed + "receipt Payload is not text"},
    {"a payload that is no object", R"({"Payload":"[]"})", "", kFailed + "receipt Payload is not a JSON object"},
    {"receipt data that is no text", R"({"Payload":"{\"json\":{},\"signature\":\"S\"}"})", "",
     kFailed + "receipt member json is not text"},
};

class Purchase : public ::testing::TestWithParam<PurchaseCase> {};

TEST_P(Purchase, ReachesTheAttributionServiceAsOneTransactionAtTheExactPrice) {
    const PurchaseCase& c = GetParam();
    NamedEventWorld world;
    world.m_hub.Initialize(std::nullopt);
    // Created after Initialize so that start-up lines stay out of the check that nothing was
    // logged.
    testsupport::LogCapture log;

    world.m_hub.SendProductPurchased(*Decimal::Parse("0.99"), "EUR", "gems_100", "T-7", c.receipt);

    ASSERT_EQ(world.m_vendors.attribution.size(), 1u);
    const auto& sdk = *world.m_vendors.attribution[0];
    std::vector<std::string> expected{"connect"};
    if (!c.expectCall.empty()) expected.push_back(c.expectCall);
    EXPECT_EQ(sdk.Calls(), expected);
    // Cases that report nothing have no transaction to index.
    if (!sdk.Transactions().empty()) {
        // Compared without tolerance: the decimal "0.99" has to arrive as the very double the
        // literal 0.99 gives.
        EXPECT_EQ(sdk.Transactions()[0].unitPrice, 0.99);
    }
    if (c.expectLog.empty()) {
        EXPECT_TRUE(log.Lines().empty());
    } else {
        EXPECT_TRUE(log.Contains(c.expectLog)) << c.expectLog;
    }
}

INSTANTIATE_TEST_SUITE_P(VendorProviders, Purchase, ::testing::ValuesIn(kPurchaseCases),
                         [](const auto& info) { return Name(info.param.name); });

TEST(VendorProviders, TheSceneComponentSetsTheFrameRateAndStartsTheSdks) {
    Content::AnalyticsSdkConfigContent::Register();
    NamedEventWorld world;
    auto& social = *world.m_vendors.socialNetwork;
    // Pins the starting value, so the 60 expected below can only come from adding the component.
    ASSERT_EQ(platform::FrameRate::GetTargetFrameRate(), platform::FrameRate::PLATFORM_DEFAULT);

    platform::GameObject::Create("Analytics").AddComponent<TBGameplay::Analytics>();
    EXPECT_EQ(platform::FrameRate::GetTargetFrameRate(), 60);
    ASSERT_EQ(social.InitSettings().size(), 1u);
    EXPECT_EQ(social.InitSettings()[0].locale, "en_US");
    EXPECT_EQ(social.InitSettings()[0].authResponse, std::nullopt);
    EXPECT_EQ(social.InitSettings()[0].appId,
              TBAnalytics::Analytics::AnalyticsSdkConfig::GetSocialNetworkSettings().appId);

    world.m_engine.Step();
    EXPECT_EQ(world.m_vendors.progressionAnalytics->Calls(), std::vector<std::string>{"initialize"});
    platform::Engine::Pause(true);
    platform::Engine::Pause(false);
    EXPECT_EQ(social.Calls(), (std::vector<std::string>{"init", "activate", "activate"}))
        << "activated once initialised, and again on resume only";
}

TEST(VendorProviders, ResumeBeforeTheSocialNetworkHasInitialisedActivatesNothing) {
    NamedEventWorld world;
    auto& social = *world.m_vendors.socialNetwork;
    // Has to precede AddComponent, which starts the SDK's initialisation.
    social.SetInitCompletes(false);

    platform::GameObject::Create("Analytics").AddComponent<TBGameplay::Analytics>();
    world.m_engine.Step();
    platform::Engine::Pause(true);
    platform::Engine::Pause(false);

    // The same step, pause and resume as in the test before, yet no "activate" follows: a resume
    // counts only once initialisation has completed.
    EXPECT_EQ(social.Calls(), std::vector<std::string>{"init"});
}

}  // namespace
