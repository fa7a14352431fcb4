// One row of a leaderboard: a player's position, name and points, its
// background and name coloured for the local player, its badge coloured for
// the first three positions.
#pragma once

#include <string>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"
#include "platform/render/Color.h"
#include "platform/ui/Graphics.h"

namespace TBGameplay {

class RankedPlayer;

class RankingCell : public platform::Cloneable<RankingCell> {
public:
    static constexpr const char* kTypeName = "TBGameplay.RankingCell";

    static constexpr platform::Color GREY{0.5f, 0.5f, 0.5f, 1.0f};
    static constexpr platform::Color YELLOW{1.0f, 0.9215686f, 0.0156863f, 1.0f};
    static constexpr platform::Color MAGENTA{1.0f, 0.0f, 1.0f, 1.0f};

    // position is 0-based.
    void Init(const RankedPlayer& player, int position);

    static constexpr auto References() {
        return platform::ReferenceList(&RankingCell::m_background, &RankingCell::m_icon, &RankingCell::m_nameText,
                                       &RankingCell::m_pointsText, &RankingCell::m_positionText);
    }

    // Set by the template. The points label is the localised text of the
    // format, "{0}" receiving the points.
    std::string m_pointsFormat = "{0}pts";
    platform::Ref<platform::Image> m_background;
    platform::Ref<platform::Image> m_icon;
    platform::Ref<platform::Text> m_nameText;
    // Optional.
    platform::Ref<platform::Text> m_pointsText;
    platform::Ref<platform::Text> m_positionText;
    // The name's largest automatic size shrinks by this much per position.
    int m_fontSizeChangePerPosition = 0;
    bool m_colorLocalPlayerDifferent = false;
    platform::Color m_otherBackgroundColor = platform::Color::Black();
    platform::Color m_playeBackgroundrColor = GREY;
    platform::Color m_otherTextColor = platform::Color::Black();
    platform::Color m_playerTextColor = GREY;
    bool m_colorWinningPositions = true;
    platform::Color m_firstColor = YELLOW;
    platform::Color m_secondColor = GREY;
    platform::Color m_thirdColor = MAGENTA;
    platform::Color m_normalColor = platform::Color::Black();

private:
    platform::Color BadgeColor(int position) const;
};

}  // namespace TBGameplay
