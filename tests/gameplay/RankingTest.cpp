// The live ranking: its order (points, the local player on ties, then names
// in one fixed order), one sort and one announcement per frame of changes,
// registration and removal, the rows that show it, and its late pass once
// the ranking is gone at quit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/Subscription.h"
#include "core/facade/Brolvane.h"
#include "core/localisation/LocalisationManager.h"
#include "core/localisation/TextManager.h"
#include "gameplay/ranking/RankedPlayer.h"
#include "gameplay/ranking/Ranking.h"
#include "gameplay/ranking/RankingCell.h"
#include "gameplay/ranking/RankingWidget.h"
#include "gameplay/ranking/RealTimeRankingWidget.h"
#include "platform/frame/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/Ref.h"
#include "platform/objects/Resources.h"
#include "platform/objects/Transform.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using TBGameplay::RankedPlayer;
using TBGameplay::Ranking;
using TBGameplay::RankingCell;

// One player of a test case. Leaving out the third value makes it a remote player.
struct Entrant {
    const char* name;
    int points;
    bool local = false;
};

// Runs the ranking on a test engine and counts its announcements. The subscription is the last
// member, so it is destroyed first, before the counter that its callback writes to.
class RankingTest : public ::testing::Test {
protected:
    RankingTest() {
        testsupport::UseMemoryStorage();
        m_onChanged = Ranking::RankingChanged.Subscribe([this] { ++m_announced; });
    }

    // Creates a player that enters the ranking without an explicit registration call. Its place is
    // settled by the next frame's sort, so tests step the engine before they read the order. The
    // reference is valid until the player's object is destroyed.
    RankedPlayer& Add(const Entrant& entrant) {
        auto& player = platform::GameObject::Create(entrant.name).AddComponent<RankedPlayer>();
        player.Init(entrant.name, entrant.local);
        player.SetPoints(entrant.points);
        return player;
    }

    // Reads the list as it stands and does not cause a sort, so between a point change and the
    // next frame it still gives the old order.
    static std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (const RankedPlayer* player : Ranking::RankedPlayers()) names.push_back(player->Name());
        return names;
    }

    testsupport::TestEngine m_engine;
    int m_announced = 0;
    TBCore::Events::Subscription m_onChanged;
};

