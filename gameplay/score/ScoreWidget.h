// Shows the score, the all-time best and the session best on a start, game
// or game-over screen. On the game-over screen it counts the play each time
// it is filled, with "new best" decorations and the record sound.
#pragma once

#include <string>
#include <vector>

#include "core/events/Subscription.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Ref.h"
#include "platform/ui/Graphics.h"

namespace TBGameplay {

class ScoreWidget : public platform::Cloneable<ScoreWidget> {
public:
    static constexpr const char* kTypeName = "TBGameplay.ScoreWidget";

    enum class TYPE { START = 0, GAME = 1, GAMEOVER = 2 };

    ScoreWidget() = default;
    // A copy is a new widget: it subscribes when it starts.
    ScoreWidget(const ScoreWidget& other);

    void SetScore(int value);
    void SetBestScore(int value);
    void SetSessionScore(int value);

    void Start() override;
    // Refills after the widget has started.
    void OnEnable() override;

    static constexpr auto References() {
        return platform::ReferenceList(&ScoreWidget::m_score, &ScoreWidget::m_bestScore,
                                       &ScoreWidget::m_sessionBestScore, &ScoreWidget::m_bestTag,
                                       &ScoreWidget::m_dailyBestTag, &ScoreWidget::m_toDisableOnBest,
                                       &ScoreWidget::m_toDisableOnSessionBest);
    }

    // Set by the template; every text and object is optional.
    TYPE m_where = TYPE::START;
    platform::Ref<platform::Text> m_score;
    platform::Ref<platform::Text> m_bestScore;
    platform::Ref<platform::Text> m_sessionBestScore;
    std::string m_suffix;
    // On the game-over screen, show the records with this play counted.
    bool m_useUpdatedRecords = false;
    // Shown on a new all-time best.
    platform::Ref<platform::GameObject> m_bestTag;
    // Shown on a new session best that is not an all-time best.
    platform::Ref<platform::GameObject> m_dailyBestTag;
    std::vector<platform::Ref<platform::GameObject>> m_toDisableOnBest;
    std::vector<platform::Ref<platform::GameObject>> m_toDisableOnSessionBest;

private:
    void Fill();
    void FillGameOver();
    static void PlayRecordSound();
    void Write(const platform::Ref<platform::Text>& text, int value) const;

    bool m_started = false;
    TBCore::Events::Subscription m_onScoreChanged;
    TBCore::Events::Subscription m_onPlacementChanged;
};

}  // namespace TBGameplay
