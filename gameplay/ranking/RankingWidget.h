// A snapshot of the ranking when the widget starts: one row per player, in
// rank order, under a vertical layout group.
#pragma once

#include "gameplay/ranking/RankingCell.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"
#include "platform/ui/LayoutGroup.h"

namespace TBGameplay {

class RankingWidget : public platform::Cloneable<RankingWidget> {
public:
    static constexpr const char* kTypeName = "TBGameplay.RankingWidget";

    void Start() override;

    static constexpr auto References() {
        return platform::ReferenceList(&RankingWidget::m_cellModel, &RankingWidget::m_layout);
    }

    // Set by the template.
    platform::Ref<RankingCell> m_cellModel;
    platform::Ref<platform::VerticalLayoutGroup> m_layout;
};

}  // namespace TBGameplay
