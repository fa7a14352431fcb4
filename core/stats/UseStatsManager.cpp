/*
 * Keeps the app's usage counts and measures foreground sessions. Initialise works directly on the
 * save store during start-up; after that, reads and writes go through the facade's core access,
 * which may be absent, in which case reads give defaults and writes are skipped. A resume counts a
 * session and sets its start time, and a move to the background adds the elapsed time to the
 * stored total and sends an analytics event. That event also names the top-most pop-up and screen,
 * found by walking the children of the core UI's canvas.
 */
#include "core/stats/UseStatsManager.h"

#include <climits>
#include <utility>

#include "analytics/AnalyticsVocabulary.h"
#include "core/events/CoreEvents.h"
#include "core/facade/AdsAccess.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/CoreAccess.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/savedata/SaveDataManager.h"
#include "core/ui/PopUpBase.h"
#include "core/utils/behaviours/Application.h"
#include "core/utils/behaviours/SceneObjectExtensions.h"
#include "core/utils/time/TimeUtils.h"
#include "platform/ui/Canvas.h"

namespace TBCore::Stats {

namespace {

using Keys = SaveData::BucketUseStats;
using Param = TBAnalytics::Analytics::AnalyticsHandler::Param;
using TBAnalytics::Analytics::Params;

// Times in this class are epoch milliseconds, so two of them can be subtracted directly and one
// second is 1000.
int64_t Now() { return Utils::TimeUtils::GetEpochTimeMills(); }

// A stored count at the top of the range stays there rather than wrapping.
int Incremented(int count) { return count == INT_MAX ? count : count + 1; }

// A key not yet stored reads as 0, so its first increment stores 1.
void IncrementThroughCore(Brolvane::CoreAccess& core, const char* key) {
    core.SetInt(key, Incremented(core.GetInt(key, 0)));
}

// The result 0 can mean a count of zero, a key never written or no core access; callers cannot
// tell these apart.
int ReadInt(const char* key) {
    const Brolvane::CoreAccess* core = Brolvane::Core();
    return core == nullptr ? 0 : core->GetInt(key, 0);
}

int64_t ReadLong(const char* key) {
    const Brolvane::CoreAccess* core = Brolvane::Core();
    return core == nullptr ? 0 : core->GetLong(key, 0);
}

// Without an adverts access the answer is false, so the session event still carries the parameter.
bool IsAdShowing() {
    const Brolvane::AdsAccess* ads = Brolvane::Ads();
    return ads != nullptr && ads->IsAdShowing();
}

// Higher layer first, then higher order; a tie keeps the best so far.
bool IsAbove(const UseStatsManager::VisibleAnalyticItem& candidate,
             const UseStatsManager::VisibleAnalyticItem& best) {
    // The order counts only within one layer: layer 2 with order 0 is above layer 1 with order 50.
    if (candidate.layerValue != best.layerValue) return candidate.layerValue > best.layerValue;
    return candidate.sortOrder > best.sortOrder;
}

}  // namespace

// Setting the start here lets the time since start-up be measured before any resume arrives. The
// stored session count is not touched; StartSession raises it.
UseStatsManager::UseStatsManager() : m_sessionStartTime(Now()) {}

// Works on the store itself: the facade's core access is published only
// after this start-up step.
void UseStatsManager::Initialise(SaveData::SaveDataManager& store) {
    const std::string version = Utils::Application::GetApplicationVersion();

    // Zero stands for "not yet written", so the time is stored on the first start-up and left
    // alone afterwards.
    if (store.GetLong(Keys::INSTALL_TIME, "", 0) == 0) store.SetLong(Keys::INSTALL_TIME, "", Now());
    store.SetInt(Keys::BOOT_COUNT, "", Incremented(store.GetInt(Keys::BOOT_COUNT, "", 0)));
    store.SetInt(Keys::BOOT_COUNT_THIS_VERSION, "", Incremented(store.GetInt(Keys::BOOT_COUNT_THIS_VERSION, "", 0)));

    // After the count above, so a version's first start-up leaves its own
    // boot count at 0.
    if (store.GetString(Keys::CURRENT_INSTALL_VERSION, "", std::string()) != version) {
        // For example, a per-version boot count of 7 becomes 8 above and is set to 0 here when the
        // version has changed; the next start-up of the same version makes it 1. The overall boot
        // count is not reset.
        store.SetInt(Keys::SESSION_COUNT_THIS_VERSION, "", 0);
        store.SetInt(Keys::BOOT_COUNT_THIS_VERSION, "", 0);
        // Without this the versions would differ again at the next start-up, and the per-version
        // counts would be cleared each time.
        store.SetString(Keys::CURRENT_INSTALL_VERSION, "", version);
    }

    const std::optional<std::string> original = store.GetString(Keys::ORIGINAL_INSTALL_VERSION, "", std::nullopt);
    // Written once and kept through updates: after going from version A to version B the current
    // version is B and the original is still A, which is what GetHasBeenUpdated compares.
    if (!original || original->empty()) store.SetString(Keys::ORIGINAL_INSTALL_VERSION, "", version);
}

void UseStatsManager::DoOnApplicationPause(bool paused) {
    // The clock is read once, so the stored time stamp, the added time and the reported end time
    // of a session agree exactly.
    const int64_t now = Now();
    if (paused) {
        EndSession(now);
    } else {
        StartSession(now);
    }
}

void UseStatsManager::RecordANewPlay() {
    // This count lives in memory and rises even when there is no core access, in which case the
    // stored total stays as it was.
    ++m_gamesPlayedThisBoot;
    if (Brolvane::CoreAccess* core = Brolvane::Core()) IncrementThroughCore(*core, Keys::TOTAL_NUMBER_OF_PLAYS);
    // Sent last, so listeners that read the counts already find this play included.
    Events::CoreEvents::SendNewPlayRecordedEvent();
}

int UseStatsManager::GetNumberOfBoots() const { return ReadInt(Keys::BOOT_COUNT); }
int UseStatsManager::GetNumberOfSessions() const { return ReadInt(Keys::SESSION_COUNT); }
int UseStatsManager::GetTotalNumberOfPlays() const { return ReadInt(Keys::TOTAL_NUMBER_OF_PLAYS); }
// This class only reads the count of interstitials; it does not raise it.
int UseStatsManager::GetInterstitialsWatched() const { return ReadInt(Keys::INTERSTITIALS_WATCHED); }
int UseStatsManager::GetNumberOfPlaysThisBoot() const { return m_gamesPlayedThisBoot; }

int64_t UseStatsManager::GetAccumulativeSessionTime() const {
    // With 60000 stored and 5000 elapsed since the session start, the result is 65000. Without
    // core access only the elapsed part remains.
    return ReadLong(Keys::ACCUMULATIVE_SESSION_TIME) + GetTimeSinceSessionStartTime();
}

// Whole seconds, with the rest cut off: 65999 milliseconds give 65.
int64_t UseStatsManager::GetAccumulativeSessionTimeSeconds() const { return GetAccumulativeSessionTime() / 1000; }

int64_t UseStatsManager::GetTimeSinceSessionStartTime() const { return Now() - m_sessionStartTime; }

int64_t UseStatsManager::GetInstallTime() const { return ReadLong(Keys::INSTALL_TIME); }

// While the install time reads as 0, the result is the full epoch time and not a small number.
int64_t UseStatsManager::GetTimeSinceInstallTime() const { return Now() - GetInstallTime(); }

bool UseStatsManager::GetHasBeenUpdated() const {
    const Brolvane::CoreAccess* core = Brolvane::Core();
    if (core == nullptr) return true;
    return Utils::Application::GetApplicationVersion() != core->GetString(Keys::ORIGINAL_INSTALL_VERSION);
}

std::optional<std::vector<Param>> UseStatsManager::GetSessionEventParameters(int64_t endTime) const {
    const int64_t length = endTime - m_sessionStartTime;
    // A length of exactly 1000 is left out and 1001 is reported. A negative length, from an end
    // time before the start, is left out too.
    if (length <= MIN_REPORTED_SESSION_MILLIS) return std::nullopt;

    std::vector<Param> parameters;
    parameters.emplace_back(Params::START_TIME, m_sessionStartTime);
    parameters.emplace_back(Params::END_TIME, endTime);
    parameters.emplace_back(Params::SESSION_LENGTH, length);
    parameters.emplace_back(Params::AD_SHOWING, IsAdShowing());

    // The names are optional: with no pop-up or no screen visible, that parameter is missing from
    // the list, which then has four or five entries in place of six.
    const TopMostItems topMost = FindTopMostItems(CollectVisibleCandidates());
    if (topMost.popUp) parameters.emplace_back(Params::POP_UP_NAME, topMost.popUp->itemName);
    if (topMost.screen) parameters.emplace_back(Params::SCREEN_NAME, topMost.screen->itemName);
    return parameters;
}

UseStatsManager::TopMostItems UseStatsManager::FindTopMostItems(const std::vector<VisibleCandidate>& candidates) {
    TopMostItems best;
    for (const VisibleCandidate& candidate : candidates) {
        // A reference to the slot for the candidate's kind, so pop-ups compete only with pop-ups
        // and screens with screens, and the assignment below updates the result itself.
        std::optional<VisibleAnalyticItem>& bestOfKind = candidate.isPopUp ? best.popUp : best.screen;
        // Given screens with layer and order (1, 5), (2, 0) and (2, 0), the first fills the empty
        // slot, the second replaces it and the third ties and is passed over.
        if (!bestOfKind || IsAbove(candidate.item, *bestOfKind)) bestOfKind = candidate.item;
    }
    return best;
}

void UseStatsManager::StartSession(int64_t now) {
    if (Brolvane::CoreAccess* core = Brolvane::Core()) {
        IncrementThroughCore(*core, Keys::SESSION_COUNT);
        IncrementThroughCore(*core, Keys::SESSION_COUNT_THIS_VERSION);
    }
    // Outside the test for core access, so session lengths are measured even when nothing can be
    // stored.
    m_sessionStartTime = now;
}

// The session start is kept until the next resume, so two moves to the
// background in a row both measure from it.
void UseStatsManager::EndSession(int64_t now) {
    if (Brolvane::CoreAccess* core = Brolvane::Core()) {
        core->SetLong(Keys::SESSION_FINISHED_TIME_STAMP, now);
        const int64_t finished = core->GetLong(Keys::ACCUMULATIVE_SESSION_TIME, 0);
        // With 60000 stored, a start at 100000 and now at 130000, the new total is 90000. Short
        // sessions are added as well; the minimum length applies only to the event.
        core->SetLong(Keys::ACCUMULATIVE_SESSION_TIME, finished + (now - m_sessionStartTime));
    }
    // The event needs no save store, so it is sent whether or not the total could be written.
    SendSessionEvent(now);
}

void UseStatsManager::SendSessionEvent(int64_t now) const {
    std::optional<std::vector<Param>> parameters = GetSessionEventParameters(now);
    if (!parameters) return;
    // Without an analytics access the event is dropped here and not kept for later.
    if (Brolvane::AnalyticsAccess* analytics = Brolvane::Analytics()) {
        analytics->SendEvent(TBAnalytics::Analytics::Events::SESSION_LENGTH, *parameters);
    }
}

// The canvas object's children from the last to the first; those inactive
// in the hierarchy or under no canvas are skipped. Each is named after its
// object, with its canvas's sorting-layer value and sorting order, and is a
// pop-up when its object carries a UI::PopUpBase.
std::vector<UseStatsManager::VisibleCandidate> UseStatsManager::CollectVisibleCandidates() {
    const Brolvane::CoreAccess* core = Brolvane::Core();
    // An empty list here or below means the session event goes out without names; it does not stop
    // the event.
    if (core == nullptr) return {};
    const platform::Ref<platform::Canvas> canvas = core->GetCanvas();
    if (!canvas) return {};
    std::vector<VisibleCandidate> candidates;
    const platform::Transform& parent = canvas->GetTransform();
    // The direction decides ties: FindTopMostItems keeps the earlier candidate, so among children
    // with equal layer and order the last one in the canvas wins.
    for (int i = parent.GetChildCount() - 1; i >= 0; --i) {
        const platform::GameObject& child = parent.GetChild(i).GetGameObject();
        if (!child.activeInHierarchy()) continue;
        using Utils::SceneObjectExtensions;
        // A child without a canvas of its own takes the values of the first one above it. Siblings
        // like that share the same layer and order, and their position among the children then
        // decides.
        const auto* childCanvas = SceneObjectExtensions::GetComponentInSelfOrFirstParent<platform::Canvas>(child);
        if (childCanvas == nullptr) continue;
        VisibleCandidate candidate;
        candidate.item = {childCanvas->GetSortingLayerValue(), childCanvas->GetSortingOrder(), child.GetName()};
        candidate.isPopUp = child.GetComponent<UI::PopUpBase>() != nullptr;
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

}  // namespace TBCore::Stats
