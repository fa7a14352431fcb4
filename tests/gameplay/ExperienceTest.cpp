// Experience: one level per gift, the carry-over of restarting tables, the
// last level that is final (no second level-up, no division by zero), the
// saved level and XP, and the widget's labels and smoothly filling bar.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/events/Subscription.h"
#include "gameplay/experience/ExpData.h"
#include "gameplay/experience/Experience.h"
#include "gameplay/experience/ExperienceManager.h"
#include "gameplay/experience/ExperienceWidget.h"
#include "platform/objects/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Graphics.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using TBGameplay::ExpData;
using TBGameplay::Experience;
using TBGameplay::ExperienceManager;
using TBGameplay::ExperienceWidget;

// Drives the experience rules at three depths: Experience alone, then through ExperienceManager,
// then as seen by an ExperienceWidget. The fixture swaps in memory storage and writes each
// level-up and XP announcement into one list of strings, so a test can compare both content and
// order. Objects are built inactive, given their table and flags, and then activated, because the
// components need their fields in place by then. The widget fixture inherits all this and steps
// the engine to watch the bar fill. This helper gives level i the reward 10 * (i + 1), so a reward
// identifies its level.
std::shared_ptr<const ExpData> Table(std::vector<int> targets) {
    auto data = std::make_shared<ExpData>();
    for (size_t i = 0; i < targets.size(); ++i) data->levelData.push_back({targets[i], 10 * static_cast<int>(i + 1)});
    return data;
}

class ExperienceTest : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so both handlers can write to m_events
    // through this.
    ExperienceTest() {
        testsupport::UseMemoryStorage();
        m_onLevelUp = ExperienceManager::LevelUp.Subscribe([this](int level, int reward) {
            m_events.push_back("level up " + std::to_string(level) + " reward " + std::to_string(reward));
        });
        m_onXPChanged = ExperienceManager::XPChanged.Subscribe([this](float value) {
            char text[32];
            // Three decimals make the text stable enough to compare exactly: 50 / 150 becomes "xp
            // 0.333".
            std::snprintf(text, sizeof text, "xp %.3f", value);
            m_events.emplace_back(text);
        });
    }

    // The manager and its Experience on one object, set up as a scene would.
    ExperienceManager& MakeManager(std::shared_ptr<const ExpData> table, bool accumulative, bool save) {
        platform::GameObject& object = platform::GameObject::Create("Experience");
        // Added to an active object, the components could start with no table and default flags,
        // so activation waits until the fields are set.
        object.SetActive(false);
        auto& xp = object.AddComponent<Experience>();
        xp.m_xpData = std::move(table);
        xp.m_accumulativeXP = accumulative;
        object.AddComponent<ExperienceManager>().m_saveBetweenBoots = save;
        object.SetActive(true);
        // The manager is reached through its static instance, which must exist once the object is
        // active; nothing here checks it for null.
        return *ExperienceManager::Instance();
    }

    // Declared first, so the engine is built before the other members and destroyed after them.
    // The tokens come after m_events and are therefore destroyed before the list their handlers
    // write to.
    testsupport::TestEngine m_engine;
    std::vector<std::string> m_events;
    TBCore::Events::Subscription m_onLevelUp;
    TBCore::Events::Subscription m_onXPChanged;
};

struct GiftCase {
    const char* name;
    std::vector<int> targets;
    bool accumulative;
    // Given in order to one Experience. All but the last only prepare the state; the last is the
    // one whose return value is checked. The list must not be empty, since back() is called on it.
    std::vector<int> gifts;
    int level;
    int xp;
    // After the last gift.
    bool levelledUp;
    // Progress from the previous target to the current one. It isn't capped at 1: 1000 XP on level
    // 1 of {100, 250, 500} gives (1000 - 100) / (250 - 100) = 6.
    float normalised;
};

