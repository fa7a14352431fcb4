// Score keeping: the running score's events, all-time bests per placement in
// the player preferences, session bests in memory, and the widgets: the
// game-over fill that counts each play once with its tags and record sound,
// and the start and game widgets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/audio/GameAudio.h"
#include "core/audio/AudioManager.h"
#include "core/events/Subscription.h"
#include "core/facade/AudioAccess.h"
#include "core/facade/Brolvane.h"
#include "core/interface/AudioInterface.h"
#include "gameplay/score/ScoreManager.h"
#include "gameplay/score/ScoreWidget.h"
#include "platform/audio/AudioLog.h"
#include "platform/objects/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Graphics.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using TBGameplay::ScoreManager;
using TBGameplay::ScoreWidget;

// Runs score keeping on a test engine, with preferences held in memory and sounds read back from
// the audio log. The tests drive the ScoreManager instance: a play adds to the running score, and
// UpdateScores moves that score into the records of the current placement and sets it back to 0.
// The widget tests build on the same fixture and switch a widget's object off and on, since a
// game-over widget counts the running score itself when it fills. The engine is a member, so it
// exists before the constructor body creates the audio object and clears the log.
class ScoreTest : public ::testing::Test {
protected:
    ScoreTest() {
        testsupport::UseMemoryStorage();
        Content::GameAudio::RegisterClips();
        auto& audioInterface =
            platform::GameObject::Create("Audio").AddComponent<TBAudio::Interface::AudioInterface>();
        Content::GameAudio::Fill(audioInterface);
        auto audio = std::make_shared<TBAudio::AudioManager>();
        audio->Initialise(&audioInterface);
        TBCore::Brolvane::InitialiseAudioBrolvane(audio);
        // Sound effects are switched on explicitly, so a test that expects no record sound can't
        // pass merely because effects were off.
        TBCore::Brolvane::Audio()->SetSFXEnabled(true);
        platform::AudioLog::Clear();
    }

    static ScoreManager& Scores() { return *ScoreManager::Instance(); }

    // Matches on part of the clip name and counts Play events only. The count runs from the last
    // Clear of the log, so a test clears it before the step it measures.
    static int RecordSounds() {
        int plays = 0;
        for (const auto& event : platform::AudioLog::GetEvents()) {
            if (event.kind == platform::AudioEvent::Kind::Play && event.clip.find("NewRecord") != std::string::npos) {
                ++plays;
            }
        }
        return plays;
    }

    testsupport::TestEngine m_engine;
};

TEST_F(ScoreTest, TheRunningScoreAnnouncesAdditionsAndChanges) {
    std::vector<int> heard;
    // The subscription is declared after the vector, so it is destroyed first and its callback
    // never outlives what it refers to.
    auto sub = ScoreManager::ScoreChanged.Subscribe([&heard](int score) { heard.push_back(score); });
    Scores().AddScore(5);
    Scores().AddScore(0);
    Scores().SetScore(5);
    Scores().SetScore(8);
    // Four calls give three events: of the two middle calls, which both leave the score at 5, one
    // is silent.
    EXPECT_EQ(heard, (std::vector<int>{5, 5, 8}));
    EXPECT_EQ(Scores().Score(), 8);

    // Recording the score resets it to 0 without an event, so the listener's count stays at 3.
    Scores().UpdateScores();
    EXPECT_EQ(Scores().Score(), 0);
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(Scores().BestScore(), 8);
    EXPECT_EQ(Scores().BestSessionScore(), 8);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("bestScoreDetaulf"), 8);
}

TEST_F(ScoreTest, PlacementsKeepTheirOwnBests) {
    int placementChanges = 0;
    auto sub = ScoreManager::PlacementChanged.Subscribe([&placementChanges] { ++placementChanges; });
    // The key is "bestScore" followed by the placement's name, so a value stored here is read back
    // as the best of "Hard" even while another placement is current.
    platform::PlayerPrefs::SetInt("bestScoreHard", 50);
    EXPECT_EQ(Scores().GetBestScore("Hard"), 50);
    EXPECT_EQ(Scores().ScorePlacement(), ScoreManager::DEFAULT);
    EXPECT_EQ(Scores().GetBestScore(), 0);

    // Choosing the placement that is already current raises no event.
    Scores().ChangePlacement(ScoreManager::DEFAULT);
    EXPECT_EQ(placementChanges, 0);

    Scores().AddScore(30);
    Scores().UpdateScores();
    // Leaves 7 unrecorded when the placement changes: the running score must not carry over into
    // "Hard", and the 30 must stay the best of the placement left behind.
    Scores().AddScore(7);
    Scores().ChangePlacement("Hard");
    EXPECT_EQ(placementChanges, 1);
    EXPECT_EQ(Scores().Score(), 0);
    EXPECT_EQ(Scores().BestScore(), 50);
    EXPECT_EQ(Scores().BestSessionScore(), 0);
    EXPECT_EQ(Scores().GetBestScore("Hard"), 50);
    EXPECT_EQ(Scores().GetBestScore(ScoreManager::DEFAULT), 30);

    // A 20 in "Hard" is below the stored 50 but above its session best of 0, so only the session
    // best moves. Going away and back shows that session bests are remembered per placement.
    Scores().AddScore(20);
    Scores().UpdateScores();
    Scores().ChangePlacement(ScoreManager::DEFAULT);
    EXPECT_EQ(Scores().BestScore(), 30);
    EXPECT_EQ(Scores().BestSessionScore(), 30);
    Scores().ChangePlacement("Hard");
    EXPECT_EQ(Scores().BestSessionScore(), 20);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("bestScoreHard"), 50);
}

