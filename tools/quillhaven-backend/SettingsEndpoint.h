// The settings document and the consent uploads:
// - GET "games-settings" answers the document held in "games-settings.json"
//   of the data folder (the document object itself) as the helper object
//   "settings", read at every request; without the file the answer carries
//   no document, and a file that is not a JSON object answers 500;
// - PUT "gdpr/consent" takes "consent_list", a list of {"consent_id" text,
//   "status" "consented" | "refused", "device_time" integer}, writes each
//   into the caller's consent record and answers empty resources; anything
//   else in the list refuses the whole upload with 400.
// The data-stream endpoints of the document's "firehoseSettings" that are
// paths ("/stream") are served as addresses on the peer itself.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "tools/quillhaven-backend/EndpointTable.h"
#include "tools/quillhaven-backend/PlayerStore.h"

namespace backend {

class SettingsEndpoint {
public:
    static constexpr const char* GAMES_SETTINGS = "games-settings";
    static constexpr const char* GDPR = "gdpr";
    static constexpr const char* SETTINGS_FILE = "games-settings.json";

    SettingsEndpoint(PlayerStore& players, std::optional<std::filesystem::path> dataFolder);

    // Set before the peer serves.
    void SetOwnAddress(std::string address) { m_ownAddress = std::move(address); }

    Endpoint DescribeGamesSettings() const;
    Endpoint DescribeGdpr();

private:
    Answer GetSettings(const EndpointCall& call) const;
    Answer AcceptConsent(const EndpointCall& call);
    static std::optional<ConsentAnswer> ReadUploadedAnswer(const TBCore::Utils::JsonValue& element);
    void PointStreamAtPeer(TBCore::Utils::JsonTable& document) const;

    PlayerStore& m_players;
    std::optional<std::filesystem::path> m_dataFolder;
    std::string m_ownAddress;
};

}  // namespace backend
