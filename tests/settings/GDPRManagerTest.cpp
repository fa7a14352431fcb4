// The consent manager: the European Union test, the can-track evaluation
// and where it goes, the pop-up decision, the uploads on settings updates
// and the reconciliation with the back end's consent record.
#include "settings/gdpr/GDPRManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/device/EngineAnalytics.h"
#include "platform/objects/Lifetime.h"
#include "platform/storage/PlayerPrefs.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/cache/ServerCache.h"
#include "server/player/Player.h"
#include "server/player/PlayerHandler.h"
#include "settings/gamesettings/GameSettingsEvents.h"
#include "settings/gdpr/PopUpGDPR.h"
#include "tests/settings/GDPRFixture.h"

namespace {

using gdprtest::ConsentWorld;
using gdprtest::DEVICE;
using gdprtest::VERSION;
using TBGDPR::GDPR::GDPRManager;
using TBGDPR::UI::PopUpGDPR;
using TBGameSettings::GameSettings::GameSettingsEvents;

// Counts the pop-up objects that exist now, not how often one was opened.
int PopUpsShown() { return static_cast<int>(platform::FindObjectsOfType<PopUpGDPR>().size()); }

// A row without a country list leaves the document as the previous row left it. The rows that rely
// on the default list must therefore stand before the first row that sets one.
struct RegionCase {
    const char* name;
    const char* region;
    std::optional<std::vector<std::string>> euCountries;
    bool expectEU;
};

// The device's region is upper-cased before the comparison but the list entries are not: "fr"
// becomes "FR" and matches the default list, while "de" becomes "DE" and misses the entry "de".
const RegionCase kRegionCases[] = {
    {"no region counts as the Union", "", std::nullopt, true},
    {"a lower-case region matches the default list", "fr", std::nullopt, true},
    {"a region outside the default list", "US", std::nullopt, false},
    {"the default list holds GB and CH", "GB", std::nullopt, true},
    {"a fetched list replaces the default", "FR", std::vector<std::string>{"US"}, false},
    {"a fetched list is compared upper-cased region to entry", "US", std::vector<std::string>{"US"}, true},
    {"lower-case entries never match", "de", std::vector<std::string>{"de"}, false},
};

TEST(GDPRManager, EuropeanUnionTestReadsTheRegionAndTheDocument) {
    ConsentWorld world;
    // The rows share one world, but each gets a fresh manager, because the region is read when the
    // manager is initialised.
    for (const RegionCase& c : kRegionCases) {
        platform::Device::SetLocale({"en", c.region});
        if (c.euCountries) {
            world.Document().gdpr->euCountries.emplace(c.euCountries->begin(), c.euCountries->end());
        }
        GDPRManager manager;
        manager.Initialise(world.m_gdprInterface);
        EXPECT_EQ(manager.IsEUCountry(), c.expectEU) << c.name;
        // Outside the Union there is nothing to ask, so the manager reports the question as both
        // asked and answered. Inside it, both stay false, as no answer is stored.
        EXPECT_EQ(manager.HasAnsweredGDPR(), !c.expectEU) << c.name;
        EXPECT_EQ(manager.WasConsentAsked(), !c.expectEU) << c.name;
    }
}

// Follows two evaluations through both events. The delayed event repeats each result rather than
// just the latest, so a listener sees false and then true.
TEST(GDPRManager, CanTrackIsRaisedAtOnceAndAgainTwoSecondsLaterInOrder) {
    ConsentWorld world("DE");
    world.StoreAnswer(VERSION, true, 5);
    // Initialise is called directly, without the step that Start adds, to see the result from
    // before the identifier answers.
    world.m_manager.Initialise(world.m_gdprInterface);
    // The identifier has not answered yet: the system's flag reads false.
    EXPECT_EQ(world.m_canTrackNow, (std::vector<bool>{false}));
    EXPECT_FALSE(platform::EngineAnalytics::GetSwitches().analyticsEnabled);
    EXPECT_TRUE(platform::EngineAnalytics::GetSwitches().limitUserTracking);

    world.m_engine.Step();
    EXPECT_EQ(world.m_canTrackNow, (std::vector<bool>{false, true}));
    EXPECT_TRUE(world.m_canTrackDelayed.empty());
    // The whole set of switches is compared here, not just the two checked before the answer.
    const platform::EngineAnalytics::Switches tracking{true, true, false, true};
    EXPECT_EQ(platform::EngineAnalytics::GetSwitches(), tracking);

    // Stops just short of the two-second delay to show that nothing arrives early. The bounded
    // wait after it then finds the first event without depending on the exact frame.
    world.m_engine.StepSeconds(1.9f);
    EXPECT_TRUE(world.m_canTrackDelayed.empty());
    ASSERT_TRUE(world.m_engine.StepUntil([&world] { return !world.m_canTrackDelayed.empty(); }, 20));
    EXPECT_EQ(world.m_canTrackDelayed, (std::vector<bool>{false}));
    world.m_engine.Step();
    EXPECT_EQ(world.m_canTrackDelayed, (std::vector<bool>{false, true})) << "one frame apart, as evaluated";
}

// An empty stored answer means the player was never asked, which differs from a stored refusal.
struct TrackCase {
    const char* id;
    const char* region;
    bool systemTracking;
    std::optional<bool> storedAnswer;
    bool expectCanTrack;
};

// In the Union, tracking needs both the player's consent and the system's flag, and the rows take
// away one at a time. Outside it neither counts: the first row has the flag off and no answer, and
// still allows tracking.
const TrackCase kTrackCases[] = {
    {"OutsideTheUnionTheSystemFlagIsNotConsulted", "US", false, std::nullopt, true},
    {"InTheUnionWithoutAnAnswer", "DE", true, std::nullopt, false},
    {"InTheUnionConsentedButSystemTrackingOff", "DE", false, true, false},
    {"InTheUnionRefused", "DE", true, false, false},
    {"InTheUnionConsentedAndSystemTrackingOn", "DE", true, true, true},
};

// Gives the test framework a readable name to print for a failing row in place of the raw bytes of
// the struct.
void PrintTo(const TrackCase& c, std::ostream* out) { *out << c.id; }

class CanTrack : public testing::TestWithParam<TrackCase> {};

TEST_P(CanTrack, FollowsRegionSystemFlagAndStoredAnswer) {
    const TrackCase& c = GetParam();
    // Consent handling is switched off, which keeps the pop-up out of these cases and shows that
    // the tracking rule does not depend on that switch.
    ConsentWorld world(c.region, false);
    // Replaces the answer set by the world's constructor, and has to come before Start, which lets
    // the identifier answer.
    platform::AdvertisingId::SetAnswer({"ad-id", c.systemTracking, ""});
    if (c.storedAnswer) world.StoreAnswer(VERSION, *c.storedAnswer, 5);
    world.Start();
    ASSERT_FALSE(world.m_canTrackNow.empty());
    // Only the last result counts: the first was made before the identifier answered, when the
    // flag still read false.
    EXPECT_EQ(world.m_canTrackNow.back(), c.expectCanTrack);
    EXPECT_EQ(platform::EngineAnalytics::GetSwitches().analyticsEnabled, c.expectCanTrack);
    EXPECT_EQ(platform::EngineAnalytics::GetSwitches().limitUserTracking, !c.expectCanTrack);
    world.m_engine.StepSeconds(2.1f);
    EXPECT_EQ(world.m_canTrackDelayed.back(), c.expectCanTrack);
}

// The row's identifier becomes part of the test name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(GDPRManager, CanTrack, testing::ValuesIn(kTrackCases),
                         [](const testing::TestParamInfo<TrackCase>& info) { return info.param.id; });