TEST_F(RankingTest, RanksByPointsThenTheLocalPlayerThenName) {
    struct Case {
        const char* name;
        std::vector<Entrant> entrants;
        std::vector<std::string> order;
    };
    // The accented case shows that the order is fixed and not that of a dictionary. Ignoring
    // accents would put Émile before Ève, since m comes before v, but È has the lower character
    // code (U+00C8 against U+00C9), so Ève comes first.
    const Case cases[] = {
        {"more points first", {{"A", 10}, {"B", 30}, {"C", 20}}, {"B", "C", "A"}},
        {"the local player wins ties whatever its name", {{"B", 30}, {"Z", 30, true}, {"A", 10}}, {"Z", "B", "A"}},
        {"equal points go by name", {{"Bob", 5}, {"Anna", 5}}, {"Anna", "Bob"}},
        {"letters compare without case", {{"bob", 5}, {"Anna", 5}, {"alice", 5}}, {"alice", "Anna", "bob"}},
        {"names equal but for case: capitals first", {{"anna", 5}, {"Anna", 5}}, {"Anna", "anna"}},
        {"a name before its longer form", {{"Anna", 5}, {"Ann", 5}}, {"Ann", "Anna"}},
        {"two local players go by name", {{"Zed", 3, true}, {"Amy", 3, true}, {"Kim", 3}}, {"Amy", "Zed", "Kim"}},
        {"other letters after the unaccented ones", {{"Émile", 2}, {"Zoe", 2}, {"Ève", 2}}, {"Zoe", "Ève", "Émile"}},
        {"negative points last", {{"Low", -5}, {"Zero", 0}}, {"Zero", "Low"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one engine, so each has to remove its own players before the next one
        // starts.
        std::vector<platform::GameObject*> objects;
        for (const Entrant& entrant : c.entrants) objects.push_back(&Add(entrant).GetGameObject());
        // The players were added in the order listed, and this frame sorts them.
        m_engine.Step();
        EXPECT_EQ(Order(), c.order);
        for (platform::GameObject* object : objects) platform::Destroy(*object);
        m_engine.Step();
        // A player left behind would spoil the later cases, so the test stops here instead of
        // going on.
        ASSERT_TRUE(Ranking::RankedPlayers().empty());
    }
}

// Sorting needs a comparison that never contradicts itself. The three players are level on points
// and B is local, so the pairs cover both the local player rule and the name rule.
TEST_F(RankingTest, TheComparisonIsAConsistentOrder) {
    RankedPlayer& a = Add({"a", 1});
    RankedPlayer& b = Add({"B", 1, true});
    RankedPlayer& c = Add({"c", 1});
    const Ranking& ranking = *Ranking::Instance();
    for (const RankedPlayer* x : {&a, &b, &c}) {
        EXPECT_EQ(ranking.Compare(*x, *x), 0);
        // Covers the nine ordered pairs, including each player with itself. Swapping the arguments
        // must give exactly the negated number, so an implementation returning different
        // magnitudes for the two directions would fail even with the right signs.
        for (const RankedPlayer* y : {&a, &b, &c}) EXPECT_EQ(ranking.Compare(*x, *y), -ranking.Compare(*y, *x));
    }
    // By character code a capital B (66) comes before a small a (97). Expecting alpha first, and
    // beta after Alpha below, shows that letters are compared before case.
    EXPECT_LT(Ranking::CompareNames("alpha", "Beta"), 0);
    EXPECT_GT(Ranking::CompareNames("beta", "Alpha"), 0);
    EXPECT_EQ(Ranking::CompareNames("same", "same"), 0);
}

TEST_F(RankingTest, SortsAndAnnouncesOncePerFrameOfChanges) {
    RankedPlayer& a = Add({"A", 1});
    RankedPlayer& b = Add({"B", 2});
    m_engine.Step();
    // Two registrations and two point changes fall in the same frame and lead to a single
    // announcement.
    EXPECT_EQ(m_announced, 1);
    EXPECT_EQ(Order(), (std::vector<std::string>{"B", "A"}));

    // A goes from 1 to 6 to 7 and B from 2 to 3. A therefore leads on points straight away, but
    // the list keeps B first until the frame runs.
    a.AddPoints(5);
    b.AddPoints(1);
    a.AddPoints(1);
    EXPECT_EQ(Order(), (std::vector<std::string>{"B", "A"}));
    m_engine.Step();
    EXPECT_EQ(m_announced, 2);
    EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(a.Points(), 7);

    // Frames without a change neither sort nor announce.
    m_engine.Step(3);
    EXPECT_EQ(m_announced, 2);

    // A reset or a new name flags nothing; the next change sorts them in.
    a.Reset();
    b.ChangeName("Bea");
    m_engine.Step();
    EXPECT_EQ(m_announced, 2);
    // B already has 3 points, so this sets the value it had. It still counts as a change and
    // triggers the sort, which now sees the new name and A's reset points.
    b.SetPoints(3);
    m_engine.Step();
    EXPECT_EQ(Order(), (std::vector<std::string>{"Bea", "A"}));
}

TEST_F(RankingTest, RegistersOnceAndRemovesWithoutReordering) {
    RankedPlayer& a = Add({"A", 3});
    Add({"B", 2});
    RankedPlayer& c = Add({"C", 1});
    // A is registered already. The second call must not list it twice.
    Ranking::RegisterElement(a);
    m_engine.Step();
    EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B", "C"}));
    // Later checks count from here, so they do not depend on how many announcements the setup
    // made.
    const int announced = m_announced;

    // C now has the most points, but removing A only closes the gap: B stays ahead of C until the
    // next frame sorts them.
    c.SetPoints(10);
    Ranking::DeregisterElement(a);
    EXPECT_EQ(Order(), (std::vector<std::string>{"B", "C"}));
    m_engine.Step();
    EXPECT_EQ(Order(), (std::vector<std::string>{"C", "B"}));

    platform::Destroy(c.GetGameObject());
    m_engine.Step(2);
    EXPECT_EQ(Order(), (std::vector<std::string>{"B"}));
    // The one extra announcement belongs to C's point change. Removing players, whether by
    // deregistering or by destroying them, adds none.
    EXPECT_EQ(m_announced, announced + 1);

    // Clearing is silent too: the list is empty after the next frame and the count has not moved.
    Ranking::Clear();
    m_engine.Step();
    EXPECT_TRUE(Ranking::RankedPlayers().empty());
    EXPECT_EQ(m_announced, announced + 1);
}

TEST_F(RankingTest, ARankingGoneAtQuitLeavesPointChangesHarmless) {
    RankedPlayer& a = Add({"A", 1});
    RankedPlayer& b = Add({"B", 2});
    m_engine.Step();
    // Quit comes first, so that the ranking destroyed next is not replaced when something asks for
    // the instance again.
    platform::Engine::Quit();
    platform::Destroy(Ranking::Instance()->GetGameObject());
    m_engine.Step();
    ASSERT_EQ(platform::FindObjectOfType<Ranking>(), nullptr);

    // These calls would normally flag the ranking for a sort. With no ranking left they must still
    // change the points without failing.
    a.AddPoints(5);
    b.SetPoints(0);
    Add({"C", 4});
    m_engine.Step();
    EXPECT_EQ(platform::FindObjectOfType<Ranking>(), nullptr);
    // Instance returns null here, so code that can run during quit has to check it before use.
    EXPECT_EQ(Ranking::Instance(), nullptr);
    // By points the order would be A with 6, C with 4, B with 0. Nothing sorts any more, so the
    // old order stays and C is added at the end. The list itself outlives the ranking object.
    EXPECT_EQ(Order(), (std::vector<std::string>{"B", "A", "C"}));

    // Removal works without the ranking as well, so a destroyed player does not stay in the list.
    platform::Destroy(a.GetGameObject());
    m_engine.Step();
    EXPECT_EQ(Order(), (std::vector<std::string>{"B", "C"}));
}

// A row as a template builds it: background, badge, name, points and
// position texts.
RankingCell& MakeRow(const std::string& name, platform::GameObject* parent = nullptr) {
    // With a null parent the row stands on its own; otherwise it becomes a child of the given
    // object.
    platform::GameObject& row = platform::GameObject::Create(name, parent);
    row.AddComponent<platform::RectTransform>();
    auto& cell = row.AddComponent<RankingCell>();
    cell.m_background = &row.AddComponent<platform::Image>();
    cell.m_icon = &platform::GameObject::Create("Badge", &row).AddComponent<platform::Image>();
    cell.m_nameText = &platform::GameObject::Create("Name", &row).AddComponent<platform::Text>();
    // This size is the starting point for the shrinking by position: the rows test expects 40 for
    // the first place and counts down from there.
    cell.m_nameText->SetFontSize(40);
    cell.m_pointsText = &platform::GameObject::Create("Points", &row).AddComponent<platform::Text>();
    cell.m_positionText = &platform::GameObject::Create("Position", &row).AddComponent<platform::Text>();
    return cell;
}

// "position name points" of a row.
std::string Shown(const RankingCell& cell) {
    // Needs all three texts to be set. A row that was never filled gives just the two separating
    // spaces, which tests use to recognise it.
    return cell.m_positionText->GetText() + " " + cell.m_nameText->GetText() + " " + cell.m_pointsText->GetText();
}

// Adds the texts that rows need for their points. The order matters: the language file is
// registered before the manager initialises, and the manager is ready before it is handed to the
// facade.
class RankingRowsTest : public RankingTest {
protected:
    RankingRowsTest() {
        // A language file of the test's own, whose points format is itself.
        platform::Resources::RegisterText(TBLocalisation::Localisation::LocalisationManager::FilePath("en"),
                                          R"({"locale": "en", "version": 1, "text": {"{0}pts": "{0}pts",
                                              "Ranking": {"Points": "{0} points"}}})");
        auto texts = std::make_shared<TBLocalisation::Localisation::TextManager>();
        texts->Initialise();
        TBCore::Brolvane::InitialiseLocalisationBrolvane(texts);
    }
};

