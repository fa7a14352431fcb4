// The pieces of a launch of the client on a data folder, as a test that runs
// itself again as new processes plays them: the stores on the folder's files,
// a returning player's identity, and the client pointed at the local peer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/facade/Brolvane.h"
#include "platform/device/Reachability.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SecretStore.h"
#include "server/server/AuthDetails.h"
#include "server/server/Server.h"

namespace integration {

inline ::testing::AssertionResult OpenStoresOn(const std::string& dataRoot) {
    platform::Files::SetDataRoot(dataRoot);
    if (!platform::PlayerPrefs::UseFile(platform::PlayerPrefs::DefaultFilePath())) {
        return ::testing::AssertionFailure() << "the preferences on " << dataRoot << " do not open";
    }
    if (!platform::SecretStore::UseFile(platform::SecretStore::DefaultFilePath())) {
        return ::testing::AssertionFailure() << "the secret store on " << dataRoot << " does not open";
    }
    return ::testing::AssertionSuccess();
}

// What a created player leaves in storage, saved.
inline void StorePlayerIdentity(const std::string& playerId, const std::string& creationKey) {
    using TBServer::Server::AuthDetails;
    platform::PlayerPrefs::SetString(AuthDetails::AUTH_PLAYER_ID, playerId);
    platform::PlayerPrefs::SetString(AuthDetails::AUTH_INSTALL_ID, "install-of-" + playerId);
    platform::PlayerPrefs::SetString(AuthDetails::AUTH_GAME_EDITION_ID, "android");
    platform::SecretStore::Set(AuthDetails::AUTH_CREATION_KEY, creationKey);
    platform::PlayerPrefs::Save();
}

// Online, with both base addresses at the peer.
inline void PointAtPeer(const std::string& peerUrl) {
    platform::Reachability::SetInternetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    TBServer::Server::Server::SetBaseAddresses(peerUrl, peerUrl);
}

// The client, started and published on the facade.
inline std::shared_ptr<TBServer::Server::Server> StartPublishedClient() {
    auto server = std::make_shared<TBServer::Server::Server>();
    server->Initialise({});
    TBCore::Brolvane::InitialiseServerBrolvane(server, nullptr, nullptr);
    return server;
}

}  // namespace integration
