// "users": creates a player (POST without id, the one call that comes
// unsigned, answering the creation key in the resources' "creation_key"),
// returns the caller's record (GET "users/ID") and updates it (PUT
// "users/ID"). A player reads and writes only its own record. Every answer
// carries the player's consent record as a helper object.
#pragma once

#include "tools/quillhaven-backend/EndpointTable.h"
#include "tools/quillhaven-backend/PlayerStore.h"

namespace backend {

class UsersEndpoint {
public:
    static constexpr const char* NAME = "users";

    explicit UsersEndpoint(PlayerStore& players) : m_players(players) {}

    Endpoint Describe();

    Answer Handle(const EndpointCall& call);

private:
    Answer Create(const EndpointCall& call);
    Answer Get(const EndpointCall& call);
    Answer Update(const EndpointCall& call);

    PlayerStore& m_players;
};

}  // namespace backend
