// The connection probe and the connection gate: the probe's two-step rule,
// the gate's thresholds from the settings' force-connection groups, its
// failing open, and the no-connection pop-up it shows.
#include "core/connection/NetworkSettingsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analytics/AnalyticsVocabulary.h"
#include "content/ui/CoreUITemplates.h"
#include "core/connection/NetworkSettings.h"
#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/savedata/SaveDataManager.h"
#include "core/stats/UseStatsManager.h"
#include "core/tamble/Tamble.h"
#include "core/ui/PopUpBase.h"
#include "core/ui/PopUpForceConnection.h"
#include "platform/device/AirplaneMode.h"
#include "platform/objects/Lifetime.h"
#include "platform/device/Native.h"
#include "platform/device/NativeStandIns.h"
#include "platform/device/Reachability.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GameSettingsManager.h"
#include "tests/support/CoreUIWorld.h"
#include "tests/support/NamedEventRecorder.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"
#include "tests/support/UIWorld.h"

namespace {

using platform::NetworkReachability;
using TBCore::Brolvane;
using TBCore::Network::AndroidNetworkSettings;
using TBCore::Network::NetworkSettings;
using TBCore::Network::NetworkSettingsManager;
using TBGameSettings::GameSettings::ForceConnectionSettings;
using TBGameSettings::GameSettings::GameSettings;
using TBGameSettings::GameSettings::GameSettingsManager;

// ---- the probe ----

struct ProbeCase {
    const char* name;
    // Empty means that the plugin method returns an empty value, which leaves the decision to
    // reachability just as the text "false" does.
    std::optional<std::string> pluginAnswer;
    NetworkReachability reachability;
    bool expectCutOff;
};

// The exact text "true" settles the matter even with a network in reach. Any other answer passes
// the question on to reachability, so "True" on a local network gives false, and no answer without
// a network gives true.
const ProbeCase kProbeCases[] = {
    {"airplane mode on, network reachable", "true", NetworkReachability::ReachableViaLocalAreaNetwork, true},
    {"airplane mode off, no network", "false", NetworkReachability::NotReachable, true},
    {"airplane mode off, carrier data", "false", NetworkReachability::ReachableViaCarrierDataNetwork, false},
    {"other letter case is not true", "True", NetworkReachability::ReachableViaLocalAreaNetwork, false},
    {"upper case is not true", "TRUE", NetworkReachability::ReachableViaLocalAreaNetwork, false},
    {"no answer, network reachable", std::nullopt, NetworkReachability::ReachableViaLocalAreaNetwork, false},
    {"no answer, no network", std::nullopt, NetworkReachability::NotReachable, true},
};

TEST(NetworkSettings, AndroidProbeAsksThePluginThenReachability) {
    for (const ProbeCase& c : kProbeCases) {
        // The handler captures this copy, so once stored it does not depend on the loop's
        // variable.
        const std::optional<std::string> answer = c.pluginAnswer;
        platform::Native::SetStaticMethod(AndroidNetworkSettings::NETWORK_SETTINGS_CLASS,
                                          NetworkSettings::AIRPLANE_MODE_FUNCTION,
                                          [answer](const platform::Native::Arguments&) -> platform::NativeValue {
                                              if (!answer) return {};
                                              return *answer;
                                          });
        platform::Reachability::SetInternetReachability(c.reachability);
        AndroidNetworkSettings probe;
        EXPECT_EQ(probe.IsAirplaneMode(), c.expectCutOff) << c.name;
    }
}

// The two probes part ways when airplane mode is on and the network still counts as reachable: the
// base probe looks at reachability alone and says false, the Android one says true. This case
// installs no plugin method of its own, so the Android answer follows the platform's airplane
// mode.
TEST(NetworkSettings, BaseProbeAndTheStandInFollowThePlatform) {
    NetworkSettings base;
    AndroidNetworkSettings android;
    platform::Reachability::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_FALSE(base.IsAirplaneMode());
    EXPECT_FALSE(android.IsAirplaneMode());
    platform::AirplaneMode::Set(true);
    EXPECT_FALSE(base.IsAirplaneMode());
    EXPECT_TRUE(android.IsAirplaneMode());
    // Switched off before the network is taken away, so the base probe's true can come only from
    // reachability.
    platform::AirplaneMode::Set(false);
    platform::Reachability::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_TRUE(base.IsAirplaneMode());
}

// ---- the gate ----

struct DocumentSource final : GameSettingsManager::IDelegate {
    // Each call hands out this same object, so a group that a test sets after the manager was
    // initialised counts at the next check.
    std::shared_ptr<GameSettings> document = std::make_shared<GameSettings>();
    std::shared_ptr<GameSettings> GetGameSettings() override { return document; }
};

// The thresholds default to 0, which a count of 0 already meets, so Group(true) refuses offline
// play from the first attempt.
std::shared_ptr<ForceConnectionSettings> Group(bool enabled, int boots = 0, int sessions = 0, int games = 0) {
    auto group = std::make_shared<ForceConnectionSettings>();
    group->enabled = enabled;
    group->showAfterXBoots = boots;
    group->showAfterXSessions = sessions;
    group->showAfterXGames = games;
    return group;
}

// The core services on the facade, a core canvas with the no-connection
// template, the named-event hub and, when asked, a settings manager whose
// document the test fills.
class GateWorld {
public:
    // Each flag takes away one thing the gate needs in order to refuse. With all three on, an
    // offline answer depends on the document and the statistics.
    struct Options {
        bool withDelegate = true;
        bool withTemplate = true;
        bool withSettings = true;
    };