TEST_F(RankingRowsTest, ARowShowsPositionNameAndLocalisedPointsWithItsColours) {
    RankingCell& cell = MakeRow("Row");
    cell.m_colorLocalPlayerDifferent = true;
    // Each position takes 3 off the largest font size: position 1 gives 37, and position 9 gives
    // 40 - 27 = 13.
    cell.m_fontSizeChangePerPosition = 3;
    RankedPlayer& local = Add({"Me", 25, true});
    RankedPlayer& other = Add({"Rival", 7});

    // The position counts from zero as Init takes it, while the shown text starts at 1.
    struct Case {
        const RankedPlayer* player;
        int position;
        const char* shown;
        platform::Color badge;
        platform::Color background;
        platform::Color nameColour;
        int maxFontSize;
    };
    const platform::Color black = platform::Color::Black();
    // The badge colour follows the position: yellow, grey and magenta for the first three, then
    // black. Grey background and name mark the local player, whatever the position.
    const Case cases[] = {
        {&local, 0, "1 Me 25pts", RankingCell::YELLOW, RankingCell::GREY, RankingCell::GREY, 40},
        {&other, 1, "2 Rival 7pts", RankingCell::GREY, black, black, 37},
        {&other, 2, "3 Rival 7pts", RankingCell::MAGENTA, black, black, 34},
        {&local, 3, "4 Me 25pts", black, RankingCell::GREY, RankingCell::GREY, 31},
        {&other, 9, "10 Rival 7pts", black, black, black, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The same row is filled again for each case, so Init has to set each colour anew and work
        // out the font size from the position. Shrinking the previous size would give 31 - 27 = 4
        // in the last case instead of 13.
        cell.Init(*c.player, c.position);
        EXPECT_EQ(Shown(cell), c.shown);
        EXPECT_EQ(cell.m_icon->GetColor(), c.badge);
        EXPECT_EQ(cell.m_background->GetColor(), c.background);
        EXPECT_EQ(cell.m_nameText->GetColor(), c.nameColour);
        EXPECT_EQ(cell.m_nameText->GetResizeTextMaxSize(), c.maxFontSize);
    }

    // The dot leads into the nested Ranking group of the language file, where Points is found.
    cell.m_pointsFormat = "Ranking.Points";
    cell.Init(other, 0);
    EXPECT_EQ(cell.m_pointsText->GetText(), "7 points");
}

TEST_F(RankingRowsTest, ARowLeavesItsColoursWhenColouringIsOff) {
    RankingCell& cell = MakeRow("Row");
    cell.m_colorWinningPositions = false;
    // A template may leave out a text. Init has to skip it and still fill the others, so the
    // fields are checked one by one here instead of through Shown.
    cell.m_pointsText = nullptr;
    cell.Init(Add({"Me", 25, true}), 0);
    // White is the colour the images had before Init. A first place would otherwise turn the badge
    // yellow.
    EXPECT_EQ(cell.m_icon->GetColor(), platform::Color::White());
    EXPECT_EQ(cell.m_background->GetColor(), platform::Color::White());
    EXPECT_EQ(cell.m_nameText->GetText(), "Me");
    EXPECT_EQ(cell.m_positionText->GetText(), "1");
}

TEST_F(RankingRowsTest, TheWidgetListsASnapshotOfTheOrderUnderItsLayout) {
    Add({"Cy", 5});
    Add({"Al", 9});
    // Bo and Cy are level on 5 points. Bo is the local player and takes second place, although Cy
    // was added first.
    Add({"Bo", 5, true});
    m_engine.Step();

    RankingCell& model = MakeRow("RowModel");
    platform::GameObject& list = platform::GameObject::Create("List");
    list.AddComponent<platform::RectTransform>();
    auto& layout = list.AddComponent<platform::VerticalLayoutGroup>();
    auto& widget = platform::GameObject::Create("Leaderboard").AddComponent<TBGameplay::RankingWidget>();
    // The fields are set before the next frame, in which the widget builds its rows under the
    // layout.
    widget.m_cellModel = &model;
    widget.m_layout = &layout;
    m_engine.Step();

    // Stops the test if the count is wrong, because the loop below reads children 0 to 2 without
    // checking.
    ASSERT_EQ(list.GetTransform().GetChildCount(), 3);
    std::vector<std::string> rows;
    for (int i = 0; i < 3; ++i) {
        rows.push_back(Shown(*list.GetTransform().GetChild(i).GetGameObject().GetComponent<RankingCell>()));
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"1 Al 9pts", "2 Bo 5pts", "3 Cy 5pts"}));
    // The model serves as a pattern for the rows and is itself never filled.
    EXPECT_EQ(Shown(model), "  ");

    // Dee would lead with 20 points, but the rows were made once and do not follow later changes.
    Add({"Dee", 20});
    m_engine.Step();
    EXPECT_EQ(list.GetTransform().GetChildCount(), 3);
}

