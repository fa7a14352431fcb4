// The world of the advert manager suites: a test engine with its fake clock,
// in-memory saves with the statistics of use and a core canvas on the
// facade, a settings document the test fills (ad settings with both results
// locations and a waterfall naming the adapter for every kind), recorded
// analytics, the scriptable mediation SDK as the network's agent, and a
// cross-promotion display the test scripts. Start() makes the manager as
// start-up does.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/configs/AdsSdkConfigContent.h"
#include "content/ui/RewardAdBlockerTemplate.h"
#include "core/facade/Brolvane.h"
#include "core/savedata/SaveDataManager.h"
#include "core/stats/UseStatsManager.h"
#include "monetisation/ads/AdEvents.h"
#include "monetisation/ads/AdsManager.h"
#include "monetisation/crosspromotion/CrossPromotionDisplay.h"
#include "platform/ads/AdMediationSdk.h"
#include "platform/ads/FakeAdMediationSdk.h"
#include "platform/objects/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "settings/gamesettings/FrameworkSettingsGroups.h"
#include "tests/core/SettingsDocumentSource.h"
#include "tests/support/CoreUIWorld.h"
#include "tests/support/NamedEventRecorder.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"
#include "tests/support/UIWorld.h"

namespace adstest {

using TBAds::Ads::AdEvents;
using TBAds::Ads::AdsManager;
using TBGameSettings::GameSettings::AdPlacementProviderWaterfall;
using TBGameSettings::GameSettings::AdSettings;
using TBGameSettings::GameSettings::InterstitialLocation;
using TBGameSettings::GameSettings::RewardAdBlockerSettings;
using VideoResult = AdsManager::VideoResult;

// Gives the enumerator's name for readable failure messages. The switch has no default, so a
// compiler that warns on unhandled enumerators can point out a newly added result.
inline const char* Name(VideoResult result) {
    switch (result) {
        case VideoResult::Failed: return "Failed";
        case VideoResult::FailedNoInternet: return "FailedNoInternet";
        case VideoResult::Skipped: return "Skipped";
        case VideoResult::Finished: return "Finished";
    }
    // Reached when the value is none of the four enumerators, for example after a cast from an
    // integer.
    return "?";
}

// The scene's advert interface: the blocker's template, or none.
class AdvertInterface final : public AdsManager::IDelegate {
public:
    // Returns a copy of the field as it stands at the call, so a test may change or reset the
    // blocker between two requests.
    std::optional<std::string> GetRewardAdBlocker() const override { return blocker; }
    std::optional<std::string> blocker = Content::RewardAdBlockerTemplate::PATH;
};

// A cross-promotion display whose slots the test opens; it writes down what
// it is asked to do.
class ScriptedDisplay final : public TBCrossPromotion::CrossPromotion::CrossPromotionDisplay {
public:
    // Reading the flag does not use it up: the slot stays open until the test sets it back to
    // false.
    bool CanShowCrossPromotionInterstitial() override { return interstitialAvailable; }
    void ShowCrossPromotionInterstitial(std::function<void()> onFinish, const std::string& location) override {
        calls.push_back("show interstitial " + location);
        // The callback is kept, not called, so the interstitial counts as still running until the
        // test calls the held entry itself. Entries stay in request order and are not removed once
        // called.
        heldInterstitials.push_back(std::move(onFinish));
    }
    void OtherInsterstitialShown() override { calls.push_back("other interstitial shown"); }
    bool CanShowCrossPromotionBanner() override { return bannerAvailable; }
    void ShowCrossPromotionBanner(std::function<void()> displayed, std::function<void()> failed) override {
        calls.push_back("show banner");
        // Counts requests, not successes: a banner that fails at once still raises it.
        ++bannersShown;
        if (bannerFailsAtOnce) {
            // The failure is told inside the call, before the caller gets control back. The early
            // return leaves bannerDone as it was, so it may still hold the callback of an earlier
            // banner.
            failed();
            return;
        }
        // One callback is held: a second request replaces the first. It is empty until a banner
        // has been accepted, and calling an empty std::function throws.
        bannerDone = std::move(displayed);
    }
    void BannerDestroy() override { calls.push_back("destroy banner"); }

