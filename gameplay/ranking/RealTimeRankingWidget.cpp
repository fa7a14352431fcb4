/*
 * Refills a fixed set of rows on each ranking change instead of creating new ones. Rows beyond the
 * number of players are hidden, and the extra row is hidden while a fixed row shows the local
 * player.
 */
#include "gameplay/ranking/RealTimeRankingWidget.h"

#include "gameplay/ranking/RankedPlayer.h"
#include "gameplay/ranking/Ranking.h"
#include "platform/objects/GameObject.h"

namespace TBGameplay {

void RealTimeRankingWidget::Awake() {
    m_onRankingChanged = Ranking::RankingChanged.Subscribe([this] { UpdateScore(); });
    // The event tells of later sorts, so the current order is fetched once here.
    UpdateScore();
}

void RealTimeRankingWidget::UpdateScore() {
    const std::vector<RankedPlayer*> players = Ranking::RankedPlayers();
    bool localShown = false;
    for (size_t i = 0; i < m_elements.size(); ++i) {
        RankingCell* row = m_elements[i].Get();
        // An empty slot still uses up its rank; the player isn't moved to the next row.
        if (row == nullptr) continue;
        const bool shown = i < players.size();
        row->GetGameObject().SetActive(shown);
        if (!shown) continue;
        row->Init(*players[i], static_cast<int>(i));
        localShown = localShown || players[i]->IsLocalPlayer();
    }

    RankingCell* extra = m_extraElement.Get();
    if (extra == nullptr) return;
    if (localShown) {
        extra->GetGameObject().SetActive(false);
        return;
    }
    const RankedPlayer* local = nullptr;
    int localIndex = 0;
    // Fixed rows cover the earlier ranks. With 3 rows, a local player at index 6 is shown as 7.
    for (size_t i = m_elements.size(); i < players.size(); ++i) {
        if (!players[i]->IsLocalPlayer()) continue;
        local = players[i];
        localIndex = static_cast<int>(i);
    }
    extra->GetGameObject().SetActive(true);
    if (local != nullptr) extra->Init(*local, localIndex);
}

}  // namespace TBGameplay
