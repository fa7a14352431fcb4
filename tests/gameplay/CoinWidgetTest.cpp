// The coin counter: it starts at the balance, counts a quarter of the
// remaining distance per step and then by single coins, jumps to the last
// target when a new balance arrives while counting, and shows the number
// plain or in the localised money format.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "content/RegisterContent.h"
#include "core/facade/Brolvane.h"
#include "core/localisation/TextManager.h"
#include "gameplay/bank/CoinWidget.h"
#include "gameplay/bank/SimpleBank.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "tests/gameplay/BankWorld.h"

namespace {

using TBGameplay::CoinWidget;
using TBGameplay::SimpleBank;

class CoinWidgetTest : public ::testing::Test {
protected:
    // The object is inactive while the widget's fields are filled in and is activated last, so the
    // widget comes up with its text, prefix and suffix in place. The text already shows the
    // balance when this returns, without a frame being stepped.
    CoinWidget& MakeWidget(bool localised = false) {
        platform::GameObject& object = platform::GameObject::Create("Coins");
        object.SetActive(false);
        m_text = &object.AddComponent<platform::Text>();
        auto& widget = object.AddComponent<CoinWidget>();
        widget.m_currentMoney = m_text;
        widget.m_currencyPrefix = "$";
        widget.m_currencySuffix = "!";
        widget.m_localised = localised;
        object.SetActive(true);
        return widget;
    }

    // Every number shown, one entry per change, until the display settles.
    std::vector<int64_t> CountUntilSettled(const CoinWidget& widget, int64_t target) {
        std::vector<int64_t> shown;
        // The limit ends the loop for a widget that never reaches its target; the callers' checks
        // on the last value then fail instead of the test hanging. Frames without a change are
        // left out, so the result does not depend on how many frames one counting step takes.
        for (int frame = 0; frame < 2000 && widget.GetShownValue() != target; ++frame) {
            const int64_t before = widget.GetShownValue();
            m_world.Engine().Step();
            if (widget.GetShownValue() != before) shown.push_back(widget.GetShownValue());
        }
        return shown;
    }

    toolkittest::BankWorld m_world;
    // Points to the text of the widget made last; a test with two widgets has to save the first
    // one itself.
    platform::Text* m_text = nullptr;
};

TEST_F(CoinWidgetTest, CountsAQuarterOfTheDistancePerStepThenSingleCoins) {
    CoinWidget& widget = MakeWidget();
    EXPECT_EQ(m_text->GetText(), "$0!");

    SimpleBank::Instance()->AddMoney(100);
    const std::vector<int64_t> shown = CountUntilSettled(widget, 100);

    // Guards the range of five entries taken on the next line.
    ASSERT_GE(shown.size(), 5u);
    // Quarters are rounded down: 100 / 4 = 25, then 75 / 4 = 18 gives 43, 57 / 4 = 14 gives 57, 43
    // / 4 = 10 gives 67 and 33 / 4 = 8 gives 75. Below a distance of 4 the quarter would be 0, so
    // single coins finish the count, 99 before 100.
    EXPECT_EQ((std::vector<int64_t>(shown.begin(), shown.begin() + 5)), (std::vector<int64_t>{25, 43, 57, 67, 75}));
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_GT(shown[i], shown[i - 1]);
    EXPECT_EQ(shown.back(), 100);
    EXPECT_EQ(shown[shown.size() - 2], 99);
    EXPECT_EQ(m_text->GetText(), "$100!");
}

TEST_F(CoinWidgetTest, ASecondBalanceWhileCountingJumpsToTheFirstTarget) {
    SimpleBank::Instance()->AddMoney(1000);
    CoinWidget& widget = MakeWidget();
    EXPECT_EQ(widget.GetShownValue(), 1000);

    // Spending everything makes 0 the first target. The two assertions after the short step make
    // sure the display is still on its way there, as the jump happens only while counting.
    SimpleBank::Instance()->Purchase(1000);
    m_world.Engine().StepSeconds(0.1f);
    ASSERT_GT(widget.GetShownValue(), 0);
    ASSERT_LT(widget.GetShownValue(), 1000);

    SimpleBank::Instance()->AddMoney(40);
    // The display goes to the old target of 0 at once, without a frame, and counts on from there,
    // so the first value shown is 40 / 4 = 10.
    EXPECT_EQ(widget.GetShownValue(), 0);
    const std::vector<int64_t> shown = CountUntilSettled(widget, 40);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 10);
    EXPECT_EQ(shown.back(), 40);
}

TEST_F(CoinWidgetTest, SetValueShowsAtOnceOrCounts) {
    CoinWidget& widget = MakeWidget();
    widget.SetValue(80, false);
    EXPECT_EQ(m_text->GetText(), "$80!");

    // Counting leaves the display at 80 until a frame runs. It works downwards by the same rule:
    // 80 / 4 = 20, so 60 comes first.
    widget.SetValue(0, true);
    EXPECT_EQ(widget.GetShownValue(), 80);
    const std::vector<int64_t> shown = CountUntilSettled(widget, 0);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 60);
    EXPECT_EQ(m_text->GetText(), "$0!");
}

TEST_F(CoinWidgetTest, TheLocalisedDisplayUsesTheMoneyFormat) {
    // The content is registered before the text manager initialises, and the manager is on the
    // facade before the widget is made, because the widget formats its first text as it comes up.
    RegisterContent();
    auto textManager = std::make_shared<TBLocalisation::Localisation::TextManager>();
    textManager->Initialise();
    TBCore::Brolvane::InitialiseLocalisationBrolvane(textManager);

    SimpleBank::Instance()->AddMoney(1'234'567);
    MakeWidget(true);
    // The localised format replaces the plain one altogether: the prefix and suffix set by the
    // fixture do not appear.
    EXPECT_EQ(m_text->GetText(), "1,234,567");
}

// A second widget that was never toggled serves as the yardstick. If re-enabling left two counts
// running, the toggled widget would pull ahead within these frames.
TEST_F(CoinWidgetTest, ReEnablingAWidgetDoesNotCountFaster) {
    CoinWidget& toggled = MakeWidget();
    // Saved here because making the second widget points the fixture's text at that one.
    platform::Text* toggledText = m_text;
    CoinWidget& steady = MakeWidget();
    toggled.SetEnabled(false);
    toggled.SetEnabled(true);

    SimpleBank::Instance()->AddMoney(1000);
    for (int frame = 0; frame < 12; ++frame) {
        m_world.Engine().Step();
        EXPECT_EQ(toggled.GetShownValue(), steady.GetShownValue()) << "frame " << frame;
    }
    EXPECT_EQ(toggledText->GetText(), m_text->GetText());
}

TEST_F(CoinWidgetTest, ADestroyedWidgetNoLongerListens) {
    CoinWidget& widget = MakeWidget();
    platform::Destroy(widget.GetGameObject());
    // The frame lets the destruction take effect before the balance changes. This was the only
    // widget in the test, so the static event must end up with no subscribers.
    m_world.Engine().Step();
    SimpleBank::Instance()->AddMoney(5);
    EXPECT_EQ(SimpleBank::MoneyValueChanged.SubscriberCount(), 0u);
}

}  // namespace
