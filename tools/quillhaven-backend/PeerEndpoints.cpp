#include "tools/quillhaven-backend/PeerEndpoints.h"

#include <utility>

namespace backend {

PeerEndpoints::PeerEndpoints(PlayerStore& players, std::optional<std::filesystem::path> dataFolder)
    : m_users(players) {
    if (dataFolder) m_dataFolder.emplace(std::move(*dataFolder));
}

void PeerEndpoints::Register(EndpointTable& table) {
    table.Add(m_users.Describe());
    if (m_dataFolder) {
        table.SetFallback([this](const EndpointCall& call) { return m_dataFolder->Handle(call); });
    }
}

}  // namespace backend