TEST_F(ExperienceTest, EachGiftAdvancesAtMostOneLevel) {
    // With a running total, XP is kept on a level-up and the previous target is subtracted for the
    // fraction. A restarting table takes the target off instead: 90 + 30 = 120 passes 100 and
    // leaves 20, a fraction of 0.2. Where two neighbouring targets are equal the gap is zero, and
    // the expected fraction is 1 rather than the result of a division.
    const GiftCase cases[] = {
        {"a running total crosses a target", {100, 250, 500}, true, {150}, 1, 150, true, 50.0f / 150.0f},
        {"below the target", {100, 250, 500}, true, {99}, 0, 99, false, 0.99f},
        {"exactly the target", {100, 250, 500}, true, {100}, 1, 100, true, 0.0f},
        {"a restarting table carries the excess", {100, 100, 100}, false, {90, 30}, 1, 20, true, 0.2f},
        {"a large gift advances one level", {100, 250, 500}, true, {1000}, 1, 1000, true, 6.0f},
        {"a gift of nothing advances the rest", {100, 250, 500}, true, {1000, 0}, 2, 1000, true, 3.0f},
        {"the last level is final", {100, 250, 500}, true, {1000, 0, 0}, 2, 1000, false, 3.0f},
        {"the last level's target reached again", {100, 250}, true, {100, 200, 300}, 1, 600, false, 500.0f / 150.0f},
        {"a restarting table's last level keeps counting", {100, 100}, false, {100, 150}, 1, 150, false, 1.5f},
        {"an empty level passes on the next gift", {100, 100, 300}, true, {100, 0}, 2, 100, true, 0.0f},
        {"an empty last level reads full", {100, 100}, true, {100, 5}, 1, 105, false, 1.0f},
        {"a one-level table never levels up", {50}, true, {500}, 0, 500, false, 10.0f},
        {"an empty table never levels up", {}, true, {500}, 0, 500, false, 1.0f},
    };
    for (const GiftCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::GameObject& object = platform::GameObject::Create(c.name);
        object.SetActive(false);
        auto& xp = object.AddComponent<Experience>();
        xp.m_xpData = Table(c.targets);
        xp.m_accumulativeXP = c.accumulative;
        object.SetActive(true);
        ASSERT_TRUE(xp.IsInitialized());
        ASSERT_EQ(xp.Level(), 0);
        ASSERT_EQ(xp.MaxLevel(), static_cast<int>(c.targets.size()));
        // Writing i + 1 < size() avoids subtracting from an unsigned size.
        for (size_t i = 0; i + 1 < c.gifts.size(); ++i) xp.GiveXP(c.gifts[i]);
        const int levelBefore = xp.Level();
        EXPECT_EQ(xp.GiveXP(c.gifts.back()), c.levelledUp);
        // The return value must agree with an actual change of level, so a final level that
        // reports another level-up fails here as well.
        EXPECT_EQ(xp.Level() != levelBefore, c.levelledUp);
        EXPECT_EQ(xp.Level(), c.level);
        EXPECT_EQ(xp.CurrentXP(), c.xp);
        EXPECT_NEAR(xp.CurrentXPNormalized(), c.normalised, 1e-5f);
    }
}

// The level-up comes first, so the XP value that follows is already measured on the new level: 150
// XP is 50 / 150 of level 1, not 150 / 100 of level 0. The reward announced belongs to the level
// reached, hence 20 for level 1.
TEST_F(ExperienceTest, TheManagerAnnouncesALevelUpBeforeTheNewXP) {
    ExperienceManager& manager = MakeManager(Table({100, 250, 500}), true, false);
    EXPECT_EQ(manager.Level(), 0);
    EXPECT_EQ(manager.CurrentXPNormalized(), 0.0f);
    manager.GiveXP(150);
    EXPECT_EQ(m_events, (std::vector<std::string>{"level up 1 reward 20", "xp 0.333"}));
    m_events.clear();
    // The total becomes 1150 and passes 250, so level 2 is reached with (1150 - 250) / 250 = 3.6.
    // The two empty gifts that follow change nothing on the last level, yet each still announces
    // the XP.
    manager.GiveXP(1000);
    manager.GiveXP(0);
    manager.GiveXP(0);
    EXPECT_EQ(m_events, (std::vector<std::string>{"level up 2 reward 30", "xp 3.600", "xp 3.600", "xp 3.600"}));
    EXPECT_EQ(manager.Level(), 2);
    EXPECT_EQ(manager.MaxLevel(), 3);
    EXPECT_EQ(manager.CurrentXP(), 1150);
}

