/*
 * Ties each player's lifetime to the ranking list and flags the order whenever its points are
 * changed through AddPoints or SetPoints.
 */
#include "gameplay/ranking/RankedPlayer.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "gameplay/ranking/Ranking.h"

namespace TBGameplay {

void RankedPlayer::Init(const std::string& name, bool isLocalPlayer) {
    m_name = name;
    m_isLocalPlayer = isLocalPlayer;
    m_points = 0;
}

void RankedPlayer::AddPoints(int points) {
    // Adds in 64 bits, then clamps: INT_MAX plus 5 stays INT_MAX instead of overflowing.
    m_points = static_cast<int>(std::clamp<int64_t>(int64_t{m_points} + points, INT_MIN, INT_MAX));
    Ranking::ScoreChanged();
}

void RankedPlayer::SetPoints(int points) {
    m_points = points;
    Ranking::ScoreChanged();
}

void RankedPlayer::Awake() { Ranking::RegisterElement(*this); }

void RankedPlayer::OnDestroy() { Ranking::DeregisterElement(*this); }

}  // namespace TBGameplay
