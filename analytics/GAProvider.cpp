/*
 * Passes level progress and advert events on to the SDK instance that Get returns, which the
 * constructor asks to initialise before any report can go out. Progress reports come straight from
 * the caller, while advert events have passed the base class's name lists. No state is kept here
 * between calls.
 */
#include "analytics/GAProvider.h"

#include <optional>

#include "platform/vendor/ProgressionAnalyticsSdk.h"

namespace TBAnalytics::Analytics {

using platform::vendor::ProgressionAnalyticsSdk;
using platform::vendor::ProgressionStatus;

namespace {

ProgressionStatus StatusOf(ProgressState state) {
    switch (state) {
        case ProgressState::COMPLETE: return ProgressionStatus::Complete;
        case ProgressState::FAIL: return ProgressionStatus::Fail;
        case ProgressState::START: break;
    }
    // Reached by START through its break, and by a value outside the named states, so an unknown
    // state counts as a start.
    return ProgressionStatus::Start;
}

}  // namespace

GAProvider::GAProvider() : Provider(NAME) { ProgressionAnalyticsSdk::Get()->Initialize(); }

void GAProvider::SendProgressionEvent(int levelNumber, int stageNumber, ProgressPhase progressPhase,
                                      ProgressState progressState, int score) {
    const char* phase = progressPhase == ProgressPhase::FIGHT_WITH_BOSS ? "Fight_With_Boss" : "Level_Progress";
    // Only -1 means no score, so a score of 0 is still reported as 0.
    const std::optional<int> reported = score != -1 ? std::optional<int>(score) : std::nullopt;
    ProgressionAnalyticsSdk::Get()->AddProgressionEvent(StatusOf(progressState), "Level_" + std::to_string(levelNumber),
                                                 "Stage_" + std::to_string(stageNumber), phase, reported);
}

void GAProvider::LogAdEventInternal(const std::string& /*eventName*/) {
    // The event name served the list check only; each admitted advert event is reported under this
    // one id.
    ProgressionAnalyticsSdk::Get()->AddDesignEvent(AD_DESIGN_EVENT_ID);
}

}  // namespace TBAnalytics::Analytics
