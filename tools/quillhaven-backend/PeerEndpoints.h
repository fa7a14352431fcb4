// Every endpoint the peer speaks. A new endpoint is a member here and one
// line in Register.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tools/quillhaven-backend/CrossPromotionEndpoint.h"
#include "tools/quillhaven-backend/DataFolderEndpoint.h"
#include "tools/quillhaven-backend/EconomyEndpoint.h"
#include "tools/quillhaven-backend/EndpointTable.h"
#include "tools/quillhaven-backend/PlayerStore.h"
#include "tools/quillhaven-backend/SettingsEndpoint.h"
#include "tools/quillhaven-backend/StaticImageEndpoint.h"
#include "tools/quillhaven-backend/StaticVideoEndpoint.h"
#include "tools/quillhaven-backend/StreamEndpoint.h"
#include "tools/quillhaven-backend/UsersEndpoint.h"

namespace backend {

class PeerEndpoints {
public:
    PeerEndpoints(PlayerStore& players, std::optional<std::filesystem::path> dataFolder);

    // The table keeps handlers that point into this object.
    void Register(EndpointTable& table);
    // Answers sent as they stand, without the envelope (pictures, videos); none for
    // the paths of the table.
    std::optional<RawReply> AnswerRaw(const std::string& method, const std::string& path) const;
    // The data stream's calls, also outside the envelope; none for other paths.
    std::optional<RawReply> AnswerStream(const std::string& method, const std::string& path, const std::string& body);
    // The peer's own address ("http://127.0.0.1:PORT"), known once it is
    // bound; the settings document's endpoints and the cross-promotion
    // videos that are paths point there.
    void SetOwnAddress(std::string address);

private:
    UsersEndpoint m_users;
    EconomyEndpoint m_economy;
    CrossPromotionEndpoint m_crossPromotion;
    SettingsEndpoint m_settings;
    StreamEndpoint m_stream;
    std::optional<DataFolderEndpoint> m_dataFolder;
};

}  // namespace backend