// Both evaluations must still reach both events when the engine rejects the switches. They are
// true from the start because the system's flag is not consulted outside the Union.
TEST(GDPRManager, FailingEngineSwitchesDoNotStopTheEvaluation) {
    ConsentWorld world("US");
    platform::EngineAnalytics::SetFailing(true);
    world.Start();
    EXPECT_EQ(world.m_canTrackNow, (std::vector<bool>{true, true}));
    world.m_engine.StepSeconds(2.1f);
    EXPECT_EQ(world.m_canTrackDelayed, (std::vector<bool>{true, true}));
}

// The time of the device consent marks when the flag last changed, not when it was last read, so
// reading the same value again must leave it alone.
TEST(GDPRManager, SystemFlagIsStoredAsTheDeviceConsentKeepingItsFirstTime) {
    ConsentWorld world("US");
    world.Start();
    const std::string first = world.StoredAnswer(DEVICE);
    EXPECT_EQ(first, "true " + std::to_string(world.StoredTime(DEVICE)));
    EXPECT_GT(world.StoredTime(DEVICE), 0);
    EXPECT_TRUE(world.m_manager.IsTrackingEnabled());

    // Moves the clock on, so that a time rewritten on resume would differ from the first one.
    world.m_engine.StepSeconds(10.0f);
    world.m_manager.DoOnApplicationPause(true);
    world.m_manager.DoOnApplicationPause(false);
    world.m_engine.Step();
    EXPECT_EQ(world.StoredAnswer(DEVICE), first) << "an unchanged flag keeps its time";

    platform::AdvertisingId::SetAnswer({"ad-id", false, ""});
    world.m_manager.DoOnApplicationPause(false);
    world.m_engine.Step();
    EXPECT_EQ(world.StoredAnswer(DEVICE), "false " + std::to_string(world.StoredTime(DEVICE)));
    EXPECT_GT(world.StoredTime(DEVICE), 0);
    // The first five characters of the earlier text are "true ", so the rest is the old time. A
    // changed flag must not be stored with it.
    EXPECT_NE(world.StoredAnswer(DEVICE), "false " + first.substr(5));
    // One request at start and one for each of the two resumes; going into the pause asks for
    // nothing.
    EXPECT_EQ(platform::AdvertisingId::GetRequestCount(), 3);
}