    bool interstitialAvailable = false;
    bool bannerAvailable = false;
    bool bannerFailsAtOnce = false;
    int bannersShown = 0;
    std::vector<std::string> calls;
    std::vector<std::function<void()>> heldInterstitials;
    std::function<void()> bannerDone;
};

// Make the world, adjust the document, the SDK or the display, then call Start() and drive the
// manager. The event handlers and the manager hold pointers into this object, so it must stay at
// its address while they are in use. The engine is the first member, so it is built before the
// others and destroyed after them.
class AdsWorld {
public:
    static constexpr const char* BEFORE = "before_results";
    static constexpr const char* AFTER = "after_results";

    explicit AdsWorld(float frameTime = 0.1f) : m_engine(frameTime) {
        // The store object already exists by now, but it is not initialised until below, so the
        // switch to memory comes before that.
        testsupport::UseMemoryStorage();
        Content::AdsSdkConfigContent::Register();
        Content::RewardAdBlockerTemplate::Register();
        m_store->Initialise(nullptr);
        // The statistics are handed the store, so the store has to be initialised first.
        m_stats->Initialise(*m_store);
        const testsupport::CoreUIWorld core = testsupport::MakeCoreUI();
        // The facade shares the very store and statistics held here, which lets
        // InterstitialsWatched() read what is counted through it.
        TBCore::Brolvane::InitialiseCoreBrolvane(m_store, m_stats, {}, nullptr, core.coreUI, nullptr, {});

        auto ads = std::make_shared<AdSettings>();
        // Both locations start out allowed and with a cooldown of 0; a test about either one
        // changes it through Ads().
        ads->interstitialLocationSettings = std::vector<std::shared_ptr<InterstitialLocation>>{
            Location(BEFORE, true, 0), Location(AFTER, true, 0)};
        ads->rewardAdBlockerSettings = std::make_shared<RewardAdBlockerSettings>();
        Document().adSettings = ads;
        // Ads() and Blocker() reach adSettings alone, so a test that wants an Android group has to
        // set and edit it through Document().
        Document().adSettingsAndroid = nullptr;
        Document().adPlacementProviderWaterfall = Waterfall({"IronSource"});
        // Installed before Start() makes the manager. The world keeps its own pointer to the same
        // object, so Sdk() scripts the one in use.
        platform::ads::AdMediationSdk::Set(m_sdk);
    }

    static std::shared_ptr<InterstitialLocation> Location(const std::string& name, bool canShow, int64_t cooldown) {
        auto location = std::make_shared<InterstitialLocation>();
        location->location = name;
        location->canShow = canShow;
        location->cooldown = cooldown;
        return location;
    }

    // The same names for every kind.
    static std::shared_ptr<AdPlacementProviderWaterfall> Waterfall(const std::vector<std::string>& names) {
        auto waterfall = std::make_shared<AdPlacementProviderWaterfall>();
        // The waterfall's entries are optional strings, so the range constructor wraps each name:
        // {"IronSource"} becomes a list of one filled entry. Order is kept, and an empty input
        // gives four empty lists.
        std::vector<std::optional<std::string>> list(names.begin(), names.end());
        waterfall->interstitial = list;
        waterfall->reward = list;
        waterfall->banner = list;
        waterfall->playable = list;
        return waterfall;
    }

