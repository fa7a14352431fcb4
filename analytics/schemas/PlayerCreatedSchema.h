// Sent once, when the back end has created the player: the device, its
// screen class, the player's country and the back end's segments.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analytics/schemas/BaseSchema.h"

namespace TBAnalytics::Analytics {

class PlayerCreatedSchema : public ClosedSchema {
public:
    static constexpr const char* EVENT_NAME = "player_created";
    static constexpr const char* DEVICE_PLATFORM = "android";
    static constexpr const char* DEVICE_TABLET = "TABLET";
    static constexpr const char* DEVICE_MOBILE = "MOBILE";
    // Screens with a longer diagonal, in inches, count as tablets.
    static constexpr float TABLET_DIAGONAL_INCHES = 6.75f;

    // What the device reports of itself; a fact it does not report is left
    // out of the record.
    struct DeviceFacts {
        std::optional<std::string> model;
        std::optional<std::string> operatingSystem;
        std::optional<std::string> processorType;
        std::optional<float> screenDpi;
        std::optional<int> screenWidth;
        std::optional<int> screenHeight;
        std::optional<int> systemMemoryMegabytes;

        static DeviceFacts FromPlatform();
    };

    // The segment ids are joined with ","; an empty country is left out.
    PlayerCreatedSchema(const std::string& countryCode, const std::vector<std::string>& segmentIDs);
    PlayerCreatedSchema(const std::string& countryCode, const std::vector<std::string>& segmentIDs,
                        const DeviceFacts& device);

private:
    void WriteDevice(const DeviceFacts& device);
    void WriteScreenClass(const DeviceFacts& device);
};

}  // namespace TBAnalytics::Analytics
