/*
 * Tracks one running score and compares it with two records of the current placement, one saved in
 * the player preferences and one held in a map. Score changes are announced through static events,
 * while UpdateScores ends a play silently. Changing placement reloads both records before
 * listeners are told.
 */
#include "gameplay/score/ScoreManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/storage/PlayerPrefs.h"

namespace TBGameplay {

namespace {

// constinit has both events ready before any dynamic initialiser runs, so the references below can
// bind to them.
constinit TBCore::Events::NeverDestroyed<ScoreManager::IntDelegate> s_scoreChanged;
constinit TBCore::Events::NeverDestroyed<ScoreManager::BasicDelegate> s_placementChanged;

}  // namespace

ScoreManager::IntDelegate& ScoreManager::ScoreChanged = s_scoreChanged.Get();
ScoreManager::BasicDelegate& ScoreManager::PlacementChanged = s_placementChanged.Get();

void ScoreManager::AddScore(int addScore) {
    // Summed in 64 bits and then clamped, so adding 100 to INT_MAX - 10 gives INT_MAX instead of
    // overflowing.
    m_score = static_cast<int>(std::clamp<int64_t>(int64_t{m_score} + addScore, INT_MIN, INT_MAX));
    SendScoreChangedEvent(m_score);
}

void ScoreManager::SetScore(int newScore) {
    if (newScore == m_score) return;
    m_score = newScore;
    SendScoreChangedEvent(m_score);
}

// Only a strictly higher score is a record; a tie writes nothing. A score of 120 against a best of
// 100 and a session best of 110 raises both to 120.
void ScoreManager::UpdateScores() {
    if (m_score > m_bestScore) {
        m_bestScore = m_score;
        platform::PlayerPrefs::SetInt(BestScoreKey(m_scorePlacement), m_bestScore);
    }
    if (m_score > m_bestSessionScore) {
        m_bestSessionScore = m_score;
        m_sessionScoreSave[m_scorePlacement] = m_score;
    }
    m_score = 0;
}

void ScoreManager::ChangePlacement(const std::string& newPlacement) {
    if (newPlacement == m_scorePlacement) return;
    // The name changes first because InternalInit looks up the records by it. The running score is
    // dropped uncounted; call UpdateScores beforehand to keep it.
    m_scorePlacement = newPlacement;
    InternalInit();
    SendPlacementChangedChangedEvent();
}

int ScoreManager::GetBestScore(const std::optional<std::string>& placement) const {
    if (!placement || *placement == m_scorePlacement) return m_bestScore;
    return platform::PlayerPrefs::GetInt(BestScoreKey(*placement), 0);
}

void ScoreManager::SendScoreChangedEvent(int score) {
    if (ScoreChanged.SubscriberCount() > 0) ScoreChanged.Raise(score);
}

void ScoreManager::SendPlacementChangedChangedEvent() {
    if (PlacementChanged.SubscriberCount() > 0) PlacementChanged.Raise();
}

void ScoreManager::InternalInit() {
    m_score = 0;
    const auto session = m_sessionScoreSave.find(m_scorePlacement);
    m_bestSessionScore = session == m_sessionScoreSave.end() ? 0 : session->second;
    m_bestScore = platform::PlayerPrefs::GetInt(BestScoreKey(m_scorePlacement), 0);
}

// The default placement is saved under "bestScoreDetaulf"; changing either part would lose the
// bests already stored.
std::string ScoreManager::BestScoreKey(const std::string& placement) { return std::string(BEST_SCORE) + placement; }

}  // namespace TBGameplay
