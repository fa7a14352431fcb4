/*
 * Places a level's landmarks along its spline and remembers which track is the current one. A
 * waking track makes itself the newest and Instance answers with it, searching the scene once it
 * is gone or about to go. Start turns the configured distances into positions; finish and station
 * count back from the spline's end and so move with its length.
 */
#include "game/track/Track.h"

#include "gameplay/events/GameplayEvents.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/render/Spline.h"

namespace {

// The newest track that woke; older ones stay reachable through the scene
// search once it is gone.
platform::Ref<Track>& Newest() {
    static platform::Ref<Track> track;
    return track;
}

}  // namespace

Track* Track::Instance() {
    if (Track* newest = Newest().Get(); newest != nullptr && !newest->IsDestroyPending()) return newest;
    // The loop runs on after a match, so of several live tracks the last one found is kept, and
    // later calls return it without a search.
    for (Track* track : platform::FindObjectsOfType<Track>()) {
        if (!track->IsDestroyPending()) Newest().Reset(track);
    }
    return Newest().Get();
}

void Track::Awake() { Newest().Reset(this); }

void Track::OnDestroy() {
    // A newer track may have woken already; clearing only its own entry keeps the unloading of an
    // old level from hiding it.
    if (Newest().Get() == this) Newest().Reset();
}

float Track::SplineLength() const { return m_trackSpline ? m_trackSpline->GetLength() : 0.0f; }

// On a spline 500 long with m_endPosition 40 the finish lies at 460.
float Track::FinishPos() const { return SplineLength() - m_endPosition; }

void Track::ShowFireworks() { GameplayEvents::SendFireworksEvent(); }

void Track::Start() {
    const float length = SplineLength();
    PlaceLandmark(m_startLineTemplate, m_startPosition);
    PlaceLandmark(m_finishLineTemplate, FinishPos());
    // The only landmark kept for later; GetStation answers null when none could be placed.
    m_station.Reset(PlaceLandmark(m_stationTemplate, length - m_stationPosition));
    PlaceLandmark(m_bufferTemplate, length);
}

platform::GameObject* Track::PlaceLandmark(const std::string& templatePath, float distance) {
    if (templatePath.empty() || !m_trackSpline) return nullptr;
    platform::GameObject* landmark = platform::Instantiate(templatePath, &GetGameObject());
    if (landmark == nullptr) return nullptr;
    // The spline's own points are taken as world values, as the passengers
    // and the coast marker take them.
    const float parameter = m_trackSpline->DistanceToParameter(distance);
    const platform::SplinePoint point = m_trackSpline->Evaluate(parameter);
    landmark->GetTransform().SetPositionAndRotation(point.position, point.rotation);
    return landmark;
}