    explicit GateWorld(Options options) {
        // Comes before the save data manager is started, so the play, boot and session counts are
        // not kept in real storage.
        testsupport::UseMemoryStorage();
        Content::CoreUITemplates::Register();
        const testsupport::CoreUIWorld core = testsupport::MakeCoreUI();
        if (options.withTemplate) {
            // The gate shows this template when it refuses. With no template set it has nothing to
            // show and lets play begin.
            core.coreUIInterface.m_templateForceConnectionPopUp = Content::CoreUITemplates::FORCE_CONNECTION_POP_UP;
        }
        m_saveData = std::make_shared<TBCore::SaveData::SaveDataManager>();
        m_saveData->Initialise(nullptr);
        m_stats = std::make_shared<TBCore::Stats::UseStatsManager>();
        m_manager = std::make_shared<NetworkSettingsManager>();
        m_manager->Initialise(options.withDelegate ? &core.coreUIInterface : nullptr);
        // The tests go in through Tamble's static functions, which are handed no manager, so the
        // manager has to be on the facade before the first check.
        Brolvane::InitialiseCoreBrolvane(m_saveData, m_stats, nullptr, nullptr, core.coreUI, m_manager, nullptr);
        // The statistics work on the save data, which was initialised above; the two must stay in
        // this order.
        m_stats->Initialise(*m_saveData);

        if (options.withSettings) {
            m_settings = std::make_shared<GameSettingsManager>();
            m_settings->Initialise(&m_source);
            Brolvane::InitialiseGameSettingsBrolvane(m_settings);
        }
        // Offline is where the gate has something to decide, so each world starts there and a test
        // that wants a connection asks for it.
        SetOnline(false);
    }

    static void SetOnline(bool online) {
        platform::Reachability::SetInternetReachability(online ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                               : NetworkReachability::NotReachable);
    }
    GameSettings& Document() { return *m_source.document; }
    TBCore::Stats::UseStatsManager& Stats() { return *m_stats; }
    // Counts the pop-ups that exist now, not those ever shown, so the number falls again as they
    // close.
    static int PopUpsShown() {
        return static_cast<int>(platform::FindObjectsOfType<TBCore::UI::PopUpForceConnection>().size());
    }

