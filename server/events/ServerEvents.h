// The back-end client's static event hub. Used through its statics only.
#pragma once

#include <memory>

#include "core/events/Event.h"
#include "core/utils/json/JsonValue.h"

namespace TBServer::Requests {
class Player;
}

namespace TBServer::Events {

class ServerEvents {
public:
    // The player may be null: a creation answer without a player record
    // still tells that the player exists.
    using PlayerEvent = TBCore::Events::Event<std::shared_ptr<Requests::Player>>;
    using ExtraDataEvent = TBCore::Events::Event<const TBCore::Utils::JsonTable&>;
    using FailureEvent = TBCore::Events::Event<const TBCore::Utils::JsonTable&>;

    ServerEvents() = delete;

    // The back end has just created this installation's player.
    static PlayerEvent& NewPlayer;
    // A player record arrived from a fetch or an update.
    static PlayerEvent& GotPlayer;
    // Creating or fetching this installation's player failed, with the
    // queue's failure table ({"code", "status"}).
    static FailureEvent& PlayerFailed;
    // The "extra_data" table of an answer, raised while the answer is parsed,
    // before its callers hear of it.
    static ExtraDataEvent& ExtraData;

    static void SendNewPlayerEvent(std::shared_ptr<Requests::Player> player);
    static void SendGotPlayerEvent(std::shared_ptr<Requests::Player> player);
    static void SendPlayerFailedEvent(const TBCore::Utils::JsonTable& failure);
    static void SendExtraDataEvent(const TBCore::Utils::JsonTable& dataToSend);
};

}  // namespace TBServer::Events