// ---- the pop-up decision ----

TEST(GDPRManager, PopUpShowsOnceToAPlayerInTheUnionWhoHasNotAnswered) {
    ConsentWorld world("DE");
    world.Start();
    EXPECT_EQ(PopUpsShown(), 1);
    // Showing the pop-up is tracked apart from the question being asked: that still reads false
    // while the pop-up is open and becomes true once it is closed.
    EXPECT_TRUE(world.m_manager.WasPopupShown());
    EXPECT_FALSE(world.m_manager.HasAnsweredGDPR());
    EXPECT_FALSE(world.m_manager.WasConsentAsked());

    world.m_manager.DoOnApplicationPause(true);
    world.m_manager.DoOnApplicationPause(false);
    EXPECT_EQ(PopUpsShown(), 1) << "shown once per run";
}

// Each row breaks one condition for showing the pop-up and keeps the others favourable, so a
// failing row points to the condition that was ignored.
struct NoPopUpCase {
    const char* name;
    const char* region;
    bool enabled;
    bool answered;
    bool withData;
};

void PrintTo(const NoPopUpCase& c, std::ostream* out) { *out << c.name; }

class NoPopUp : public testing::TestWithParam<NoPopUpCase> {};

TEST_P(NoPopUp, IsNotShownOrMarked) {
    const NoPopUpCase& c = GetParam();
    ConsentWorld world(c.region, c.enabled);
    // Stores a refusal: what keeps the pop-up away is that an answer exists, not what it says.
    if (c.answered) world.StoreAnswer(VERSION, false, 5);
    if (!c.withData) world.m_gdprInterface->m_gdprData = nullptr;
    world.Start();
    EXPECT_EQ(PopUpsShown(), 0);
    // Not being marked matters as much as not being shown, since a marked pop-up would not be
    // tried again in this run.
    EXPECT_FALSE(world.m_manager.WasPopupShown());
}

INSTANTIATE_TEST_SUITE_P(GDPRManager, NoPopUp,
                         testing::Values(NoPopUpCase{"ConsentHandlingOff", "DE", false, false, true},
                                         NoPopUpCase{"OutsideTheUnion", "US", true, false, true},
                                         NoPopUpCase{"RefusalCountsAsAnswer", "DE", true, true, true},
                                         NoPopUpCase{"NoConsentData", "DE", true, false, false}),
                         [](const testing::TestParamInfo<NoPopUpCase>& info) { return info.param.name; });

