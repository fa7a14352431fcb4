// The player's record on the back end, object type "player". Read-only for
// the client: changes go through the "users" update request.
#pragma once

#include <cstdint>
#include <memory>

#include "server/objects/FieldTraits.h"
#include "server/objects/ServerObjectDocument.h"

namespace TBServer::Requests {

class Player : public ServerObjectDocument {
public:
    static constexpr const char* kTypeName = "TBServer.Requests.Player";
    static constexpr const char* OBJECT_TYPE = "player";

    static constexpr const char* TAMBLE_PLAYER = "tamble_player";
    static constexpr const char* REGULAR_PLAYER = "regular_player";
    static constexpr const char* GUEST_PLAYER = "guest_player";
    static constexpr const char* GHOST_PLAYER = "ghost_player";

    // Where the player came from, as the attribution reported it.
    class Acquisition : public ServerObjectBase {
    public:
        ServerString status;
        ServerString source;
        ServerString sourceHash;
        ServerString campaign;
        ServerString campaignHash;

        static const FieldTable& Fields();
        const FieldTable& GetFields() const override { return Fields(); }
    };

    ServerString country;
    ServerString pushNotificationToken;
    ServerString status;
    int64_t lastActive = 0;
    ServerString playerType;
    ServerArray<std::shared_ptr<Acquisition>> acquisition;
    bool recordAnalytics = false;
    ServerString advertisingID;
    ServerString vendorID;
    bool pristinePlayer = false;
    ServerString facebookBusinessToken;
    ServerString adjustID;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

}  // namespace TBServer::Requests