TEST_F(ExperienceTest, SavedBetweenBootsTheLevelAndXPComeBack) {
    // The values must be stored before MakeManager, because activating the manager is what loads
    // them.
    platform::PlayerPrefs::SetInt(ExperienceManager::CURRENT_LEVEL, 1);
    platform::PlayerPrefs::SetInt(ExperienceManager::CURRENT_XP, 200);
    ExperienceManager& manager = MakeManager(Table({100, 250, 500}), true, true);
    EXPECT_EQ(manager.Level(), 1);
    EXPECT_EQ(manager.CurrentXP(), 200);
    EXPECT_FLOAT_EQ(manager.CurrentXPNormalized(), 100.0f / 150.0f);

    manager.GiveXP(10);
    // The literal keys pin the names under which progress is stored. Renaming them would lose the
    // progress of existing players, and reading through the constants would hide that.
    EXPECT_EQ(platform::PlayerPrefs::GetInt("current_xp"), 210);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("current_level"), 1);
    // 210 + 40 lands exactly on the target 250, so the new level and the XP must both be saved by
    // the same gift.
    manager.GiveXP(40);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("current_xp"), 250);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("current_level"), 2);
}

TEST_F(ExperienceTest, WithoutSavingNothingIsReadOrWritten) {
    // A stored level that differs from the expected 0 shows that loading is skipped, and its
    // survival after a level-up shows that saving is skipped too.
    platform::PlayerPrefs::SetInt(ExperienceManager::CURRENT_LEVEL, 2);
    ExperienceManager& manager = MakeManager(Table({100, 250, 500}), true, false);
    EXPECT_EQ(manager.Level(), 0);
    manager.GiveXP(150);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("current_level"), 2);
    EXPECT_FALSE(platform::PlayerPrefs::HasKey("current_xp"));
}

// Level 9 is brought down to 2, the last index of a three-level table, while the saved 900 XP is
// kept. One more point gives (901 - 250) / 250 = 2.604 and no level-up.
TEST_F(ExperienceTest, ASavedLevelBeyondTheTableIsItsLastLevel) {
    platform::PlayerPrefs::SetInt(ExperienceManager::CURRENT_LEVEL, 9);
    platform::PlayerPrefs::SetInt(ExperienceManager::CURRENT_XP, 900);
    ExperienceManager& manager = MakeManager(Table({100, 250, 500}), true, true);
    EXPECT_EQ(manager.Level(), 2);
    manager.GiveXP(1);
    EXPECT_EQ(m_events, (std::vector<std::string>{"xp 2.604"}));
}

class ExperienceWidgetTest : public ExperienceTest {
protected:
    // The labels and the bar are children created before the widget, and the pointers to them stay
    // in the fixture for the tests to inspect. A test that shows progress calls MakeManager first.
    ExperienceWidget& MakeWidget() {
        platform::GameObject& object = platform::GameObject::Create("XPWidget");
        object.SetActive(false);
        m_level = &platform::GameObject::Create("Level", &object).AddComponent<platform::Text>();
        m_next = &platform::GameObject::Create("Next", &object).AddComponent<platform::Text>();
        m_bar = &platform::GameObject::Create("Bar", &object).AddComponent<platform::Image>();
        auto& widget = object.AddComponent<ExperienceWidget>();
        widget.m_levelText = m_level;
        widget.m_nextLevelText = m_next;
        widget.m_progressImage = m_bar;
        widget.m_prefix = "Lv";
        widget.m_suffix = "!";
        object.SetActive(true);
        return widget;
    }