// Wires a ScoreWidget to three texts and four marker objects, and turns what is on screen into one
// string to compare. MakeWidget has to run first, because the other helpers use the pointers it
// sets without checking them.
class GameOverWidgetTest : public ScoreTest {
protected:
    ScoreWidget& MakeWidget(ScoreWidget::TYPE where, bool useUpdatedRecords) {
        platform::GameObject& decor = platform::GameObject::Create("Decor");
        m_object = &platform::GameObject::Create("ScoreWidget");
        // The object stays inactive until each field is set, so the activation at the end meets a
        // fully wired widget. The tags sit under a separate parent, outside the object that
        // ShowAfterPlay switches off and on.
        m_object->SetActive(false);
        auto& widget = m_object->AddComponent<ScoreWidget>();
        widget.m_where = where;
        widget.m_useUpdatedRecords = useUpdatedRecords;
        widget.m_suffix = " pts";
        m_score = &platform::GameObject::Create("Score", m_object).AddComponent<platform::Text>();
        m_best = &platform::GameObject::Create("Best", m_object).AddComponent<platform::Text>();
        m_session = &platform::GameObject::Create("Session", m_object).AddComponent<platform::Text>();
        widget.m_score = m_score;
        widget.m_bestScore = m_best;
        widget.m_sessionBestScore = m_session;
        m_bestTag = &platform::GameObject::Create("BestTag", &decor);
        m_dailyTag = &platform::GameObject::Create("DailyTag", &decor);
        m_hideOnBest = &platform::GameObject::Create("HideOnBest", &decor);
        m_hideOnSessionBest = &platform::GameObject::Create("HideOnSessionBest", &decor);
        widget.m_bestTag = m_bestTag;
        widget.m_dailyBestTag = m_dailyTag;
        widget.m_toDisableOnBest = {m_hideOnBest};
        widget.m_toDisableOnSessionBest = {m_hideOnSessionBest};
        m_object->SetActive(true);
        m_engine.Step();
        return widget;
    }

    // The game-over screen shown again, after a play of points (none: just
    // shown again).
    void ShowAfterPlay(int points) {
        // A play of 0 points still calls AddScore; only a negative value skips it. Switching the
        // object off and on is what makes the widget fill again.
        if (points >= 0) Scores().AddScore(points);
        m_object->SetActive(false);
        m_object->SetActive(true);
    }

    // "score best session | best-tag daily-tag hide-on-best hide-on-session",
    // each flag 1 when shown.
    std::string Shown() const {
        const auto flag = [](const platform::GameObject* object) { return object->activeSelf() ? "1" : "0"; };
        return m_score->GetText() + ", " + m_best->GetText() + ", " + m_session->GetText() + " | " + flag(m_bestTag) +
               flag(m_dailyTag) + flag(m_hideOnBest) + flag(m_hideOnSessionBest);
    }

    platform::GameObject* m_object = nullptr;
    platform::Text* m_score = nullptr;
    platform::Text* m_best = nullptr;
    platform::Text* m_session = nullptr;
    platform::GameObject* m_bestTag = nullptr;
    platform::GameObject* m_dailyTag = nullptr;
    platform::GameObject* m_hideOnBest = nullptr;
    platform::GameObject* m_hideOnSessionBest = nullptr;
};

// One row of a table whose rows run in order on the same widget and records, so each expectation
// depends on the rows above it and a new row can change those below.
struct PlayCase {
    const char* name;
    // -1: no play, the screen is only shown again; -2: the placement "Hard"
    // is chosen.
    int points;
    const char* shown;
    int recordSounds;
};

