// The special-offer manager over the facade's saves and statistics, a core
// canvas and a scripted transport for the pictures: the pictures asked for
// under the picture base address, the first offer that passes shown in its
// pop-up with its picture, a picture that fails leaving its offer out, the
// showing recorded so the repeat count holds, and nothing offline.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/AnalyticsVocabulary.h"
#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/savedata/SaveDataManager.h"
#include "core/stats/UseStatsManager.h"
#include "core/ui/PopUpBase.h"
#include "core/ui/PopUpInfo.h"
#include "core/utils/time/TimeUtils.h"
#include "core/webimages/WebImage.h"
#include "content/ui/SpecialOfferTemplate.h"
#include "monetisation/market/MarketManager.h"
#include "monetisation/market/SpecialOfferManager.h"
#include "monetisation/market/SpecialOfferPopup.h"
#include "platform/device/Reachability.h"
#include "platform/objects/GameObject.h"
#include "platform/render/Texture2D.h"
#include "platform/web/FakeWebTransport.h"
#include "platform/web/Web.h"
#include "server/requests/ProductSpecialOffer.h"
#include "tests/core/WebImageFixture.h"
#include "tests/support/CoreUIWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedEventRecorder.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"
#include "tests/support/UIWorld.h"

namespace {

using TBCore::SaveData::BucketSpecialOffer;
using TBMarket::Market::MarketManager;
using TBMarket::Market::SpecialOfferManager;
using TBMarket::UI::SpecialOfferPopup;
using Offer = TBServer::Requests::ProductSpecialOffer;
using Reply = platform::FakeWebTransport::Reply;

// Has no trailing slash, and the offers' picture paths have no leading one, so the slash seen in
// the requested addresses is supplied when the two are joined.
constexpr const char* PICTURE_BASE = "http://peer.test";

// Stands for the scene side. Its path can be changed during a test, and the manager, which holds a
// pointer to it, sees the change at the next attempt to show.
class OfferTemplate final : public MarketManager::IDelegate {
public:
    std::optional<std::string> GetSpecialOfferTemplate() const override { return path; }
    std::optional<std::string> GetSubscriptionFullScreenTemplate() const override { return std::nullopt; }
    bool GetSubscriptionsClientSwitchEnabled() const override { return false; }
    std::optional<std::string> path = Content::SpecialOfferTemplate::PATH;
};

// Makes an offer for the location the tests ask about, with one boot-count trigger that the
// fixture already satisfies. The texts are built from the id, so a test can tell whose texts a
// pop-up shows.
std::shared_ptr<Offer> MakeOffer(const std::string& id, const std::string& imageURL, int32_t repeatCount = -1) {
    auto offer = std::make_shared<Offer>();
    offer->objectID = id;
    offer->productCode = id + "_product";
    offer->imageURL = imageURL;
    offer->title = id + " title";
    offer->subtitle = id + " subtitle";
    offer->body = id + " body";
    offer->locations = std::vector<std::optional<std::string>>{"home"};
    auto trigger = std::make_shared<Offer::Trigger>();
    trigger->conditionType = "boot_count";
    trigger->value = 1;
    offer->triggers = std::vector<std::shared_ptr<Offer::Trigger>>{trigger};
    offer->repeatCount = repeatCount;
    return offer;
}

void GoOnline(bool online) {
    platform::Reachability::SetInternetReachability(online ? platform::NetworkReachability::ReachableViaLocalAreaNetwork
                                                           : platform::NetworkReachability::NotReachable);
}

class SpecialOffers : public ::testing::Test {
protected:
    // The order follows the dependencies: memory storage before the store, the store before the
    // statistics, and the market initialised before its product manager is handed to the offers.
    SpecialOffers() {
        testsupport::UseMemoryStorage();
        Content::SpecialOfferTemplate::Register();
        m_store->Initialise(nullptr);
        m_stats->Initialise(*m_store);
        const testsupport::CoreUIWorld core = testsupport::MakeCoreUIWithInfoPopUp();
        TBCore::Brolvane::InitialiseCoreBrolvane(m_store, m_stats, {}, nullptr, core.coreUI, nullptr, {});
        m_market->Initialise(nullptr);
        TBCore::Brolvane::InitialiseMarketBrolvane(m_market);
        m_offers.Initialise(*m_market->GetProductManager(), &m_template);
        platform::Web::SetTransport(m_transport);
        TBCore::Utils::WebImage::SetPrefixURL(PICTURE_BASE);
        // A path with "missing" in it gets a 404; any other gets a PNG 256 wide, the width the
        // picture test looks for in the pop-up.
        m_transport->SetResponder([](const platform::WebRequest& request) {
            if (request.url.find("missing") != std::string::npos) return Reply::Answer(404, "not here", "HTTP 404");
            return Reply::Answer(200, webimages::Png(256, 128));
        });
        GoOnline(true);
    }
    // The transport is set process-wide, so it is taken out again and the next test does not reach
    // this one's.
    ~SpecialOffers() override { platform::Web::SetTransport(nullptr); }