    // The fill after every tick that changed it, until it reaches target.
    std::vector<float> FillUntil(float target) {
        std::vector<float> fills;
        // The exact comparison relies on the bar being set to the target itself at the end of a
        // fill. The limit of 600 frames ends the loop when that doesn't happen, so the test fails
        // instead of hanging.
        for (int frame = 0; frame < 600 && m_bar->GetFillAmount() != target; ++frame) {
            const float before = m_bar->GetFillAmount();
            m_engine.Step();
            // Frames that leave the bar where it was aren't recorded, so the result doesn't depend
            // on how many frames pass between ticks.
            if (m_bar->GetFillAmount() != before) fills.push_back(m_bar->GetFillAmount());
        }
        return fills;
    }

    platform::Text* m_level = nullptr;
    platform::Text* m_next = nullptr;
    platform::Image* m_bar = nullptr;
};

TEST_F(ExperienceWidgetTest, ShowsTheLevelFromOneAndFillsAQuarterOfTheGapPerTick) {
    ExperienceManager& manager = MakeManager(Table({100, 250, 500}), true, false);
    MakeWidget();
    EXPECT_EQ(m_level->GetText(), "Lv 1 !");
    EXPECT_EQ(m_next->GetText(), "Lv 2 !");
    EXPECT_EQ(m_bar->GetFillAmount(), 0.0f);

    manager.GiveXP(50);
    const std::vector<float> fills = FillUntil(0.5f);
    ASSERT_GE(fills.size(), 4u);
    // Each tick adds a quarter of what is left: 0.5 / 4 = 0.125, then 0.375 / 4 more makes
    // 0.21875, then 0.28125 / 4 more makes 0.2890625. Once the gap is below 0.08 a quarter would
    // be less than 0.02, and the smallest step takes over.
    EXPECT_FLOAT_EQ(fills[0], 0.125f);
    EXPECT_FLOAT_EQ(fills[1], 0.21875f);
    EXPECT_FLOAT_EQ(fills[2], 0.2890625f);
    for (size_t i = 1; i < fills.size(); ++i) {
        EXPECT_GT(fills[i], fills[i - 1]);
        // Never less than the smallest step, but for the final snap.
        if (i + 1 < fills.size()) {
            EXPECT_GE(fills[i] - fills[i - 1], 0.02f - 1e-6f);
        }
    }
    EXPECT_FLOAT_EQ(fills.back(), 0.5f);
}

TEST_F(ExperienceWidgetTest, ALevelUpRelabelsAndSnapsTheBar) {
    ExperienceManager& manager = MakeManager(Table({100, 250, 500}), true, false);
    MakeWidget();
    manager.GiveXP(150);
    EXPECT_EQ(m_level->GetText(), "Lv 2 !");
    EXPECT_EQ(m_next->GetText(), "Lv 3 !");
    EXPECT_FLOAT_EQ(m_bar->GetFillAmount(), 50.0f / 150.0f);
    // Half a second of frames must not move the bar, which shows that no fill from before the
    // level-up is still running.
    m_engine.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(m_bar->GetFillAmount(), 50.0f / 150.0f);
}

TEST_F(ExperienceWidgetTest, TheBarNeverAnimatesDownward) {
    MakeManager(Table({100, 250, 500}), true, false);
    ExperienceWidget& widget = MakeWidget();
    widget.SetValue(0.8f, false);
    EXPECT_FLOAT_EQ(m_bar->GetFillAmount(), 0.8f);
    // The call itself leaves the bar at 0.8. The drop happens on a later tick and in one move, so
    // FillUntil records the single value 0.3.
    widget.SetValue(0.3f, true);
    EXPECT_FLOAT_EQ(m_bar->GetFillAmount(), 0.8f);
    EXPECT_EQ(FillUntil(0.3f), (std::vector<float>{0.3f}));

    // A new value while filling jumps to the previous target first.
    widget.SetValue(0.9f, true);
    // Two frames are too few to close the gap from 0.3 to 0.9, so the next SetValue arrives in
    // mid-fill.
    m_engine.Step(2);
    ASSERT_LT(m_bar->GetFillAmount(), 0.9f);
    widget.SetValue(0.95f, true);
    EXPECT_FLOAT_EQ(m_bar->GetFillAmount(), 0.9f);
}

}  // namespace