TEST(GDPRManager, WithoutTemplateTheNextResumeTriesAgain) {
    ConsentWorld world("DE");
    world.m_gdprInterface->m_templateGDPRPopUp.reset();
    world.Start();
    EXPECT_EQ(PopUpsShown(), 0);
    EXPECT_FALSE(world.m_manager.WasPopupShown());

    world.m_gdprInterface->m_templateGDPRPopUp = Content::GDPRTemplates::GDPR_POP_UP;
    // The decision is made inside the resume call itself; no engine step is needed before the
    // pop-up exists.
    world.m_manager.DoOnApplicationPause(false);
    EXPECT_EQ(PopUpsShown(), 1);
    EXPECT_TRUE(world.m_manager.WasPopupShown());
}

// Having given consent and being allowed to track are separate questions. Without consent data the
// first follows the document's switch, true when on and false when off, while tracking in the
// Union stays off either way.
TEST(GDPRManager, NoConsentDataMeansNoTrackingInTheUnion) {
    ConsentWorld world("DE");
    world.m_gdprInterface->m_gdprData = nullptr;
    world.Start();
    EXPECT_FALSE(world.m_canTrackNow.back());
    EXPECT_FALSE(world.m_manager.HasAnsweredGDPR());
    EXPECT_TRUE(world.m_manager.HasGivenConsent());
    // Takes effect without another initialisation, as the document is consulted at the time of the
    // call.
    world.Document().gdpr->enabled = false;
    EXPECT_FALSE(world.m_manager.HasGivenConsent());
}

TEST(GDPRManager, ClosingThePopUpIsRememberedOnThisInstall) {
    ConsentWorld world("DE");
    world.Start();
    // The answer is stored before the closing call, which does not take it as an argument but
    // evaluates again from what the store holds.
    world.StoreAnswer(VERSION, true, 5);
    // Lets the check below prove that closing causes exactly one new evaluation, raised before the
    // call returns.
    const size_t evaluations = world.m_canTrackNow.size();
    world.m_manager.PopupClosed();
    EXPECT_EQ(platform::PlayerPrefs::GetInt(GDPRManager::PREF_GDPR_NEVER_ASKED), 1);
    EXPECT_TRUE(world.m_manager.WasConsentAsked());
    EXPECT_EQ(world.m_canTrackNow.size(), evaluations + 1);
    EXPECT_TRUE(world.m_canTrackNow.back());

    // A second manager over the same storage stands in for the next launch and has to read the
    // remembered state for itself.
    GDPRManager nextRun;
    nextRun.Initialise(world.m_gdprInterface);
    EXPECT_TRUE(nextRun.WasConsentAsked());
}

// ---- the back end ----

TEST(GDPRManager, EverySettingsUpdateSendsTheDeviceConsentAndRetestsTheRegion) {
    ConsentWorld world("US");
    world.Start();
    EXPECT_TRUE(world.Uploads().empty());
    // The expected text uses the stored time, because the device consent is stamped while the test
    // runs.
    const std::string deviceUpload = std::string(DEVICE) + " consented " + std::to_string(world.StoredTime(DEVICE));

    GameSettingsEvents::SendGameSettingsUpdatedEvent();
    EXPECT_EQ(world.Uploads(), (std::vector<std::string>{deviceUpload}));
    EXPECT_FALSE(world.m_manager.IsEUCountry());

    // Replaces the list in the live document; the region is tested against it when the next update
    // event arrives.
    world.Document().gdpr->euCountries = std::vector<TBServer::Requests::ServerString>{"US"};
    GameSettingsEvents::SendGameSettingsUpdatedEvent();
    EXPECT_TRUE(world.m_manager.IsEUCountry());
    EXPECT_EQ(world.Uploads(), (std::vector<std::string>{deviceUpload})) << "the same upload joins the first";
    EXPECT_EQ(PopUpsShown(), 0) << "the pop-up decision is not repeated";
}

// The expected uploads are the whole queue after the record was handled. They begin with the
// device consent in each row, because the settings update before it has already queued that one.
struct RecordCase {
    const char* name;
    std::optional<bool> storedAnswer;
    // The back end's record; none for a player answer without one.
    std::optional<std::vector<std::tuple<std::string, std::string, int64_t>>> record;
    std::vector<std::string> expectUploads;
    std::string expectStored;
};