    // Hands the offers over and waits until every picture answered.
    void Receive(std::vector<std::shared_ptr<Offer>> offers) {
        // Requests need frames to be answered, and whether an offer stays in depends on its
        // picture, so the steps come before any lookup.
        m_offers.SetSpecialOffers(std::move(offers));
        m_engine.Step(3);
    }

    static SpecialOfferPopup* ShownPopUp() { return platform::FindObjectOfType<SpecialOfferPopup>(); }

    // A press where the player sees the button, through the pointer.
    static void Tap(const platform::GameObject& popUp, const std::string& buttonName) {
        // Goes through the pointer at the button's centre rather than calling the button, so
        // something lying over it would take the press. The first button of that name is pressed;
        // finding none records a failure but lets the test run on.
        for (const platform::Button* button : popUp.GetComponentsInChildren<platform::Button>()) {
            if (button->GetGameObject().GetName() != buttonName) continue;
            testsupport::UIWorld::Tap(testsupport::UIWorld::CentreOf(*button));
            return;
        }
        ADD_FAILURE() << "no button " << buttonName;
    }

    // Members are destroyed in reverse order, so the engine outlives the rest.
    testsupport::TestEngine m_engine;
    testsupport::UIWorld m_ui;
    testsupport::NamedEventRecorder m_events;
    std::shared_ptr<TBCore::SaveData::SaveDataManager> m_store = std::make_shared<TBCore::SaveData::SaveDataManager>();
    std::shared_ptr<TBCore::Stats::UseStatsManager> m_stats = std::make_shared<TBCore::Stats::UseStatsManager>();
    std::shared_ptr<MarketManager> m_market = std::make_shared<MarketManager>();
    std::shared_ptr<platform::FakeWebTransport> m_transport = std::make_shared<platform::FakeWebTransport>();
    // Declared before m_offers, which is given its address, so it outlives the manager.
    OfferTemplate m_template;
    SpecialOfferManager m_offers;
};

TEST_F(SpecialOffers, APictureThatFailsLeavesItsOfferOutAndTheNextOneShowsWithItsPicture) {
    testsupport::LogCapture log;
    // The order matters: broken comes first and must be passed over, and gold must win over plain,
    // which could be shown as well.
    Receive({MakeOffer("broken", "offers/missing.png"), MakeOffer("gold", "offers/gold.png"),
             MakeOffer("plain", "")});

    std::vector<std::string> asked;
    for (const auto& request : m_transport->GetSentRequests()) asked.push_back(request.url);
    EXPECT_EQ(asked, (std::vector<std::string>{"http://peer.test/offers/missing.png", "http://peer.test/offers/gold.png"}))
        << "only offers with a picture path ask, under the picture base address";
    EXPECT_TRUE(log.Contains("offers/missing.png of the special offer broken did not load"));
    // The lookup returns the first offer that passes; with broken left out that is gold. It shows
    // nothing by itself, as the single event at the end confirms.
    EXPECT_EQ(m_offers.FindValidSpecialOfferAtLocation("home")->objectID, "gold");

    ASSERT_TRUE(m_offers.TryShowSpecialOfferAtLocation("home", false));
    SpecialOfferPopup* popUp = ShownPopUp();
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->GetSpecialOffer()->objectID, "gold");
    EXPECT_EQ(popUp->m_titleText->GetText(), "gold title");
    EXPECT_EQ(popUp->m_subtitleText->GetText(), "gold subtitle");
    EXPECT_EQ(popUp->m_bodyText->GetText(), "gold body");
    ASSERT_NE(popUp->m_mainImage->GetTexture(), nullptr);
    EXPECT_EQ(popUp->m_mainImage->GetTexture()->GetWidth(), 256);
    EXPECT_FALSE(popUp->m_offerText->GetGameObject().activeSelf()) << "no old product: no earlier price";
    EXPECT_FALSE(popUp->m_offerDescriptorText->GetGameObject().activeSelf());
    EXPECT_EQ(m_events.Lines(), std::vector<std::string>{"special_offer_popup product_id=gold_product"});
}