// Provides a widget that follows the ranking live. Its rows are reused and shown or hidden, not
// created for each player.
class RealTimeRowsTest : public RankingRowsTest {
protected:
    // Three fixed rows and the extra row, as a template builds them.
    TBGameplay::RealTimeRankingWidget& MakeWidget() {
        platform::GameObject& object = platform::GameObject::Create("LiveRanking");
        // The object stays inactive while it is put together, so the widget does not start working
        // before its rows are assigned.
        object.SetActive(false);
        auto& widget = object.AddComponent<TBGameplay::RealTimeRankingWidget>();
        for (int i = 0; i < 3; ++i) widget.m_elements.emplace_back(&MakeRow("Row" + std::to_string(i), &object));
        widget.m_extraElement = &MakeRow("Extra", &object);
        // Activating the object already fills the rows. The tests read them straight after this,
        // without a frame in between.
        object.SetActive(true);
        return widget;
    }

    // Gives one entry for each fixed row and then one for the extra row, with a dash for a hidden
    // row. That keeps a hidden row distinct from a visible but empty one.
    static std::vector<std::string> Rows(const TBGameplay::RealTimeRankingWidget& widget) {
        std::vector<std::string> rows;
        for (const auto& row : widget.m_elements) rows.push_back(row->GetGameObject().activeSelf() ? Shown(*row) : "-");
        const RankingCell& extra = *widget.m_extraElement;
        rows.push_back(extra.GetGameObject().activeSelf() ? Shown(extra) : "-");
        return rows;
    }
};

