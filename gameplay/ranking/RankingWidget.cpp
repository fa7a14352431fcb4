/*
 * Builds its rows once from the order at start, so points that change afterwards don't reach them.
 */
#include "gameplay/ranking/RankingWidget.h"

#include <vector>

#include "gameplay/ranking/RankedPlayer.h"
#include "gameplay/ranking/Ranking.h"
#include "platform/objects/Lifetime.h"

namespace TBGameplay {

void RankingWidget::Start() {
    const RankingCell* model = m_cellModel.Get();
    platform::VerticalLayoutGroup* layout = m_layout.Get();
    // Without a model or a layout the widget stays empty.
    if (model == nullptr || layout == nullptr) return;
    const std::vector<RankedPlayer*> players = Ranking::RankedPlayers();
    for (size_t i = 0; i < players.size(); ++i) {
        RankingCell* row = platform::Instantiate(*model, &layout->GetGameObject(), false);
        // The list index serves as the cell's 0-based position.
        if (row != nullptr) row->Init(*players[i], static_cast<int>(i));
    }
}

}  // namespace TBGameplay