TEST_F(SpecialOffers, AShowingIsRecordedSoARepeatCountOfZeroShowsOnce) {
    Receive({MakeOffer("once", "", 0), MakeOffer("always", "")});
    // Taken with no engine step before the showing, so the recorded times can be compared for
    // equality.
    const int64_t shownAt = TBCore::Utils::TimeUtils::GetEpochTimeMills();
    ASSERT_TRUE(m_offers.TryShowSpecialOfferAtLocation("home", false));
    EXPECT_EQ(ShownPopUp()->GetSpecialOffer()->objectID, "once");

    const auto* core = TBCore::Brolvane::Core();
    // The last offer time is one value for all offers, while the count, cool-down time, boots and
    // sessions are kept under the offer's id.
    EXPECT_EQ(core->GetLong(BucketSpecialOffer::LAST_OFFER_TIME), shownAt);
    EXPECT_EQ(core->GetInt(BucketSpecialOffer::REPEAT_SHOWN_COUNT, 0, "once"), 1);
    EXPECT_EQ(core->GetLong(BucketSpecialOffer::REPEAT_COOLDOWN_LAST_SHOWN_TIME, 0, "once"), shownAt);
    EXPECT_EQ(core->GetInt(BucketSpecialOffer::REPEAT_COOLDOWN_BOOTS_AT_LAST_SHOWN, 0, "once"),
              m_stats->GetNumberOfBoots());
    EXPECT_EQ(core->GetInt(BucketSpecialOffer::REPEAT_COOLDOWN_SESSIONS_AT_LAST_SHOWN, 0, "once"),
              m_stats->GetNumberOfSessions());
    // Showing one offer must leave another's count alone, or it would use up its showings.
    EXPECT_EQ(core->GetInt(BucketSpecialOffer::REPEAT_SHOWN_COUNT, 0, "always"), 0);

    EXPECT_FALSE(m_offers.TryShowSpecialOfferAtLocation("home", false)) << "a pop-up is open";
    EXPECT_FALSE(m_offers.CanShowSpecialOfferAtLocation("home"));
    Tap(ShownPopUp()->GetGameObject(), "CloseButton");
    // The pop-up exists until its outro has played, and while it does no other offer may show.
    m_engine.Step(60);  // the outro
    ASSERT_EQ(ShownPopUp(), nullptr);

    // The shown count of the first offer is now 1, above its repeat count of 0, so the search goes
    // on to the next one.
    ASSERT_TRUE(m_offers.TryShowSpecialOfferAtLocation("home", false));
    EXPECT_EQ(ShownPopUp()->GetSpecialOffer()->objectID, "always") << "the first one has had its showing";
}

TEST_F(SpecialOffers, OfflineNoOfferShowsAndTheBuyButtonShowsTheInformationPopUp) {
    Receive({MakeOffer("plain", "")});
    GoOnline(false);
    // Same offer and arguments as the successful attempt below, so connectivity is the one thing
    // that differs.
    EXPECT_FALSE(m_offers.TryShowSpecialOfferAtLocation("home", true));
    EXPECT_EQ(ShownPopUp(), nullptr);

    GoOnline(true);
    ASSERT_TRUE(m_offers.TryShowSpecialOfferAtLocation("home", true));
    // The connection goes after the offer is shown, so the press itself has to notice it.
    GoOnline(false);
    Tap(ShownPopUp()->GetGameObject(), "OfferBuyButton");
    EXPECT_NE(platform::FindObjectOfType<TBCore::UI::PopUpInfo>(), nullptr);
    EXPECT_NE(ShownPopUp(), nullptr) << "nothing was bought, so the offer stays open";
}

TEST_F(SpecialOffers, WithoutTheSceneSidesTemplateNothingShows) {
    Receive({MakeOffer("plain", "")});
    m_template.path = std::nullopt;
    EXPECT_FALSE(m_offers.TryShowSpecialOfferAtLocation("home", true));
    m_template.path = "";
    EXPECT_FALSE(m_offers.TryShowSpecialOfferAtLocation("home", true));
    EXPECT_EQ(ShownPopUp(), nullptr);
    // A failed attempt must record no showing, or the offer would lose a repeat without having
    // been seen.
    EXPECT_EQ(TBCore::Brolvane::Core()->GetInt(BucketSpecialOffer::REPEAT_SHOWN_COUNT, 0, "plain"), 0);
}

}  // namespace