TEST_F(GameOverWidgetTest, EachFillCountsThePlayOnceWithTheRecordsBeforeIt) {
    platform::PlayerPrefs::SetInt("bestScoreHard", 50);
    MakeWidget(ScoreWidget::TYPE::GAMEOVER, false);
    EXPECT_EQ(Shown(), "0 pts, 0 pts, 0 pts | 0011");
    // The texts show the records as they stood before the play: the first 10 is shown beside bests
    // of 0, and the next row shows 10. In "Hard", 20 beats the session's 0 but not 50, so the
    // daily tag appears and only the session group hides (0110). 51 beats both, yet only the best
    // tag shows, and both groups hide (1000).
    const PlayCase cases[] = {
        {"a first play of 10 is a new best", 10, "10 pts, 0 pts, 0 pts | 1000", 1},
        {"an equal play is no best", 10, "10 pts, 10 pts, 10 pts | 0011", 0},
        {"a lower play", 4, "4 pts, 10 pts, 10 pts | 0011", 0},
        {"shown again, the play is already counted", -1, "0 pts, 10 pts, 10 pts | 0011", 0},
        {"another placement refills the screen", -2, "0 pts, 50 pts, 0 pts | 0011", 0},
        {"a session best below the all-time best", 20, "20 pts, 50 pts, 0 pts | 0110", 0},
        {"a better session best", 30, "30 pts, 50 pts, 20 pts | 0110", 0},
        {"a new best in the placement", 51, "51 pts, 50 pts, 30 pts | 1000", 1},
    };
    for (const PlayCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::AudioLog::Clear();
        if (c.points == -2) {
            // The widget is not toggled here, so the new texts can only come from the placement
            // change itself.
            Scores().ChangePlacement("Hard");
        } else {
            ShowAfterPlay(c.points);
        }
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(RecordSounds(), c.recordSounds);
        // Holds for each row, since the fill has already moved the play into the records. This is
        // why showing the screen again can't count it twice.
        EXPECT_EQ(Scores().Score(), 0);
    }
    EXPECT_EQ(platform::PlayerPrefs::GetInt("bestScoreDetaulf"), 10);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("bestScoreHard"), 51);
}

// The first row shows bests of 10 beside a score of 10 and still raises the best tag and the
// sound: the play is judged against the old records even though the new ones are displayed.
TEST_F(GameOverWidgetTest, WithUpdatedRecordsTheScreenShowsTheRecordsAfterThePlay) {
    MakeWidget(ScoreWidget::TYPE::GAMEOVER, true);
    const PlayCase cases[] = {
        {"a first play of 10 is a new best", 10, "10 pts, 10 pts, 10 pts | 1000", 1},
        {"an equal play is no best", 10, "10 pts, 10 pts, 10 pts | 0011", 0},
        {"a lower play", 4, "4 pts, 10 pts, 10 pts | 0011", 0},
    };
    for (const PlayCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::AudioLog::Clear();
        ShowAfterPlay(c.points);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(RecordSounds(), c.recordSounds);
    }
}

TEST_F(GameOverWidgetTest, WithoutABestTagANewBestPlaysNoSound) {
    ScoreWidget& widget = MakeWidget(ScoreWidget::TYPE::GAMEOVER, false);
    // Removed after the first fill, so it affects the next one. The record sound depends on the
    // tag, while the play is counted either way.
    widget.m_bestTag = nullptr;
    platform::AudioLog::Clear();
    ShowAfterPlay(10);
    EXPECT_EQ(RecordSounds(), 0);
    EXPECT_EQ(Scores().BestScore(), 10);
}

// The score text goes to 7 after 3 and 4 with no toggling, so it follows the score events. The
// best stays 12, because this type of widget doesn't record the running score.
TEST_F(GameOverWidgetTest, AGameWidgetFollowsTheRunningScore) {
    Scores().AddScore(12);
    Scores().UpdateScores();
    MakeWidget(ScoreWidget::TYPE::GAME, false);
    EXPECT_EQ(m_score->GetText(), "0 pts");
    EXPECT_EQ(m_best->GetText(), "12 pts");
    EXPECT_EQ(m_session->GetText(), "12 pts");
    Scores().AddScore(3);
    Scores().AddScore(4);
    EXPECT_EQ(m_score->GetText(), "7 pts");
    EXPECT_EQ(Scores().BestScore(), 12);
}

TEST_F(GameOverWidgetTest, AStartWidgetShowsTheRecordsButNotTheRunningScore) {
    MakeWidget(ScoreWidget::TYPE::START, false);
    Scores().AddScore(3);
    EXPECT_EQ(m_score->GetText(), "0 pts");
    // The score is recorded by hand, so the refill finds 3 among the records. All four flags stay
    // 1, as this type leaves the tags and the hideable objects as they were.
    Scores().UpdateScores();
    ShowAfterPlay(-1);
    EXPECT_EQ(Shown(), "0 pts, 3 pts, 3 pts | 1111");
}

}  // namespace
