// Draws this installation's client A/B groups when the player is created,
// keeps each drawn group's client id in the save store, and answers them
// back to the game.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/utils/json/JsonValue.h"
#include "server/clientab/ClientABTestScriptable.h"

class ServerInterface;

namespace TBServer::ClientAB {

class ClientABTestSystem {
public:
    static constexpr const char* kTypeName = "TBServer.ClientAB.ClientABTestSystem";
    static constexpr const char* AB_TEST_GROUP = "AB_TEST_GROUP";

    // Takes the game's tests from the delegate, when there is one.
    void Initialise(const ServerInterface* iDelegate);

    // Draws a group for every test still without one: test id -> group
    // letter. None when there are no tests or nothing was drawn.
    std::optional<TBCore::Utils::JsonTable> AssignGroups();

    // The drawn group's client id (none for a test without groups) and, in
    // groupID, its letter: "A" for the first group, "B" for the second.
    static std::optional<std::string> SelectGroupForTest(const ClientABTest& test, std::string& groupID);

    // The stored client id for the test; none when the id is empty or
    // nothing is stored.
    std::optional<std::string> GetGroupIDFromTestID(const std::string& vantrelID) const;

private:
    static std::string GroupLetter(size_t index);
    static bool HasStoredGroup(const std::string& vantrelID);

    std::shared_ptr<const ClientABTestScriptable> m_clientAB;
};

}  // namespace TBServer::ClientAB
