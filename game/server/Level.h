// One level as the back end lists it, object type "quillhaven_level": the
// scene that holds it and its tuning values. Download only.
#pragma once

#include <string>

#include "server/objects/FieldTraits.h"
#include "server/objects/ServerObjectDocument.h"

namespace GameRequests {

class Level : public TBServer::Requests::ServerObjectDocument {
public:
    static constexpr const char* OBJECT_TYPE = "quillhaven_level";
    static constexpr float NO_OVERRIDE = -1.0f;

    // The name of the level's scene; only ever looked up among the
    // registered scenes.
    TBServer::Requests::ServerString clientId;
    // Never read.
    TBServer::Requests::ServerString levelType;
    // Share of the track before which a dry, slow train fails.
    float fuelMarker = 0.9f;
    // Factors on what the fuel and power upgrades give.
    float fuelManipulator = 1.0f;
    float powerManipulator = 1.0f;
    // Replace the settings' train friction unless NO_OVERRIDE.
    float frictionOverride = NO_OVERRIDE;
    float staticFrictionOverride = NO_OVERRIDE;

    // The scene name, empty when the back end sent none.
    std::string SceneName() const { return clientId.value_or(std::string()); }

    static const TBServer::Requests::FieldTable& Fields();
    const TBServer::Requests::FieldTable& GetFields() const override { return Fields(); }
};

}  // namespace GameRequests
