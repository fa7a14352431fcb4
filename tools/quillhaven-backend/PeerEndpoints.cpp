/*
 * Gathers the peer's endpoint objects and offers them to the server in two ways. Register puts the
 * enveloped ones into a table that the server routes through, while streams, videos and pictures
 * are matched directly against the split path and come back as raw replies. An empty raw result
 * lets PeerServer::Handle try its next choice, ending with the table.
 */
#include "tools/quillhaven-backend/PeerEndpoints.h"

#include <utility>

#include "tools/quillhaven-backend/CatalogueEndpoint.h"
#include "tools/quillhaven-backend/UploadEndpoint.h"

namespace backend {

PeerEndpoints::PeerEndpoints(PlayerStore& players, std::optional<std::filesystem::path> dataFolder)
    : m_users(players), m_settings(players, dataFolder), m_stream(dataFolder) {
    // The move has to wait until here, because the initializers of m_settings and m_stream still
    // read the folder.
    if (dataFolder) m_dataFolder.emplace(std::move(*dataFolder));
}

void PeerEndpoints::Register(EndpointTable& table) {
    table.Add(m_users.Describe());
    table.Add(m_economy.DescribeBank());
    table.Add(m_economy.DescribeInventory());
    table.Add(m_economy.DescribePartialOnlineData());
    table.Add(CatalogueEndpoint::Describe(CatalogueEndpoint::CURRENCIES));
    table.Add(CatalogueEndpoint::Describe(CatalogueEndpoint::PRODUCTS));
    table.Add(CatalogueEndpoint::Describe(CatalogueEndpoint::INVENTORY_ITEMS));
    table.Add(m_crossPromotion.Describe());
    table.Add(UploadEndpoint::DescribeAnalyticsEvents());
    table.Add(UploadEndpoint::DescribeAdImpressions());
    table.Add(m_settings.DescribeGamesSettings());
    table.Add(m_settings.DescribeGdpr());
    if (m_dataFolder) {
        // The handler captures this, so the object must stay in place and outlive the table's use
        // of it.
        table.SetFallback([this](const EndpointCall& call) { return m_dataFolder->Handle(call); });
    }
}

std::optional<RawReply> PeerEndpoints::AnswerRaw(const std::string& method, const std::string& path) const {
    const std::optional<std::vector<std::string>> segments = SplitPath(path);
    if (!segments) return std::nullopt;
    // Pictures are tried only for paths the video endpoint declined.
    if (std::optional<RawReply> video = StaticVideoEndpoint::Answer(method, *segments)) return video;
    return StaticImageEndpoint::Answer(method, *segments);
}

std::optional<RawReply> PeerEndpoints::AnswerStream(const std::string& method, const std::string& path,
                                                    const std::string& body) {
    const std::optional<std::vector<std::string>> segments = SplitPath(path);
    if (!segments) return std::nullopt;
    return m_stream.Answer(method, *segments, body);
}

void PeerEndpoints::SetOwnAddress(std::string address) {
    // Copied first and moved last, as both endpoints need the text.
    m_crossPromotion.SetOwnAddress(address);
    m_settings.SetOwnAddress(std::move(address));
}

}  // namespace backend