TEST_F(RealTimeRowsTest, TheExtraRowShowsTheLocalPlayerBelowTheFixedRows) {
    Add({"P1", 50});
    Add({"P2", 40});
    Add({"P3", 30});
    // Fourth place is just outside the three fixed rows, so the extra row shows it with its true
    // position. P5 appears nowhere.
    RankedPlayer& me = Add({"Me", 20, true});
    Add({"P5", 10});
    m_engine.Step();
    auto& widget = MakeWidget();
    EXPECT_EQ(Rows(widget), (std::vector<std::string>{"1 P1 50pts", "2 P2 40pts", "3 P3 30pts", "4 Me 20pts"}));

    // 45 points lie between P1 and P2. The local player moves into the second fixed row, P3 drops
    // out of view and the extra row hides, so nobody is shown twice.
    me.SetPoints(45);
    m_engine.Step();
    EXPECT_EQ(Rows(widget), (std::vector<std::string>{"1 P1 50pts", "2 Me 45pts", "3 P2 40pts", "-"}));
}

TEST_F(RealTimeRowsTest, SurplusRowsHideAndAnExtraRowWithoutLocalPlayerKeepsItsContent) {
    Add({"P1", 50});
    RankedPlayer& me = Add({"Me", 20, true});
    m_engine.Step();
    auto& widget = MakeWidget();
    // Two players leave the third row without anyone, and the local player already has a fixed
    // row, so both spare rows are hidden.
    EXPECT_EQ(Rows(widget), (std::vector<std::string>{"1 P1 50pts", "2 Me 20pts", "-", "-"}));

    platform::Destroy(me.GetGameObject());
    m_engine.Step();
    Add({"P2", 40});
    Add({"P3", 30});
    Add({"P4", 5});
    m_engine.Step();
    // Four players are more than the three rows hold, so the extra row is visible. There is no
    // local player to put in it, and as it was never filled before, it shows only the two
    // separators.
    EXPECT_EQ(Rows(widget), (std::vector<std::string>{"1 P1 50pts", "2 P2 40pts", "3 P3 30pts", "  "}));
}

}  // namespace
