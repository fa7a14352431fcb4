// Named resources in the player preferences: what a saved text registers
// as, purchases that the amount does not cover, the change event, the 64-bit
// and boolean preference helpers, and the widget that counts toward its own
// resource only.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "gameplay/resources/PlayerPrefsExtension.h"
#include "gameplay/resources/ResourcesManager.h"
#include "gameplay/resources/ResourcesWidget.h"
#include "platform/objects/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Graphics.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using TBGameplay::PlayerPrefsExtension;
using TBGameplay::ResourcesManager;
using TBGameplay::ResourcesWidget;
using Change = std::pair<std::string, int64_t>;

// Records each change event as a pair of name and amount, in the order they arrive. The
// subscription is the last member and is destroyed before the list that it fills.
class ResourcesTest : public ::testing::Test {
protected:
    ResourcesTest() {
        testsupport::UseMemoryStorage();
        m_onChange = ResourcesManager::ResourceValueChanged.Subscribe(
            [this](const std::string& id, int64_t amount) { m_changes.emplace_back(id, amount); });
    }

    static ResourcesManager& Resources() { return *ResourcesManager::Instance(); }

    testsupport::TestEngine m_engine;
    std::vector<Change> m_changes;
    TBCore::Events::Subscription m_onChange;
};

TEST_F(ResourcesTest, ARegisteredResourceStartsFromItsSavedText) {
    struct Case {
        const char* name;
        std::optional<std::string> saved;
        int64_t amount;
    };
    // The whole text has to be a number that fits into 64 bits. Otherwise the amount is 0: 12abc
    // does not become 12, and twenty nines are not cut down to the largest amount, which itself is
    // still accepted.
    const Case cases[] = {
        {"nothing saved", std::nullopt, 0},
        {"an empty text", "", 0},
        {"a number", "1234", 1234},
        {"a negative number", "-5", -5},
        {"a signed number", "+7", 7},
        {"the largest amount", "9223372036854775807", INT64_MAX},
        {"text after the digits", "12abc", 0},
        {"not a number", "gold", 0},
        {"beyond 64 bits", "99999999999999999999", 0},
        {"a fraction", "2.5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a name of its own, because registering the same resource twice throws.
        const std::string id = std::string("res_") + c.name;
        // The text must be stored before registration, which is when it is read. A case without a
        // value writes nothing, so a missing key is tested apart from an empty text.
        if (c.saved) platform::PlayerPrefs::SetString(ResourcesManager::PREFS_RESOURCE + id, *c.saved);
        m_changes.clear();
        Resources().RegisterResource(id);
        EXPECT_EQ(Resources().GetResource(id), c.amount);
        // Registering announces the starting amount exactly once, even when it is 0.
        EXPECT_EQ(m_changes, (std::vector<Change>{{id, c.amount}}));
    }
}

TEST_F(ResourcesTest, ASecondPurchaseThatTheAmountNoLongerCoversIsRefused) {
    Resources().RegisterResource("gems");
    Resources().Add("gems", 100);
    // Drops the events from registering and adding, so that the list below holds the purchases
    // alone.
    m_changes.clear();

    // 100 - 60 leaves 40. The same price is then more than the amount, so the second purchase
    // returns false, takes nothing and sends no event.
    EXPECT_TRUE(Resources().Purchase("gems", 60));
    EXPECT_FALSE(Resources().CanAfford("gems", 60));
    EXPECT_FALSE(Resources().Purchase("gems", 60));

    EXPECT_EQ(Resources().GetResource("gems"), 40);
    // The key is written out in full here. Players' saved amounts are found under this name, so
    // changing the prefix has to fail a test.
    EXPECT_EQ(platform::PlayerPrefs::GetString("Resource_gems"), "40");
    EXPECT_EQ(m_changes, (std::vector<Change>{{"gems", 40}}));
    // A price equal to the amount can be paid.
    EXPECT_TRUE(Resources().CanAfford("gems", 40));
}

TEST_F(ResourcesTest, ChangesAreSavedAsDecimalTextAndAnnounced) {
    Resources().RegisterResource("wood");
    // Five thousand million does not fit into 32 bits, so a narrower type anywhere on the way to
    // the event would show up here.
    Resources().Add("wood", 5'000'000'000);
    Resources().Add("wood", -1);
    // Unlike a purchase, overriding makes no check against the amount, and a value below zero is
    // kept, announced and saved.
    Resources().OverrideValue("wood", -3);
    EXPECT_EQ(m_changes,
              (std::vector<Change>{{"wood", 0}, {"wood", 5'000'000'000}, {"wood", 4'999'999'999}, {"wood", -3}}));
    EXPECT_EQ(platform::PlayerPrefs::GetString("Resource_wood"), "-3");
    // The default of 9 would be returned if the saved text were missing or could not be read.
    EXPECT_EQ(PlayerPrefsExtension::GetLong("Resource_wood", 9), -3);
}

TEST_F(ResourcesTest, RegisteringTwiceAndReadingAnUnknownResourceFail) {
    Resources().RegisterResource("stone");
    // A second registration throws instead of quietly reading the saved amount again.
    EXPECT_THROW(Resources().RegisterResource("stone"), std::invalid_argument);
    EXPECT_THROW(Resources().GetResource("iron"), std::out_of_range);
    EXPECT_THROW(Resources().Add("iron", 1), std::out_of_range);
    EXPECT_THROW(Resources().Purchase("iron", 1), std::out_of_range);
    // The failed calls must not leave a saved entry behind for a resource that was never
    // registered.
    EXPECT_FALSE(platform::PlayerPrefs::HasKey("Resource_iron"));
}

TEST_F(ResourcesTest, BooleansAreTheIntegerOne) {
    struct Case {
        const char* name;
        std::optional<int> saved;
        bool defaultValue;
        bool expected;
    };
    // Any saved number other than 1 reads as false, and the default applies only when nothing is
    // saved.
    const Case cases[] = {
        {"absent, default true", std::nullopt, true, true},
        {"absent, default false", std::nullopt, false, false},
        {"one", 1, false, true},
        {"zero", 0, true, false},
        {"two is not true", 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the value of the previous case, which would otherwise be found by a case that
        // saves nothing.
        platform::PlayerPrefs::DeleteKey("flag");
        if (c.saved) platform::PlayerPrefs::SetInt("flag", *c.saved);
        EXPECT_EQ(PlayerPrefsExtension::GetBool("flag", c.defaultValue), c.expected);
    }
    PlayerPrefsExtension::SetBool("flag", true);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("flag"), 1);
    PlayerPrefsExtension::SetBool("flag", false);
    // With a default of 7, a result of 0 proves that false is stored as a number and not by
    // removing the key.
    EXPECT_EQ(platform::PlayerPrefs::GetInt("flag", 7), 0);
}

class ResourcesWidgetTest : public ResourcesTest {
protected:
    ResourcesWidget& MakeWidget(const std::string& resource) {
        platform::GameObject& object = platform::GameObject::Create("Resource " + resource);
        // The widget must not start before its text and resource name are set, so the object is
        // activated last. The starting amount is then on display without a frame in between.
        object.SetActive(false);
        m_text = &object.AddComponent<platform::Text>();
        auto& widget = object.AddComponent<ResourcesWidget>();
        widget.m_currentValue = m_text;
        widget.m_resource = resource;
        widget.m_resourcePrefix = "<";
        widget.m_resourceSuffix = " gems>";
        object.SetActive(true);
        return widget;
    }

    // Every number shown, one entry per change, until the display settles.
    std::vector<int64_t> CountUntilSettled(const ResourcesWidget& widget, int64_t target) {
        std::vector<int64_t> shown;
        // The limit on frames ends the loop if the display never reaches the target, so a fault
        // fails the test instead of hanging it.
        for (int frame = 0; frame < 2000 && widget.GetShownValue() != target; ++frame) {
            const int64_t before = widget.GetShownValue();
            m_engine.Step();
            // Frames that leave the number unchanged add nothing, so the result does not depend on
            // how many frames pass between two numbers.
            if (widget.GetShownValue() != before) shown.push_back(widget.GetShownValue());
        }
        return shown;
    }

    platform::Text* m_text = nullptr;
};

TEST_F(ResourcesWidgetTest, StartsAtTheAmountAndCountsTowardEachChange) {
    Resources().RegisterResource("gems");
    Resources().Add("gems", 1'234'567);
    ResourcesWidget& widget = MakeWidget("gems");
    EXPECT_EQ(m_text->GetText(), "<1,234,567 gems>");

    Resources().OverrideValue("gems", 1'234'667);
    // The change alone does not move the display; counting takes place in the frames that follow.
    EXPECT_EQ(widget.GetShownValue(), 1'234'567);
    const std::vector<int64_t> shown = CountUntilSettled(widget, 1'234'667);
    // The checks below take the first three entries and the last but one, so a shorter list has to
    // stop the test.
    ASSERT_GE(shown.size(), 3u);
    // The gap starts at 100, and the steps of 25, 18 and 14 match a quarter of what remains,
    // rounded down: 100, then 75, then 57.
    EXPECT_EQ((std::vector<int64_t>(shown.begin(), shown.begin() + 3)),
              (std::vector<int64_t>{1'234'592, 1'234'610, 1'234'624}));
    // Near the end a quarter of the gap would round down to nothing. The display then moves by
    // one, so it passes 1,234,666 and still arrives.
    EXPECT_EQ(shown[shown.size() - 2], 1'234'666);
    EXPECT_EQ(m_text->GetText(), "<1,234,667 gems>");

    // Spending the whole amount makes the display count downwards, and it has to stop at exactly
    // 0.
    Resources().Purchase("gems", 1'234'667);
    EXPECT_EQ(CountUntilSettled(widget, 0).back(), 0);
    EXPECT_EQ(m_text->GetText(), "<0 gems>");
}

TEST_F(ResourcesWidgetTest, IgnoresEveryOtherResource) {
    Resources().RegisterResource("gems");
    Resources().RegisterResource("wood");
    ResourcesWidget& widget = MakeWidget("gems");
    Resources().Add("wood", 50);
    // A full second gives a mistaken reaction to the wood time to become visible.
    m_engine.StepSeconds(1.0f);
    EXPECT_EQ(widget.GetShownValue(), 0);
    EXPECT_EQ(m_text->GetText(), "<0 gems>");
}

TEST_F(ResourcesWidgetTest, AResourceRegisteredLaterCountsFromZero) {
    platform::PlayerPrefs::SetString("Resource_gems", "8");
    // The widget starts before its resource is registered. It shows 0 and does not look at the
    // saved 8 by itself.
    ResourcesWidget& widget = MakeWidget("gems");
    EXPECT_EQ(m_text->GetText(), "<0 gems>");
    Resources().RegisterResource("gems");
    // Registration announces 8. The first step is a quarter of 8, which is 2; a quarter of the
    // remaining 6 rounds down to 1, and from there the display goes up one at a time.
    EXPECT_EQ(CountUntilSettled(widget, 8), (std::vector<int64_t>{2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