// The local answers carry this time, so in the rows below 900 is older, 1000 is equal and 5000 is
// newer than what the device holds.
constexpr int64_t LOCAL = 1000;
const std::string kDevice = std::string(DEVICE) + " consented " + std::to_string(LOCAL);

std::vector<RecordCase> RecordCases() {
    // Where the record differs from the local answer, the times decide. A refusal at 900 is older
    // than the local consent at 1000, so the local answer is sent as a correction; at 1000 or 5000
    // it is left alone, and the local answer does not change.
    const std::string v = VERSION;
    // Agrees with the local device consent in status and time, so that any further upload in a row
    // comes from the player's answer.
    const auto deviceOk = std::make_tuple(std::string(DEVICE), std::string("consented"), LOCAL);
    // An unknown status does not alter what earlier elements said: "consented" then "pending"
    // still matches the local consent, while "pending" alone counts as not consented and is
    // corrected. A revocation is the exception to the time rule: even at time 5 it overrides the
    // local consent of 1000 and is stored as a refusal with time 0.
    return {
        {"NoRecordSendsBothLocalAnswers", true, std::nullopt, {kDevice, v + " consented 1000"}, "true 1000"},
        {"NoElementSendsEvenANeverGivenAnswer", std::nullopt, {{deviceOk}}, {kDevice, v + " refused 0"}, "none 0"},
        {"MatchingElementsSendNothing", true, {{deviceOk, {v, "consented", 900}}}, {kDevice}, "true 1000"},
        {"OlderDifferingElementIsCorrected", true, {{deviceOk, {v, "refused", 900}}},
         {kDevice, v + " consented 1000"}, "true 1000"},
        {"EqualOrNewerDifferingElementIsLeftAlone", true,
         {{deviceOk, {v, "refused", 1000}, {v, "refused", 5000}}}, {kDevice}, "true 1000"},
        {"UnknownStatusKeepsThePreviousFlag", true, {{deviceOk, {v, "consented", 900}, {v, "pending", 900}}},
         {kDevice}, "true 1000"},
        {"UnknownStatusAloneCountsAsNotConsented", true, {{deviceOk, {v, "pending", 900}}},
         {kDevice, v + " consented 1000"}, "true 1000"},
        {"AdminRevokedStoresARefusalAndSendsNothing", true, {{deviceOk, {v, "admin_revoked", 5}}}, {kDevice},
         "false 0"},
    };
}

void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

class Reconciliation : public testing::TestWithParam<RecordCase> {};

// The record arrives with a player answer after the first settings update.
TEST_P(Reconciliation, SendsWhatTheRecordLacksAndAdoptsOnlyRevocations) {
    const RecordCase& c = GetParam();
    ConsentWorld world("DE");
    // Stored as true to match the identifier's default answer; the flag is then unchanged at start
    // and keeps this fixed time instead of being stamped anew.
    world.StoreAnswer(DEVICE, true, LOCAL);
    if (c.storedAnswer) world.StoreAnswer(VERSION, *c.storedAnswer, LOCAL);
    world.Start();
    GameSettingsEvents::SendGameSettingsUpdatedEvent();
    // Fixes the starting point: a settings update without a player answer sends the device consent
    // and nothing about the player's. It is fatal because the comparison below builds on it.
    ASSERT_EQ(world.Uploads(), (std::vector<std::string>{kDevice}));

    world.m_manager.SetConsentRecord(c.record ? ConsentWorld::Record(*c.record) : nullptr);
    EXPECT_EQ(world.Uploads(), c.expectUploads);
    EXPECT_EQ(world.StoredAnswer(VERSION), c.expectStored);
    // A prefix test: searching backwards from position 0 can match only at the start of the text.
    const bool consented = c.expectStored.rfind("true", 0) == 0;
    // Region and system flag both leave the decision to the player's answer here, so tracking must
    // equal the stored consent, also right after a revocation.
    EXPECT_EQ(world.m_canTrackNow.back(), consented);
    // A refusal, including one adopted from a revocation, counts as an answer; only a missing one
    // does not.
    EXPECT_EQ(world.m_manager.HasAnsweredGDPR(), c.expectStored != "none 0");
}

