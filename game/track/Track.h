// The landmarks of one level's track, all measured along its spline: the
// start line, the finish line, the arrival station and the buffer stop at
// the very end. Every level scene carries one; the track of the level that
// is showing answers, so a level loaded after another never reads the
// first one's distances.
#pragma once

#include <string>

#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"

namespace platform {
class GameObject;
class Spline;
}  // namespace platform

class Track : public platform::Component {
public:
    static constexpr const char* kTypeName = "Track";

    // The track of the newest level scene still loaded; null when no level
    // scene is.
    static Track* Instance();

    // Set in the level scene. The finish lies m_endPosition before the
    // spline's end, the arrival station m_stationPosition before it; the
    // passengers wait from m_stationPosition after the start. Templates are
    // resource paths; an empty one places nothing.
    platform::Ref<platform::Spline> m_trackSpline;
    float m_startPosition = 0.0f;
    float m_endPosition = 0.0f;
    float m_stationPosition = 0.0f;
    std::string m_startLineTemplate;
    std::string m_finishLineTemplate;
    std::string m_stationTemplate;
    std::string m_bufferTemplate;

    float FinishPos() const;
    platform::Spline* Spline() const { return m_trackSpline.Get(); }
    float StartPos() const { return m_stationPosition; }
    float DistanceFromFinishLineToStation() const { return m_endPosition - m_stationPosition; }
    void ShowFireworks();
    platform::GameObject* GetStation() const { return m_station.Get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    float SplineLength() const;
    platform::GameObject* PlaceLandmark(const std::string& templatePath, float distance);

    platform::Ref<platform::GameObject> m_station;
};
