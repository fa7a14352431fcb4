// A small world for the follow camera and the fuel gauge: the content's
// trains and catalogue, a track the test shapes, a train spawned on it as
// the game manager spawns one, and a camera rig. The locomotive is moved by
// the test, so the camera follows a scripted target.
#pragma once

#include <memory>
#include <vector>

#include "content/trains/TrainTemplates.h"
#include "game/camera/OverheadCam.h"
#include "game/train/Train.h"
#include "game/train/TrainCar.h"
#include "gameplay/cosmetics/CosmeticManager.h"
#include "platform/render/Camera.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/render/Math.h"
#include "platform/objects/Resources.h"
#include "platform/render/Spline.h"
#include "platform/render/SplineController.h"
#include "platform/objects/Transform.h"
#include "tests/support/TestEngine.h"

namespace cameratest {

using platform::GameObject;
using platform::Vector3;

// Points along +z rising by gradient per unit of run; then an optional
// bend to the right.
inline std::vector<Vector3> StraightTrack(float length, float gradient = 0.0f) {
    std::vector<Vector3> points;
    for (float z = 0.0f; z <= length; z += 25.0f) points.push_back({0.0f, gradient * z, z});
    return points;
}

class CameraWorld {
public:
    explicit CameraWorld(const std::vector<Vector3>& track, Vector3 trackOrigin = {}) {
        Content::TrainTemplates::Register();
        auto* cosmetics = TBGameplay::CosmeticManager::Instance();
        cosmetics->m_cosmetics = Content::TrainTemplates::Catalogue();
        cosmetics->m_defaultCosmetic = Content::TrainTemplates::DefaultCosmetic();
        auto& level = GameObject::Create("Level");
        level.GetTransform().SetPosition(trackOrigin);
        spline = &level.AddComponent<platform::Spline>();
        spline->SetControlPoints(track);
        auto& rig = GameObject::Create("CameraRig");
        rig.SetTag(platform::Camera::MAIN_CAMERA_TAG);
        camera = &rig.AddComponent<platform::Camera>();
        cam = &rig.AddComponent<OverheadCam>();
    }

    Train& Spawn() {
        GameObject* object = platform::Resources::Instantiate(Content::TrainTemplates::TRAIN);
        train = object->GetComponent<Train>();
        train->SetSpline(spline);
        train->SetMaxFuel(100.0f);
        train->SetPower(20.0f);
        train->Setup();
        return *train;
    }

    TrainCar& Locomotive() const { return *train->GetCar(0); }
    // Places the locomotive's body at a distance along the track.
    void MoveLocomotiveTo(float distance) const { Locomotive().Waggon->SetDistance(distance); }
    Vector3 LookAtPosition() const { return Locomotive().BodyTransform().GetPosition(); }
    Vector3 CameraPosition() const { return camera->GetTransform().GetPosition(); }

    testsupport::TestEngine engine;
    platform::Spline* spline = nullptr;
    platform::Camera* camera = nullptr;
    OverheadCam* cam = nullptr;
    Train* train = nullptr;
};

}  // namespace cameratest
