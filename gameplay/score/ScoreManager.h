// The score of the running play, the all-time best per placement (a mode or
// a board, kept in the player preferences) and the best of this session per
// placement (kept in memory for the life of the process). Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/events/Event.h"
#include "core/utils/behaviours/MonoSingleton.h"

namespace TBGameplay {

class ScoreManager : public TBCore::Utils::MonoSingleton<ScoreManager> {
public:
    using IntDelegate = TBCore::Events::Event<int>;
    using BasicDelegate = TBCore::Events::Event<>;

    static constexpr const char* kTypeName = "TBGameplay.ScoreManager";
    // The placement until another is chosen; its spelling is the saved key's.
    static constexpr const char* DEFAULT = "Detaulf";
    static constexpr const char* BEST_SCORE = "bestScore";

    // With the new score.
    static IntDelegate& ScoreChanged;
    static BasicDelegate& PlacementChanged;

    void Init() override { InternalInit(); }

    int Score() const { return m_score; }
    int BestScore() const { return m_bestScore; }
    int BestSessionScore() const { return m_bestSessionScore; }
    const std::string& ScorePlacement() const { return m_scorePlacement; }

    // Announces the new score, also for 0.
    void AddScore(int addScore);
    // Announces only a change.
    void SetScore(int newScore);
    // Counts the play into the bests, then starts the next at 0 unannounced.
    void UpdateScores();
    // Loads the new placement's records, the running score back at 0.
    void ChangePlacement(const std::string& newPlacement);
    // The current placement's best for none or the current placement; the
    // saved best of another without switching to it.
    int GetBestScore(const std::optional<std::string>& placement = std::nullopt) const;

    static void SendScoreChangedEvent(int score);
    static void SendPlacementChangedChangedEvent();

private:
    void InternalInit();
    static std::string BestScoreKey(const std::string& placement);

    int m_score = 0;
    int m_bestScore = 0;
    int m_bestSessionScore = 0;
    std::string m_scorePlacement = DEFAULT;
    std::map<std::string, int> m_sessionScoreSave;
};

}  // namespace TBGameplay
