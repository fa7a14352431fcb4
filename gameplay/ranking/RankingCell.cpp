/*
 * Fills one leaderboard row from a player and its position. Missing labels and images are skipped
 * one by one, so a template may leave parts out. Init can be called again on the same row.
 */
#include "gameplay/ranking/RankingCell.h"

#include "core/tamble/Tamble.h"
#include "core/utils/json/JsonValue.h"
#include "gameplay/ranking/RankedPlayer.h"

namespace TBGameplay {

void RankingCell::Init(const RankedPlayer& player, int position) {
    platform::Text* name = m_nameText.Get();
    if (name != nullptr) name->SetText(player.Name());
    if (platform::Text* points = m_pointsText.Get()) {
        points->SetText(Tamble::GetLocalisedText(m_pointsFormat, {TBCore::Utils::JsonValue(player.Points())}));
    }
    // With the flag off, background and name keep the colours they already have.
    if (m_colorLocalPlayerDifferent) {
        const bool local = player.IsLocalPlayer();
        if (platform::Image* background = m_background.Get()) {
            background->SetColor(local ? m_playeBackgroundrColor : m_otherBackgroundColor);
        }
        if (name != nullptr) name->SetColor(local ? m_playerTextColor : m_otherTextColor);
    }
    if (platform::Text* text = m_positionText.Get()) text->SetText(std::to_string(position + 1));
    // Starts from the font size, not from the last maximum. Size 40 with a change of 2 gives 34 at
    // position 3.
    if (name != nullptr) name->SetResizeTextMaxSize(name->GetFontSize() - position * m_fontSizeChangePerPosition);
    if (m_colorWinningPositions) {
        if (platform::Image* icon = m_icon.Get()) icon->SetColor(BadgeColor(position));
    }
}

platform::Color RankingCell::BadgeColor(int position) const {
    switch (position) {
        case 0: return m_firstColor;
        case 1: return m_secondColor;
        case 2: return m_thirdColor;
        default: return m_normalColor;
    }
}

}  // namespace TBGameplay
