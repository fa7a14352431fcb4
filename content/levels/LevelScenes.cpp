/*
 * Describes the levels as a table of track layouts and turns each into a scene. Registering hands
 * the platform the landmark templates and one builder per design; no track is laid out until a
 * builder runs. The builder makes the spline first, because the Track, the level marker, the
 * ground, the trees and the tutorial volume all refer to it or measure along it. Track gets its
 * landmarks as template paths, which must match the paths registered here.
 */
#include "content/levels/LevelScenes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/levels/TrackPath.h"
#include "game/level/Level.h"
#include "game/track/Track.h"
#include "game/seasons/SeasonVisualChanger.h"
#include "game/track/TrackFurniture.h"
#include "game/tutorial/TutorialTrigger.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Resources.h"
#include "platform/objects/SceneManager.h"
#include "platform/render/Spline.h"

namespace Content {

namespace {

using platform::GameObject;
using platform::Vector3;

// One row of the level table. Rows are filled by position, so a field added in the middle shifts
// the values after it; tutorial comes last and is left out by every row but L01's.
struct LevelDesign {
    const char* name;
    // Radians: the camera's yaw range about the train's heading (0 keeps
    // the camera's own) and the yaw it rests at once the train moves.
    float cameraAngleRange;
    float cameraRestAngle;
    // Held as a function so that a path is laid out when its scene is built, not when the table
    // is.
    std::function<TrackPath()> path;
    // The level that teaches the controls carries the tutorial's trigger.
    bool tutorial = false;
};

// Gentle curves have radii of 100 and more, sharp ones 45 and less; rises
// are over the segment's length (a rise of 12 over 150 is a gradient of 0.08).
const std::vector<LevelDesign>& Designs() {
    // Each row opens with a flat straight of at least 160 and closes with a straight of at least
    // 120, so the start line, finish and station all stand on straight track. L01 runs 200 + 98 +
    // 160 + 39 + 200 + 120, about 817 along the ground, and its rises of 8 and -8 cancel out. The
    // lambdas return a copy of the path: their deduced return type drops the reference from
    // Straight or Curve, which would point at a dead temporary.
    static const std::vector<LevelDesign> designs = {
        {"L01", 0.0f, 0.25f, [] { return TrackPath().Straight(200).Curve(160, 35).Straight(160, 8).Curve(45, -50).Straight(200, -8).Straight(120); }, true},
        {"L02", 0.0f, 0.3f, [] { return TrackPath().Straight(180).Straight(150, 12).Curve(120, 60).Straight(120, -12).Curve(45, -80).Straight(220); }},
        {"L03", 0.0f, -0.25f, [] { return TrackPath().Straight(160).Curve(110, -70, 6).Straight(140, 10).Curve(40, 100, -6).Straight(160, -14).Straight(150); }},
        {"L04", 0.7f, 0.2f, [] { return TrackPath().Straight(160).Straight(120, -10).Curve(35, 90).Straight(100, 14).Curve(130, -50).Curve(40, -70, -8).Straight(220); }},
        {"L05", 0.0f, 0.35f, [] { return TrackPath().Straight(170).Curve(100, 45, 8).Curve(100, -45, 8).Straight(120, -20).Curve(38, 120).Straight(160, 6).Straight(140); }},
        {"L06", 0.5f, -0.3f, [] { return TrackPath().Straight(160).Straight(200, 20).Curve(45, -90).Straight(80, -12).Curve(45, 90, -8).Straight(150).Curve(150, 30).Straight(160); }},
        {"L07", 0.0f, 0.25f, [] { return TrackPath().Straight(160).Curve(30, 70).Straight(60).Curve(30, -70).Straight(140, 16).Curve(120, 80, -10).Straight(200, -6).Straight(120); }},
        {"L08", 0.8f, 0.3f, [] { return TrackPath().Straight(170).Straight(100, 14).Curve(35, 110).Straight(100, -18).Curve(110, -60).Curve(35, -60, 6).Straight(130, 8).Straight(180); }},
        {"L09", 0.0f, -0.2f, [] { return TrackPath().Straight(160).Curve(140, -40, -10).Straight(80, -10).Curve(32, 150).Straight(140, 20).Curve(45, -90).Straight(160, -10).Straight(120); }},
        {"L10", 0.6f, 0.3f, [] { return TrackPath().Straight(170).Curve(100, 90, 10).Straight(120, 16).Curve(30, -120).Straight(90, -24).Curve(35, 100).Curve(120, -40).Straight(200); }},
        {"L11", 0.0f, 0.25f, [] { return TrackPath().Straight(160).Straight(150, -18).Curve(28, 90).Curve(28, -90).Straight(120, 22).Curve(130, 70, -6).Curve(40, -100).Straight(220, -8); }},
        {"L12", 0.9f, -0.3f, [] { return TrackPath().Straight(170).Curve(35, -100, 8).Straight(100, 20).Curve(110, 80).Straight(80, -26).Curve(30, 140).Straight(120, 12).Curve(40, -90, -8).Straight(220); }},
        {LevelScenes::BACK_UP_LEVEL, 0.0f, 0.25f, [] { return TrackPath().Straight(200).Curve(150, 30, 6).Straight(150, -6).Curve(45, -75).Straight(250); }},
    };
    return designs;
}

// A strip of ground under the track, following its climbs and turns, so a
// ray cast down beside the rails lands on it.
std::shared_ptr<platform::Mesh> GroundAlong(const platform::Spline& spline) {
    // Rows lie 10 apart with the last clamped to the track's end: a length of 25 gives rows at 0,
    // 10, 20 and 25. The exit test comes after the row is added, so the end always gets its row,
    // and just one.
    constexpr float STEP = 10.0f;
    auto mesh = std::make_shared<platform::Mesh>();
    const float length = spline.GetLength();
    for (float d = 0.0f;; d += STEP) {
        const float at = d < length ? d : length;
        const platform::SplinePoint point = spline.EvaluateAtDistance(at);
        // The tangent turned a quarter to the right with its height dropped, so the strip stays
        // level from side to side on a slope. A vertical tangent has no horizontal part to scale
        // to unit length and falls back to the world's right.
        Vector3 side{point.tangent.z, 0.0f, -point.tangent.x};
        side = side.SqrMagnitude() > 0.0f ? side / side.Magnitude() : Vector3::Right();
        const Vector3 below = point.position + Vector3{0.0f, -LevelScenes::GROUND_DEPTH, 0.0f};
        mesh->vertices.push_back(below - side * LevelScenes::GROUND_HALF_WIDTH);
        mesh->vertices.push_back(below + side * LevelScenes::GROUND_HALF_WIDTH);
        if (at >= length) break;
    }
    const int rows = static_cast<int>(mesh->vertices.size()) / 2;
    for (int i = 0; i + 1 < rows; ++i) {
        const int a = 2 * i;
        // Row i owns vertices 2i (left) and 2i + 1 (right), and each pair of neighbouring rows
        // makes two triangles wound the same way. Four rows give 8 vertices and 18 indices.
        mesh->triangles.insert(mesh->triangles.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    return mesh;
}

std::shared_ptr<platform::Material> Paint(const char* name, platform::Color colour) {
    auto material = std::make_shared<platform::Material>(name);
    material->SetColor(colour);
    return material;
}

// One set of seasonal materials shared by the trees of every level.
struct TreeMaterials {
    std::shared_ptr<platform::Material> spring = Paint("TreeSpring", {0.45f, 0.75f, 0.35f, 1.0f});
    std::shared_ptr<platform::Material> summer = Paint("TreeSummer", {0.20f, 0.55f, 0.20f, 1.0f});
    std::shared_ptr<platform::Material> autumn = Paint("TreeAutumn", {0.85f, 0.50f, 0.15f, 1.0f});
    std::shared_ptr<platform::Material> winter = Paint("TreeWinter", {0.92f, 0.94f, 0.97f, 1.0f});
};

const TreeMaterials& Trees() {
    // Built on first use and kept for the rest of the program, so trees in scenes loaded later
    // share the same materials; recolouring one affects every tree that wears it.
    static const TreeMaterials trees;
    return trees;
}

// Unit vector to the right of travel, by the same rule as the ground's: heading +z gives +x. Trees
// 18 out therefore stand over a strip that reaches 25.
Vector3 SideOf(const platform::SplinePoint& point) {
    const Vector3 side{point.tangent.z, 0.0f, -point.tangent.x};
    return side.SqrMagnitude() > 0.0f ? side / side.Magnitude() : Vector3::Right();
}

// Trees either side of the track, further out than the waiting passengers;
// their materials are set before they wake, so they take the season's.
void AddSeasonalProps(GameObject& root, const platform::Spline& spline) {
    const float length = spline.GetLength();
    int n = 0;
    // A track of 250 gets trees at 80, 160 and 240, on the right, the left and the right again;
    // one of 80 or less gets none.
    for (float d = LevelScenes::TREE_SPACING; d < length; d += LevelScenes::TREE_SPACING, ++n) {
        const platform::SplinePoint point = spline.EvaluateAtDistance(d);
        const float side = n % 2 == 0 ? 1.0f : -1.0f;
        auto& tree = GameObject::Create(LevelScenes::TREE, &root);
        tree.SetActive(false);
        tree.GetTransform().SetPosition(point.position + SideOf(point) * (side * LevelScenes::TREE_DISTANCE));
        tree.AddComponent<platform::MeshRenderer>().SetSharedMaterial(Trees().summer);
        auto& changer = tree.AddComponent<SeasonVisualChanger>();
        changer.m_spring = Trees().spring;
        changer.m_summer = Trees().summer;
        changer.m_autumn = Trees().autumn;
        changer.m_winter = Trees().winter;
        tree.SetActive(true);
    }
}

// A volume across the track on the first straight: the first level's
// explanation comes up as the train drives into it.
void AddTutorialTrigger(GameObject& root, const platform::Spline& spline) {
    const platform::SplinePoint point = spline.EvaluateAtDistance(LevelScenes::TUTORIAL_TRIGGER_DISTANCE);
    auto& object = GameObject::Create(LevelScenes::TUTORIAL_TRIGGER, &root);
    object.SetLayer(platform::LayerMask::IGNORE_RAYCAST);
    object.GetTransform().SetPositionAndRotation(point.position, point.rotation);
    auto& volume = object.AddComponent<platform::BoxCollider>();
    // Wide across the track and thin along it, once turned to the track's heading. At 130 along,
    // it sits past the start line at 60 and short of L01's first curve at 200.
    volume.SetSize({20.0f, 20.0f, 4.0f});
    volume.SetTrigger(true);
    object.AddComponent<TutorialTrigger>();
}

void BuildLevel(const LevelDesign& design) {
    auto& root = GameObject::Create(LevelScenes::LEVEL_ROOT);
    auto& spline = root.AddComponent<platform::Spline>();
    // The path is a temporary that dies at the end of this statement, so its points can't be
    // referred to later. Points and refresh come before the steps below that ask the spline for
    // its length.
    spline.SetControlPoints(design.path().Points());
    spline.Refresh();

    auto& track = root.AddComponent<Track>();
    track.m_trackSpline.Reset(&spline);
    track.m_startPosition = LevelScenes::START_POSITION;
    track.m_endPosition = LevelScenes::END_POSITION;
    track.m_stationPosition = LevelScenes::STATION_POSITION;
    track.m_startLineTemplate = LevelScenes::START_LINE;
    track.m_finishLineTemplate = LevelScenes::FINISH_LINE;
    track.m_stationTemplate = LevelScenes::STATION;
    track.m_bufferTemplate = LevelScenes::BUFFER;

    auto& level = root.AddComponent<Velmora::Level>();
    level.m_trackSpline.Reset(&spline);
    level.m_cameraAngleRangeOverride = design.cameraAngleRange;
    level.m_cameraRestAngle = design.cameraRestAngle;

    auto& ground = GameObject::Create(LevelScenes::GROUND, &root);
    ground.AddComponent<platform::MeshCollider>().SetSharedMesh(GroundAlong(spline));

    GameObject::Create("CoastMarker", &root).AddComponent<CoastMarker>();
    AddSeasonalProps(root, spline);
    if (design.tutorial) AddTutorialTrigger(root, spline);
}

// Two separate effects with like-named fields: FinishingLine refers to the single Burst object,
// Fireworks to a list of three rockets, 8 apart and 12 up. Burst and the rockets start inactive,
// while the rig that carries Fireworks stays active.
GameObject& BuildFinishLine(GameObject* parent) {
    auto& root = GameObject::Create("FinishLine", parent);
    auto& line = root.AddComponent<FinishingLine>();
    auto& burst = GameObject::Create("Burst", &root);
    burst.SetActive(false);
    line.m_fireworks.Reset(&burst);
    auto& rig = GameObject::Create("Fireworks", &root);
    auto& fireworks = rig.AddComponent<Fireworks>();
    for (const float x : {-8.0f, 0.0f, 8.0f}) {
        auto& rocket = GameObject::Create("Rocket", &rig);
        rocket.GetTransform().SetLocalPosition({x, 12.0f, 0.0f});
        rocket.SetActive(false);
        fireworks.m_fireworks.emplace_back(&rocket);
    }
    return root;
}

GameObject& BuildStation(GameObject* parent) {
    auto& root = GameObject::Create("Station", parent);
    auto& station = root.AddComponent<Station>();
    auto& key = GameObject::Create("Key", &root);
    key.GetTransform().SetLocalPosition({6.0f, 2.0f, 0.0f});
    station.m_key.Reset(&key);
    return root;
}

void RegisterTemplates() {
    using platform::Resources;
    Resources::RegisterTemplate(LevelScenes::START_LINE,
                                [](GameObject* parent) -> GameObject& { return GameObject::Create("StartLine", parent); });
    Resources::RegisterTemplate(LevelScenes::FINISH_LINE, &BuildFinishLine);
    Resources::RegisterTemplate(LevelScenes::STATION, &BuildStation);
    Resources::RegisterTemplate(LevelScenes::BUFFER,
                                [](GameObject* parent) -> GameObject& { return GameObject::Create("Buffer", parent); });
}

}  // namespace

void LevelScenes::Register() {
    RegisterTemplates();
    for (const LevelDesign& design : Designs()) {
        // Captures a reference into the table, not a copy. That holds because Designs() returns a
        // static that never changes, so its rows keep their address. The table's level names must
        // also stay in step with NAMES.
        platform::SceneManager::RegisterScene(design.name, [&design](platform::Scene&) { BuildLevel(design); });
    }
}

}  // namespace Content
