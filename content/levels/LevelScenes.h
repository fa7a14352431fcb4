// The level scenes, one per level of the back end's list by its scene name,
// and the back-up scene: each a track spline that climbs and falls through
// gentle and sharp curves, its Track with the finish and station distances
// and landmark templates, the level marker with the camera's angles, ground
// beside the track (where the passengers stand), seasonal trees, and on the
// first level the tutorial's trigger volume.
#pragma once

#include <array>

namespace platform {
class Scene;
}

namespace Content {

class LevelScenes {
public:
    static constexpr const char* BACK_UP_LEVEL = "B01";
    static constexpr std::array<const char*, 12> NAMES = {"L01", "L02", "L03", "L04", "L05", "L06",
                                                          "L07", "L08", "L09", "L10", "L11", "L12"};

    // Landmark templates.
    static constexpr const char* START_LINE = "Prefabs/Track/StartLine";
    static constexpr const char* FINISH_LINE = "Prefabs/Track/FinishLine";
    static constexpr const char* STATION = "Prefabs/Track/Station";
    static constexpr const char* BUFFER = "Prefabs/Track/Buffer";

    // Object names inside each scene.
    static constexpr const char* LEVEL_ROOT = "Level";
    static constexpr const char* GROUND = "Ground";
    static constexpr const char* TREE = "Tree";
    static constexpr const char* TUTORIAL_TRIGGER = "TutorialTrigger";

    // Landmark distances of every track: the finish this far before the
    // end, the station this far, the start line this far from the start.
    static constexpr float END_POSITION = 60.0f;
    static constexpr float STATION_POSITION = 30.0f;
    static constexpr float START_POSITION = 60.0f;
    // Half the width of the ground either side of the track, and how far
    // it lies below the rails.
    static constexpr float GROUND_HALF_WIDTH = 25.0f;
    static constexpr float GROUND_DEPTH = 0.3f;
    // Seasonal trees every so far along the track, this far from it, on
    // alternate sides.
    static constexpr float TREE_SPACING = 80.0f;
    static constexpr float TREE_DISTANCE = 18.0f;
    // The first level's tutorial volume, this far along its track.
    static constexpr float TUTORIAL_TRIGGER_DISTANCE = 130.0f;

    static void Register();
};

}  // namespace Content