INSTANTIATE_TEST_SUITE_P(GDPRManager, Reconciliation, testing::ValuesIn(RecordCases()),
                         [](const testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

// The record may arrive before the settings do. It is then held back and reconciled when the
// update event comes, so the uploads do not depend on which answer is first.
TEST(GDPRManager, RecordBeforeAnySettingsUpdateWaitsForIt) {
    ConsentWorld world("DE");
    world.StoreAnswer(DEVICE, true, LOCAL);
    world.StoreAnswer(VERSION, true, LOCAL);
    world.Start();
    // An empty record, not a missing one: it names neither consent, so both local answers have to
    // be sent once the update arrives.
    world.m_manager.SetConsentRecord(ConsentWorld::Record({}));
    EXPECT_TRUE(world.Uploads().empty());

    GameSettingsEvents::SendGameSettingsUpdatedEvent();
    EXPECT_EQ(world.Uploads(), (std::vector<std::string>{kDevice, std::string(VERSION) + " consented 1000"}));
}

// A null record before the update leaves nothing to reconcile later. The same null after an update
// makes the manager send both local answers, as the first reconciliation row shows.
TEST(GDPRManager, SettingsUpdateWithoutARecordSendsOnlyTheDeviceConsent) {
    ConsentWorld world("DE");
    world.StoreAnswer(DEVICE, true, LOCAL);
    world.StoreAnswer(VERSION, true, LOCAL);
    world.Start();
    world.m_manager.SetConsentRecord(nullptr);
    GameSettingsEvents::SendGameSettingsUpdatedEvent();
    EXPECT_EQ(world.Uploads(), (std::vector<std::string>{kDevice}));
}

// The player handler hands the consent record of each player answer on:
// a revocation in the record reaches the stored answer, and an answer
// without a record makes the manager send both local answers.
TEST(GDPRManager, ThePlayerHandlerHandsOnTheRecordOfEachPlayerAnswer) {
    ConsentWorld world("DE");
    world.StoreAnswer(DEVICE, true, LOCAL);
    world.StoreAnswer(VERSION, true, LOCAL);
    world.Start();
    GameSettingsEvents::SendGameSettingsUpdatedEvent();
    ASSERT_EQ(world.Uploads(), (std::vector<std::string>{kDevice}));

    TBServer::Player::PlayerHandler handler;
    // Built with the aliasing constructor from an empty owner: it points to the world's manager
    // without owning it, so the handler will not delete a member of the world.
    handler.SetGDPRManager(std::shared_ptr<GDPRManager>(std::shared_ptr<GDPRManager>(), &world.m_manager));
    const auto cache = TBServer::Server::ServerCache::Create();
    // Wraps the given text in a complete player response, as the content of its helper objects. An
    // empty text gives an empty group, which is a player answer without a consent record.
    const auto answer = [&cache](const std::string& helpers) {
        bool ok = false;
        const auto decoded = JSON::JsonDecode(R"({"hits": {"player-42": {"object_type": "player",
            "object_id": "player-42"}}, "order": ["player-42"], "helper_objects": {)" + helpers + "}}",
                                              ok);
        EXPECT_TRUE(ok && decoded.IsTable());
        return std::make_shared<TBServer::Server::ResponseObjectHandler>(*decoded.AsTable(), cache);
    };
    // The same blank player serves both calls, so the difference between them comes from the
    // response alone.
    const auto player = std::make_shared<TBServer::Requests::Player>();

    // The record travels as a helper object beside the player. Its revocation has to replace the
    // consent stored above, although its time of 5 is far older than the local 1000.
    handler.HandlePlayer(player, answer(R"("record": {"object_type": "gdpr_consent_record", "object_id": "record",
        "consents": [{"consent_id": ")" + std::string(VERSION) +
                                        R"(", "status": "admin_revoked", "device_time": 5}]})"));
    EXPECT_EQ(world.StoredAnswer(VERSION), "false 0");
    EXPECT_FALSE(world.m_canTrackNow.back());

    handler.HandlePlayer(player, answer(""));
    // The revocation itself queued nothing, so the refusal in the list comes from the second
    // answer. Its time is 0 because the revocation cleared it, and the device consent sent again
    // joins the copy already waiting.
    EXPECT_EQ(world.Uploads(), (std::vector<std::string>{kDevice, std::string(VERSION) + " refused 0"}));
}

}  // namespace
