// The live leaderboard: every RankedPlayer registers here, and after points
// change the list is sorted once, at the end of the frame, and the new order
// announced. The list belongs to the process, not to a scene. Main thread
// only.
#pragma once

#include <string_view>
#include <vector>

#include "core/events/Event.h"
#include "core/utils/behaviours/MonoSingleton.h"
#include "platform/objects/Ref.h"

namespace TBGameplay {

class RankedPlayer;

class Ranking : public TBCore::Utils::MonoSingleton<Ranking> {
public:
    using BasicDelegate = TBCore::Events::Event<>;

    static constexpr const char* kTypeName = "TBGameplay.Ranking";

    // After each sort.
    static BasicDelegate& RankingChanged;

    void Init() override {}

    // The registered players still alive, best first after the last sort.
    static std::vector<RankedPlayer*> RankedPlayers();
    // A player already listed stays once.
    static void RegisterElement(RankedPlayer& player);
    // Keeps the others' order; nothing is flagged or announced.
    static void DeregisterElement(RankedPlayer& player);
    static void Clear();
    // Flags the order on the ranking, made when there is none; nothing while
    // the application quits and no ranking is left.
    static void ScoreChanged();
    static void SendRankingChangedEvent();

    // Negative when x ranks above y: more points first, then the local
    // player, then names in one fixed order.
    int Compare(const RankedPlayer& x, const RankedPlayer& y) const;
    // Letters compared without case, then byte by byte, the same on every
    // device.
    static int CompareNames(std::string_view x, std::string_view y);

    // After every other component's late pass.
    int ExecutionOrder() const override { return 10000; }
    void LateUpdate() override;

private:
    // Players whose object was destroyed without deregistering read null
    // and are dropped at the next sort.
    static std::vector<platform::Ref<RankedPlayer>>& List();

    bool m_scoreChanged = false;
};

}  // namespace TBGameplay