    // Members are built in the order of declaration and destroyed in reverse. The engine therefore
    // exists before the constructor's body makes objects, and goes after the managers below.
    testsupport::TestEngine m_engine;
    testsupport::UIWorld m_ui;
    std::shared_ptr<NetworkSettingsManager> m_manager;
    testsupport::NamedEventRecorder m_events;

private:
    // The settings manager gets a plain pointer to this. Declared ahead of m_settings, it is still
    // there when the world lets go of its share in that manager.
    DocumentSource m_source;
    std::shared_ptr<TBCore::SaveData::SaveDataManager> m_saveData;
    std::shared_ptr<TBCore::Stats::UseStatsManager> m_stats;
    std::shared_ptr<GameSettingsManager> m_settings;
};

TEST(NetworkSettingsManager, OnlineLetsPlayBeginWithoutAnyReport) {
    GateWorld world({});
    world.Document().forceConnectionSettings = Group(true);
    GateWorld::SetOnline(true);

    EXPECT_TRUE(Tamble::CheckCanPlay(nullptr));
    EXPECT_FALSE(Tamble::IsInAirplaneMode());
    // A frame is stepped before looking, so a report or pop-up put off until the next frame would
    // also be caught.
    world.m_engine.Step();
    EXPECT_TRUE(world.m_events.Events().empty());
    EXPECT_EQ(GateWorld::PopUpsShown(), 0);
}

struct GroupCase {
    const char* name;
    std::shared_ptr<ForceConnectionSettings> general;
    // When set, it decides in place of the general group, even if it is switched off. Null leaves
    // the decision to the general one.
    std::shared_ptr<ForceConnectionSettings> android;
    bool expectAllowed;
};

// Counts relative to what the statistics hold, so the cases read as "one
// more than recorded" and "exactly as many as recorded".
TEST(NetworkSettingsManager, ForceConnectionGroupDecidesOffline) {
    GateWorld world({});
    world.Stats().RecordANewPlay();
    world.Stats().RecordANewPlay();
    // With 2 plays recorded, a group asking for 2 refuses and one asking for 3 lets play begin.
    // The checks in the loop must not add to these counts, or the "one short" rows would turn into
    // refusals.
    const int plays = world.Stats().GetTotalNumberOfPlays();
    const int boots = world.Stats().GetNumberOfBoots();
    const int sessions = world.Stats().GetNumberOfSessions();
    ASSERT_EQ(plays, 2);

    // An enabled group refuses only when all of its thresholds are met. In "one boot short" the
    // plays and sessions already meet their 0, and the missing boot alone lets play begin.
    const GroupCase cases[] = {
        {"no group at all", nullptr, nullptr, true},
        {"general group switched off", Group(false), nullptr, true},
        {"general group on, thresholds 0", Group(true), nullptr, false},
        {"negative thresholds are always met", Group(true, -3, -3, -3), nullptr, false},
        {"Android group off replaces an enabled general one", Group(true), Group(false), true},
        {"Android group on replaces a disabled general one", Group(false), Group(true), false},
        {"plays exactly reached", Group(true, 0, 0, plays), nullptr, false},
        {"one play short", Group(true, 0, 0, plays + 1), nullptr, true},
        {"boots exactly reached", Group(true, boots, 0, 0), nullptr, false},
        {"one boot short", Group(true, boots + 1, 0, 0), nullptr, true},
        {"sessions exactly reached", Group(true, 0, sessions, 0), nullptr, false},
        {"one session short", Group(true, 0, sessions + 1, 0), nullptr, true},
        {"all three reached", Group(true, boots, sessions, plays), nullptr, false},
    };
    // No frame is stepped during the loop, so the pop-ups stay and add up. Seven of the thirteen
    // rows refuse, which leaves seven pop-ups at the end.
    int refusals = 0;
    for (const GroupCase& c : cases) {
        // Both groups are set on each pass, null included, so none is left over from the row
        // before.
        world.Document().forceConnectionSettings = c.general;
        world.Document().forceConnectionSettingsAndroid = c.android;
        EXPECT_EQ(Tamble::CheckCanPlay(nullptr), c.expectAllowed) << c.name;
        if (!c.expectAllowed) ++refusals;
        EXPECT_EQ(GateWorld::PopUpsShown(), refusals) << c.name;
    }
    // The whole list is compared: one report for each refusal, and none from a row that lets play
    // begin.
    EXPECT_EQ(world.m_events.Names(),
              std::vector<std::string>(refusals, TBAnalytics::Analytics::Events::NO_INTERNET_CONNECTION));
}

TEST(NetworkSettingsManager, EveryRefusalShowsANewPopUpThatClosesOnceOnline) {
    GateWorld world({});
    world.Document().forceConnectionSettings = Group(true);
    int closed = 0;
    EXPECT_FALSE(Tamble::CheckCanPlay([&closed] { ++closed; }));
    // The pop-up already on show does not hold this one back. This call passes no callback, so
    // closed must end at 1 although two pop-ups close.
    EXPECT_FALSE(Tamble::CheckCanPlay(nullptr));
    EXPECT_EQ(world.m_events.Events().size(), 2u);
    EXPECT_EQ(GateWorld::PopUpsShown(), 2);

    // Twice the time allowed for closing below, so the pop-ups stay because there is no connection
    // and not because too little time has passed.
    world.m_engine.StepSeconds(3.0f);
    EXPECT_EQ(GateWorld::PopUpsShown(), 2) << "still offline";
    EXPECT_EQ(closed, 0);

    GateWorld::SetOnline(true);
    // Nothing tells the pop-ups about the change; they have to notice it themselves. The time
    // covers both their next look at the connection and the closing.
    world.m_engine.StepSeconds(1.5f);
    EXPECT_EQ(GateWorld::PopUpsShown(), 0);
    EXPECT_EQ(closed, 1);
    // The enabled group is still in the document, so the connection alone has changed the answer.
    EXPECT_TRUE(Tamble::CheckCanPlay(nullptr));
}

struct FailOpenCase {
    const char* name;
    GateWorld::Options options;
};

// gtest finds this function by name and uses it to print the parameter; otherwise it would print
// the bytes of the struct.
void PrintTo(const FailOpenCase& c, std::ostream* out) { *out << c.name; }

class GateFailsOpen : public testing::TestWithParam<FailOpenCase> {};

TEST_P(GateFailsOpen, OfflineStillLetsPlayBegin) {
    GateWorld world(GetParam().options);
    // The document exists in every world, but without a settings manager nothing passes it on to
    // the gate.
    if (GetParam().options.withSettings) world.Document().forceConnectionSettings = Group(true);
    // Checked first, so that the permission in the next line cannot simply come from being online.
    EXPECT_TRUE(Tamble::IsInAirplaneMode());
    EXPECT_TRUE(Tamble::CheckCanPlay(nullptr));
    EXPECT_TRUE(world.m_events.Events().empty());
    EXPECT_EQ(GateWorld::PopUpsShown(), 0);
}

// The initialisers follow the order delegate, template, settings, so each case lacks exactly one
// of them. The names become part of the test names, where gtest takes letters, digits and
// underscores but no spaces.
INSTANTIATE_TEST_SUITE_P(NetworkSettingsManager, GateFailsOpen,
                         testing::Values(FailOpenCase{"NoDelegate", {false, true, true}},
                                         FailOpenCase{"NoTemplate", {true, false, true}},
                                         FailOpenCase{"NoSettingsManager", {true, true, false}}),
                         [](const testing::TestParamInfo<FailOpenCase>& info) { return info.param.name; });

}  // namespace
