// The settings document and the consent uploads:
// - GET "games-settings" answers the document held in "games-settings.json"
//   of the data folder (the document object itself) as the helper object
//   "settings", read at every request; without the file the answer carries
//   no document, and a file that is not a JSON object answers 500;
// - PUT "gdpr/consent" takes "consent_list", a list of {"consent_id" text,
//   "status" "consented" | "refused", "device_time" integer}, and answers
//   empty resources; anything else in the list refuses the upload with 400.
#pragma once

#include <filesystem>
#include <optional>

#include "tools/quillhaven-backend/EndpointTable.h"

namespace backend {

class SettingsEndpoint {
public:
    static constexpr const char* GAMES_SETTINGS = "games-settings";
    static constexpr const char* GDPR = "gdpr";
    static constexpr const char* SETTINGS_FILE = "games-settings.json";

    explicit SettingsEndpoint(std::optional<std::filesystem::path> dataFolder);

    Endpoint DescribeGamesSettings() const;
    static Endpoint DescribeGdpr();

private:
    Answer GetSettings(const EndpointCall& call) const;
    static Answer AcceptConsent(const EndpointCall& call);
    static bool IsConsentElement(const TBCore::Utils::JsonValue& element);

    std::optional<std::filesystem::path> m_dataFolder;
};

}  // namespace backend