    // Made and initialised as start-up does, linked to the display, and one
    // frame run.
    AdsManager& Start() {
        // Meant to be called once per world: a second call would create another object and move
        // m_manager to its component.
        platform::GameObject& object = platform::GameObject::Create(AdsManager::OBJECT_NAME);
        m_manager = &object.AddComponent<AdsManager>();
        // The manager gets the address of a member, so later changes through Interface() reach the
        // same delegate.
        m_manager->Initialise(&m_interface);
        m_manager->SetCrossPromotionDisplay(m_display);
        m_manager->LoadInterstitial();
        m_engine.Step();
        // Drops the SDK calls made during start-up, so a test's list begins with its own actions.
        // The display's calls and the event counts are not cleared here.
        m_sdk->ClearCalls();
        return *m_manager;
    }

    TBGameSettings::GameSettings::GameSettings& Document() { return m_settings.Document(); }
    // Follows the pointer without a check, so it must not be called after a test has set the group
    // to null. A reference taken earlier does not follow a replaced group.
    AdSettings& Ads() { return *Document().adSettings; }
    RewardAdBlockerSettings& Blocker() { return *Ads().rewardAdBlockerSettings; }
    testsupport::TestEngine& Engine() { return m_engine; }
    platform::ads::FakeAdMediationSdk& Sdk() { return *m_sdk; }
    ScriptedDisplay& Display() { return *m_display; }
    AdvertInterface& Interface() { return m_interface; }
    // Valid after Start(); before that the pointer is null.
    AdsManager& Manager() { return *m_manager; }
    const testsupport::NamedEventRecorder& Analytics() const { return m_analytics; }
    int InterstitialsWatched() const { return m_stats->GetInterstitialsWatched(); }

    // Counts of the advert events raised, by name.
    struct Heard {
        // Counting begins with construction, so events raised during Start() are included.
        int started = 0, shown = 0, failed = 0, interstitialShown = 0, rewardShown = 0, rewardSkipped = 0;
    };
    const Heard& Events() const { return m_heard; }

private:
    testsupport::TestEngine m_engine;
    testsupport::UIWorld m_ui;
    settingsdoc::SettingsDocumentSource m_settings;
    testsupport::NamedEventRecorder m_analytics;
    std::shared_ptr<TBCore::SaveData::SaveDataManager> m_store = std::make_shared<TBCore::SaveData::SaveDataManager>();
    std::shared_ptr<TBCore::Stats::UseStatsManager> m_stats = std::make_shared<TBCore::Stats::UseStatsManager>();
    std::shared_ptr<platform::ads::FakeAdMediationSdk> m_sdk = std::make_shared<platform::ads::FakeAdMediationSdk>();
    std::shared_ptr<ScriptedDisplay> m_display = std::make_shared<ScriptedDisplay>();
    AdvertInterface m_interface;
    // Not owned: the component belongs to the game object that Start() creates.
    AdsManager* m_manager = nullptr;

    Heard m_heard;
    // The lambda runs at once while the members are initialised, so the handlers are in place
    // before the constructor's body. It stands after m_heard because the handlers write to it:
    // members are built in this order and destroyed in reverse.
    std::vector<TBCore::Events::Subscription> m_subscriptions = [this] {
        std::vector<TBCore::Events::Subscription> subscriptions;
        subscriptions.push_back(AdEvents::AdStartedShow.Subscribe([this] { ++m_heard.started; }));
        // The event's text is ignored; the tally is by kind of event alone.
        subscriptions.push_back(AdEvents::AdShown.Subscribe([this](const std::string&) { ++m_heard.shown; }));
        subscriptions.push_back(AdEvents::AdFailedShow.Subscribe([this] { ++m_heard.failed; }));
        subscriptions.push_back(
            AdEvents::InterstitialAdShown.Subscribe([this](const std::string&) { ++m_heard.interstitialShown; }));
        subscriptions.push_back(AdEvents::RewardAdShown.Subscribe([this](const std::string&) { ++m_heard.rewardShown; }));
        subscriptions.push_back(
            AdEvents::RewardAdSkipped.Subscribe([this](const std::string&) { ++m_heard.rewardSkipped; }));
        return subscriptions;
    }();
};

}  // namespace adstest
