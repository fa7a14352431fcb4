/*
 * Keeps one process-wide list of players and postpones sorting to the late pass. Registration and
 * point changes just set m_scoreChanged, so many changes in a frame cost one sort. Until
 * LateUpdate has run, RankedPlayers gives the previous order with newcomers at the end.
 */
#include "gameplay/ranking/Ranking.h"

#include <algorithm>

#include "gameplay/ranking/RankedPlayer.h"
#include "platform/detail/Immortal.h"

namespace TBGameplay {

namespace {

constinit TBCore::Events::NeverDestroyed<Ranking::BasicDelegate> s_rankingChanged;

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

Ranking::BasicDelegate& Ranking::RankingChanged = s_rankingChanged.Get();

std::vector<platform::Ref<RankedPlayer>>& Ranking::List() {
    // Outlives every scene and the ranking object, and exit-time destructors.
    static platform::detail::Immortal<std::vector<platform::Ref<RankedPlayer>>> s_ranking;
    return s_ranking.Get();
}

std::vector<RankedPlayer*> Ranking::RankedPlayers() {
    std::vector<RankedPlayer*> players;
    for (const auto& player : List()) {
        // Destroyed players may still be listed until the next sort, so they are skipped here.
        if (RankedPlayer* live = player.Get()) players.push_back(live);
    }
    return players;
}

void Ranking::RegisterElement(RankedPlayer& player) {
    auto& list = List();
    if (std::any_of(list.begin(), list.end(), [&player](const auto& entry) { return entry.Get() == &player; })) return;
    list.emplace_back(&player);
    ScoreChanged();
}

void Ranking::DeregisterElement(RankedPlayer& player) {
    std::erase_if(List(), [&player](const auto& entry) { return entry.Get() == &player; });
}

void Ranking::Clear() { List().clear(); }

void Ranking::ScoreChanged() {
    if (Ranking* ranking = Instance()) ranking->m_scoreChanged = true;
}

void Ranking::SendRankingChangedEvent() {
    if (RankingChanged.SubscriberCount() > 0) RankingChanged.Raise();
}

int Ranking::Compare(const RankedPlayer& x, const RankedPlayer& y) const {
    // Compared rather than subtracted, which could overflow. With 30 against 50 the result is 1,
    // so y ranks first.
    if (x.Points() != y.Points()) return y.Points() > x.Points() ? 1 : -1;
    if (&x == &y) return 0;
    // Two local players fall through to their names, so the order stays
    // consistent whichever is asked first.
    if (x.IsLocalPlayer() != y.IsLocalPlayer()) return x.IsLocalPlayer() ? -1 : 1;
    return CompareNames(x.Name(), y.Name());
}

int Ranking::CompareNames(std::string_view x, std::string_view y) {
    const size_t common = std::min(x.size(), y.size());
    for (size_t i = 0; i < common; ++i) {
        const char a = FoldCase(x[i]);
        const char b = FoldCase(y[i]);
        // Unsigned comparison puts bytes above 127 after ASCII whether or not char is signed.
        if (a != b) return static_cast<unsigned char>(a) < static_cast<unsigned char>(b) ? -1 : 1;
    }
    // The shorter name goes first when it begins the longer one: "Ann" before "Anna".
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    // Reached when the names differ at most in case; the raw bytes then put "ANN" before "ann".
    return Sign(x.compare(y));
}

void Ranking::LateUpdate() {
    if (!m_scoreChanged) return;
    auto& list = List();
    // Must come before the sort, whose comparison dereferences both entries.
    std::erase_if(list, [](const auto& entry) { return !entry; });
    // Stable, so players with equal points and identical names don't swap rows between sorts.
    std::stable_sort(list.begin(), list.end(),
                     [this](const auto& x, const auto& y) { return Compare(*x.Get(), *y.Get()) < 0; });
    SendRankingChangedEvent();
    m_scoreChanged = false;
}

}  // namespace TBGameplay
