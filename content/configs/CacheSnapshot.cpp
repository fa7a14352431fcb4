/*
 * Ships the levels and their play order as one JSON text, which Register puts under RESOURCE
 * unparsed. Each entry's key repeats its object_id, and the level_order entry names the levels by
 * those same ids, so a new level needs both its own table and its id in that list. Down the list
 * fuel_marker rises at each step, from 0.88 to 0.96, while the two manipulators go up and down.
 * The friction keys stand only in levels 05, 08 and 10; the other levels leave them out instead of
 * carrying a neutral value.
 */
#include "content/configs/CacheSnapshot.h"

#include "platform/objects/Resources.h"

namespace Content {

namespace {

// The level list: twelve levels in play order, the first ones generous with
// fuel and power, the later ones needing upgrades; two icy levels and one
// sticky climb override the train's friction.
constexpr const char* kText = R"({
    "cached_objects": {
        "level_01": {"object_id": "level_01", "object_type": "quillhaven_level", "updated_on": 1600000000000, "client_id": "L01", "fuel_marker": 0.88, "fuel_manipulator": 1.25, "power_manipulator": 1.0},
        "level_02": {"object_id": "level_02", "object_type": "quillhaven_level", "updated_on": 1600000000000, "client_id": "L02", "fuel_marker": 0.887, "fuel_manipulator": 1.4, "power_manipulator": 0.9},
        "level_03": {"object_id": "level_03", "object_type": "quillhaven_level", "updated_on": 1600000000000, "client_id": "L03", "fuel_marker": 0.895, "fuel_manipulator": 1.1, "power_manipulator": 0.98},
        "level_04": {"object_id": "level_04", "object_type": "quillhaven_level", "updated_on": 1600000000000, "client_id": "L04", "fuel_marker": 0.902, "fuel_manipulator": 0.84, "power_manipulator": 0.97},
        "level_05": {"object_id": "level_05", "object_type": "quillhaven_level", "updated_on": 1600000000000, "client_id": "L05", "fuel_marker": 0.909, "fuel_manipulator": 0.64, "power_manipulator": 0.96, "friction_override": 0.32, "static_friction_override": 1.0},
        "level_06": {"object_id": "level_06", "object_type": "quillhaven_level", "updated_on": 1600000000000, "client_id": "L06", "fuel_marker": 0.916, "fuel_manipulator": 0.76, "power_manipulator": 0.95},
        "level_07": {"object_id": "level_07", "object_type": "quillhaven_level", "updated_on": 1600000000000, "client_id": "L07", "fuel_marker": 0.924, "fuel_manipulator": 0.68, "power_manipulator": 0.94},
        "level_08": {"object_id": "level_08", "object_type": "quillhaven_level", "updated_on": 1600000000000, "client_id": "L08", "fuel_marker": 0.931, "fuel_manipulator": 0.86, "power_manipulator": 0.93, "friction_override": 0.6, "static_friction_override": 3.0},
        "level_09": {"object_id": "level_09", "object_type": "quillhaven_level", "updated_on": 1600000000000, "client_id": "L09", "fuel_marker": 0.938, "fuel_manipulator": 0.58, "power_manipulator": 0.92},
        "level_10": {"object_id": "level_10", "object_type": "quillhaven_level", "updated_on": 1600000000000, "client_id": "L10", "fuel_marker": 0.945, "fuel_manipulator": 0.44, "power_manipulator": 0.91, "friction_override": 0.32, "static_friction_override": 1.0},
        "level_11": {"object_id": "level_11", "object_type": "quillhaven_level", "updated_on": 1600000000000, "client_id": "L11", "fuel_marker": 0.953, "fuel_manipulator": 0.56, "power_manipulator": 0.9},
        "level_12": {"object_id": "level_12", "object_type": "quillhaven_level", "updated_on": 1600000000000, "client_id": "L12", "fuel_marker": 0.96, "fuel_manipulator": 0.62, "power_manipulator": 0.9},
        "level_order": {"object_id": "level_order", "object_type": "level_order", "updated_on": 1600000000000, "ordered_level_ids": ["level_01", "level_02", "level_03", "level_04", "level_05", "level_06", "level_07", "level_08", "level_09", "level_10", "level_11", "level_12"]}
    }
})";

}  // namespace

// The text goes in as it stands, so a slip in its JSON shows only when something reads the
// resource, and this call has to come before that read. An override is easiest to judge against
// the built-in train settings of friction 0.45 and staticFriction 2.0: level_05's pair of 0.32 and
// 1.0 lies below both, level_08's 0.6 and 3.0 above both.
void CacheSnapshot::Register() { platform::Resources::RegisterText(RESOURCE, kText); }

}  // namespace Content
