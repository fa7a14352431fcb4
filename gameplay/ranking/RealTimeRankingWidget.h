// Fixed rows that follow the ranking as it changes, and an extra row that
// shows the local player at its true position when it is below them.
#pragma once

#include <vector>

#include "core/events/Subscription.h"
#include "gameplay/ranking/RankingCell.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"

namespace TBGameplay {

class RealTimeRankingWidget : public platform::Cloneable<RealTimeRankingWidget> {
public:
    static constexpr const char* kTypeName = "TBGameplay.RealTimeRankingWidget";

    RealTimeRankingWidget() = default;
    // A copy listens on its own once awake.
    RealTimeRankingWidget(const RealTimeRankingWidget& other)
        : Cloneable(other), m_elements(other.m_elements), m_extraElement(other.m_extraElement) {}

    void UpdateScore();

    void Awake() override;

    static constexpr auto References() {
        return platform::ReferenceList(&RealTimeRankingWidget::m_elements, &RealTimeRankingWidget::m_extraElement);
    }

    // Set by the template: the fixed rows, top first, and the optional row
    // for the local player.
    std::vector<platform::Ref<RankingCell>> m_elements;
    platform::Ref<RankingCell> m_extraElement;

private:
    TBCore::Events::Subscription m_onRankingChanged;
};

}  // namespace TBGameplay
