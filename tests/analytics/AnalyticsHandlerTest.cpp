/*
 * Tests the handler that passes events on to its providers: how it checks and rewrites parameters,
 * which event names each provider's lists let through, how the stored record switch works, and
 * what happens when a provider throws. Most tests build a NamedEventWorld, put sampling lists or
 * preferences in place and only then initialise its hub, since that is when they take effect. A
 * RecordingEventProvider registered on top keeps the calls it gets as lines of text. Three tables
 * of cases drive the parameterised suites.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "analytics/AnalyticsHandler.h"
#include "analytics/DrelkProvider.h"
#include "platform/storage/PlayerPrefs.h"
#include "settings/gamesettings/GameSettingsEvents.h"
#include "tests/analytics/NamedEventWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingEventProvider.h"

namespace {

using analyticstest::NamedEventWorld;
using analyticstest::SamplingList;
using TBAnalytics::Analytics::AnalyticsHandler;
using TBAnalytics::Analytics::DrelkProvider;
using TBCore::Utils::Decimal;
using testsupport::RecordingEventProvider;
using Param = AnalyticsHandler::Param;

// The trailing blank belongs to the line: the reason follows it directly, as the test below joins
// the two.
constexpr const char* kErrorLine = "Analytic event level_end with Param array contained errors. ";

// The name coins comes twice, with 5 and then 7. The handler must log this itself, since an
// exception let out would fail the test, and must drop the whole event instead of keeping one of
// the values.
TEST(AnalyticsHandler, ParameterNameGivenTwiceIsLoggedAndNothingReachesTheCaller) {
    AnalyticsHandler handler;
    handler.Initialize(std::string("player-1"));
    auto recorder = std::make_unique<RecordingEventProvider>();
    // Taken before the move: afterwards the handler owns the recorder and the local pointer is
    // empty. The reference holds as long as the handler keeps the provider.
    const RecordingEventProvider& seen = *recorder;
    handler.RegisterProvider(std::move(recorder));
    testsupport::LogCapture log;

    handler.SendEvent("level_end", std::vector<Param>{{"coins", 5}, {"level", 2}, {"coins", 7}});

    ASSERT_TRUE(log.Contains(kErrorLine));
    EXPECT_TRUE(log.Contains(std::string(kErrorLine) + "An item with the same key has already been added. Key: coins"));
    EXPECT_TRUE(log.Any(platform::LogLevel::Error));
    EXPECT_TRUE(seen.Events().empty()) << "no provider gets the event";
}

TEST(AnalyticsHandler, WellFormedEventsLogNothing) {
    AnalyticsHandler handler;
    // Capturing starts before Initialize, so the last check also covers what initialising logs,
    // and an event sent too early must be as quiet as a later one.
    testsupport::LogCapture log;

    handler.SendEvent("before_initialise");
    handler.Initialize(std::nullopt);
    handler.SendEvent("level_end", std::vector<Param>{{"coins", int64_t{5}}, {"won", true}, {"where", "a/b-c d"}});
    handler.SendEvent("level_end", "coins", int64_t{5});
    // An empty parameter list is a valid event, not an error.
    handler.SendEvent("no_params", std::vector<Param>{});
    handler.SendProgressionEvent(3, 1, AnalyticsHandler::ProgressPhase::LEVEL_PROGRESS,
                                 AnalyticsHandler::ProgressState::COMPLETE, -1);

    EXPECT_TRUE(log.Lines().empty());
}

// Initialising without an id still counts as initialised. A later SetUserId must reach the
// providers that already exist, which the loop checks one by one.
TEST(AnalyticsHandler, KeepsTheLatestUserId) {
    AnalyticsHandler handler;
    EXPECT_FALSE(handler.IsInitialised());
    handler.Initialize(std::nullopt);
    EXPECT_TRUE(handler.IsInitialised());
    EXPECT_EQ(handler.GetUserId(), std::nullopt);
    handler.SetUserId("player-9");
    EXPECT_EQ(handler.GetUserId(), std::optional<std::string>("player-9"));
    for (const auto& provider : handler.GetProviders()) {
        EXPECT_EQ(provider->GetUserId(), std::optional<std::string>("player-9")) << provider->GetName();
    }
}

// Two Initialize calls must leave four names, not eight, even though the second brings another
// player id. Comparing whole vectors also fixes the order.
TEST(AnalyticsHandler, MakesItsFourProvidersInOrderOnceEvenWhenInitialisedAgain) {
    NamedEventWorld world;
    world.m_hub.Initialize(std::nullopt);
    world.m_hub.Initialize(std::string("player-2"));

    std::vector<std::string> names;
    for (const auto& provider : world.m_hub.GetProviders()) names.push_back(provider->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"Drelk", "Tenjin", "GA", "Facebook"}));
}

// Slash, hyphen and blank each become an underscore, so a/b-c d arrives as a_b_c_d, while the
// number 12 arrives as it was. An event without parameters is recorded by its name alone.
TEST(AnalyticsHandler, StringValuesLoseSlashesHyphensAndBlanksOtherValuesPassUnchanged) {
    NamedEventWorld world;
    world.m_hub.Initialize(std::nullopt);
    auto recorder = std::make_unique<RecordingEventProvider>();
    const RecordingEventProvider& seen = *recorder;
    world.m_hub.RegisterProvider(std::move(recorder));

    world.m_hub.SendEvent("where", "place", "a/b-c d");
    world.m_hub.SendEvent("coins", "amount", 12);
    world.m_hub.SendEvent("plain");

    EXPECT_EQ(seen.Calls(), (std::vector<std::string>{"event where place=a_b_c_d", "event coins amount=12",
                                                      "event plain"}));
}

// Which of two events ("a", "b") each provider lets through.
struct SamplingCase {
    // Also becomes the test's name after losing all but letters and digits, so two cases must
    // still differ once that is done.
    const char* name;
    // No value means settings without a sampling group, which is not the same as a group with an
    // empty list.
    std::optional<std::vector<SamplingList>> lists;
    std::map<std::string, std::vector<std::string>> passes;  // providers not named pass both
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in a
// failure instead of the struct's raw bytes.
void PrintTo(const SamplingCase& c, std::ostream* out) { *out << c.name; }

// A list reads: allow (true) or deny (false), provider names, event names. An allow list passes
// only its own events, a deny list all but its own, and a provider with both needs an event to
// pass both: allow {a, b} with deny {b} leaves Facebook a alone. Of two deny lists for Drelk the
// later one counts, so a passes and b is stopped.
const SamplingCase kSamplingCases[] = {
    {"no sampling group", std::nullopt, {}},
    {"an allow list for GA alone", std::vector<SamplingList>{{true, {"GA"}, {"a"}}}, {{"GA", {"a"}}}},
    {"a later deny list replaces an earlier one of the same provider",
     std::vector<SamplingList>{{false, {"Drelk"}, {"a"}}, {false, {"Drelk"}, {"b"}}}, {{"Drelk", {"a"}}}},
    {"an entry without events is ignored", std::vector<SamplingList>{{true, {"Tenjin"}, {}}}, {}},
    {"an entry without providers is ignored", std::vector<SamplingList>{{true, {}, {"a"}}}, {}},
    {"a name in another letter case matches no provider", std::vector<SamplingList>{{true, {"ga"}, {"a"}}}, {}},
    {"allow and deny lists of one provider are independent",
     std::vector<SamplingList>{{true, {"Facebook"}, {"a", "b"}}, {false, {"Facebook"}, {"b"}}},
     {{"Facebook", {"a"}}}},
    {"one entry for two providers", std::vector<SamplingList>{{false, {"Tenjin", "Facebook"}, {"a"}}},
     {{"Tenjin", {"b"}}, {"Facebook", {"b"}}}},
};

class Sampling : public ::testing::TestWithParam<SamplingCase> {};

// Asks all four providers in every case, not just those the case is about, so a list that spilled
// over to another provider would show up too.
TEST_P(Sampling, ListsFromTheSettingsGateEachProviderByName) {
    const SamplingCase& c = GetParam();
    NamedEventWorld world;
    world.SetSampling(c.lists);
    world.m_hub.Initialize(std::nullopt);

    for (const char* provider : {"Drelk", "Tenjin", "GA", "Facebook"}) {
        const auto found = c.passes.find(provider);
        const std::vector<std::string> expected =
            found != c.passes.end() ? found->second : std::vector<std::string>{"a", "b"};
        std::vector<std::string> passed;
        for (const char* event : {"a", "b"}) {
            if (world.ProviderNamed(provider).CanSendEvent(event)) passed.emplace_back(event);
        }
        EXPECT_EQ(passed, expected) << provider;
    }
}

INSTANTIATE_TEST_SUITE_P(AnalyticsHandler, Sampling, ::testing::ValuesIn(kSamplingCases),
                         [](const ::testing::TestParamInfo<SamplingCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in such
                             // names, so the rest is dropped: "an allow list for GA alone" becomes
                             // anallowlistforGAalone.
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p) {
                                 // A plain char may be negative, and isalnum is undefined for
                                 // negative values other than EOF, hence the cast.
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

// At first a is denied. The first update brings a deny list for b, so a passes and b stops. Then
// the settings lose their sampling group, yet b stays stopped, because the second update is not
// taken.
TEST(AnalyticsHandler, OnlyTheFirstSettingsUpdateOfTheRunTakesTheListsAgain) {
    NamedEventWorld world;
    world.SetSampling(std::vector<SamplingList>{{false, {"GA"}, {"a"}}});
    world.m_hub.Initialize(std::nullopt);
    // The same provider object is asked throughout, so an update has to change its lists in place.
    auto& ga = world.ProviderNamed("GA");
    EXPECT_FALSE(ga.CanSendEvent("a"));

    world.SetSampling(std::vector<SamplingList>{{false, {"GA"}, {"b"}}});
    TBGameSettings::GameSettings::GameSettingsEvents::SendGameSettingsUpdatedEvent();
    EXPECT_TRUE(ga.CanSendEvent("a"));
    EXPECT_FALSE(ga.CanSendEvent("b"));

    world.SetSampling(std::nullopt);
    TBGameSettings::GameSettings::GameSettingsEvents::SendGameSettingsUpdatedEvent();
    EXPECT_FALSE(ga.CanSendEvent("b")) << "a second update leaves the lists alone";
}

// The allow list admits only_this alone and the deny list stops exactly that, so GA can send no
// named event. The progression event must arrive all the same, as it does not pass through the
// lists.
TEST(AnalyticsHandler, ProgressionReachesTheProgressionServiceThroughADenyListOfEveryEvent) {
    NamedEventWorld world;
    world.SetSampling(std::vector<SamplingList>{{true, {"GA"}, {"only_this"}}, {false, {"GA"}, {"only_this"}}});
    world.m_hub.Initialize(std::nullopt);

    world.m_hub.SendEvent("level_end");
    world.m_hub.SendProgressionEvent(2, 0, AnalyticsHandler::ProgressPhase::LEVEL_PROGRESS,
                                     AnalyticsHandler::ProgressState::FAIL, -1);

    // Nothing stands between the service's initialisation and the progression, so level_end was
    // held back. The arguments 2 and 0 arrive as Level_2 and Stage_0.
    EXPECT_EQ(world.m_vendors.progressionAnalytics->Calls(),
              (std::vector<std::string>{"initialize", "progression Fail Level_2 Stage_0 Level_Progress"}));
}

// The back-end provider's record switch at start.
struct SwitchCase {
    const char* name;
    // No value leaves the preference unwritten, which counts as on.
    std::optional<int> storedPreference;
    // Events that are recorded even with the switch off; no value leaves the sampling group unset.
    std::optional<std::vector<std::string>> mandatory;
    bool expectSwitch;
    std::vector<std::string> expectRecorded;  // of the events "boot", "level_end", "other"
};

void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }

// Only a stored 0 turns the switch off; 1, 7 and a missing preference turn it on. When it is off,
// just the mandatory events are recorded, so without a sampling group nothing is.
const SwitchCase kSwitchCases[] = {
    {"absent preference: on", std::nullopt, std::nullopt, true, {"boot", "level_end", "other"}},
    {"stored on", 1, std::vector<std::string>{"boot"}, true, {"boot", "level_end", "other"}},
    {"stored off, one mandatory event", 0, std::vector<std::string>{"level_end"}, false, {"level_end"}},
    {"stored off, no sampling group", 0, std::nullopt, false, {}},
    {"any other stored value: on", 7, std::nullopt, true, {"boot", "level_end", "other"}},
};

class RecordSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(RecordSwitch, ThePreferenceSetsTheSwitchAndIsWrittenBack) {
    const SwitchCase& c = GetParam();
    // Order matters: the store is chosen before the case's value is written, and the value is
    // written before the hub initialises, which is when the switch takes it.
    platform::PlayerPrefs::UseMemory();
    if (c.storedPreference) platform::PlayerPrefs::SetInt(AnalyticsHandler::PREF_RECORDANALYTICS, *c.storedPreference);
    NamedEventWorld world;
    if (c.mandatory) world.SetSampling(std::vector<SamplingList>{}, c.mandatory);
    world.m_hub.Initialize(std::nullopt);
    auto* drelk = world.m_hub.FindProvider<DrelkProvider>();
    // Ends the test if the provider is missing, as the lines below go through the pointer.
    ASSERT_NE(drelk, nullptr);

    EXPECT_EQ(drelk->GetRecordAnalytics(), c.expectSwitch);
    // Writing back reduces the value to 0 or 1: a stored 7 must now read 1, and a missing
    // preference must exist. The fallback -1 equals neither, so an unwritten preference fails the
    // check.
    EXPECT_EQ(platform::PlayerPrefs::GetInt(AnalyticsHandler::PREF_RECORDANALYTICS, -1), c.expectSwitch ? 1 : 0);
    for (const char* event : {"boot", "level_end", "other"}) world.m_hub.SendEvent(event);
    // Recorded events wait in the provider's cache, so its size tells how many of the three got
    // past the switch: 1 when it is off and only level_end is mandatory.
    EXPECT_EQ(drelk->GetCachedCount(), c.expectRecorded.size());
}

INSTANTIATE_TEST_SUITE_P(AnalyticsHandler, RecordSwitch, ::testing::ValuesIn(kSwitchCases),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p) {
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

// One provider throwing from a call: the log names it and the providers
// after it still get the call.
struct ThrowCase {
    const char* name;
    // The recorder's word for the call it is to throw on; the same word opens the line it records
    // for such a call.
    const char* call;
    std::function<void(AnalyticsHandler&)> raise;
    // The one line the provider behind the thrower must have recorded.
    std::string expectCall;
    std::string expectLog;
};

void PrintTo(const ThrowCase& c, std::ostream* out) { *out << c.name; }

class ThrowingProvider : public ::testing::TestWithParam<ThrowCase> {};

// Thrower is registered ahead of After, so the handler meets the failure first. After can only
// have its line if the handler went on to the next provider.
TEST_P(ThrowingProvider, IsLoggedAndTheOthersStillGetTheCall) {
    const ThrowCase& c = GetParam();
    NamedEventWorld world;
    world.m_hub.Initialize(std::nullopt);
    auto thrower = std::make_unique<RecordingEventProvider>("Thrower");
    thrower->ThrowOn(c.call);
    auto after = std::make_unique<RecordingEventProvider>("After");
    const RecordingEventProvider& seen = *after;
    world.m_hub.RegisterProvider(std::move(thrower));
    world.m_hub.RegisterProvider(std::move(after));
    testsupport::LogCapture log;

    // A provider's exception must end inside the handler, so code that sends an event need not
    // catch it.
    EXPECT_NO_THROW(c.raise(world.m_hub));

    EXPECT_EQ(seen.Calls(), std::vector<std::string>{c.expectCall});
    EXPECT_TRUE(log.Contains(c.expectLog)) << c.expectLog;
}

// The thrower's message is the call's word and "refused", and the handler puts it behind its own
// text, as in "failed in LogEvent. event refused". The purchase case looks for the product in the
// log line, the others for the provider.
const ThrowCase kThrowCases[] = {
    {"named event", "event", [](AnalyticsHandler& hub) { hub.SendEvent("level_end", "level", 3); },
     "event level_end level=3", "Analytics provider Thrower failed in LogEvent. event refused"},
    {"progression", "progression",
     [](AnalyticsHandler& hub) {
         // Both enumerators show up as 0 in the recorded line "progression 1 0 0 0 -1", behind the
         // level 1 and the stage 0.
         hub.SendProgressionEvent(1, 0, AnalyticsHandler::ProgressPhase::LEVEL_PROGRESS,
                                  AnalyticsHandler::ProgressState::START, -1);
     },
     "progression 1 0 0 0 -1", "Analytics provider Thrower failed in SendProgressionEvent. progression refused"},
    {"purchase", "purchase",
     [](AnalyticsHandler& hub) { hub.SendProductPurchased(*Decimal::Parse("1.99"), "EUR", "gems_100", "T-1", ""); },
     "purchase gems_100 1.99 EUR", "SendProductPurchased for product gems_100 contained errors. purchase refused"},
    {"pause flush", "flush", [](AnalyticsHandler& hub) { hub.DoOnApplicationPause(true); }, "flush",
     "Analytics provider Thrower failed in FlushSession. flush refused"},
};

INSTANTIATE_TEST_SUITE_P(AnalyticsHandler, ThrowingProvider, ::testing::ValuesIn(kThrowCases),
                         [](const ::testing::TestParamInfo<ThrowCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p) {
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

// The resume call comes first, so a wrong flush there cannot hide among the later ones. Pause and
// quit then add one flush each.
TEST(AnalyticsHandler, PauseFlushesEveryProviderQuitToResumeNothing) {
    NamedEventWorld world;
    world.m_hub.Initialize(std::nullopt);
    auto recorder = std::make_unique<RecordingEventProvider>();
    const RecordingEventProvider& seen = *recorder;
    world.m_hub.RegisterProvider(std::move(recorder));

    world.m_hub.DoOnApplicationPause(false);
    EXPECT_TRUE(seen.Calls().empty());
    world.m_hub.DoOnApplicationPause(true);
    world.m_hub.DoOnApplicationQuit();
    EXPECT_EQ(seen.Calls(), (std::vector<std::string>{"flush", "flush"}));
}

}  // namespace
