// The client-side A/B tests as the game authors them: each test splits new
// players into weighted groups without asking the back end.
#pragma once

#include <string>
#include <vector>

namespace TBServer::ClientAB {

class ClientABTestGroup {
public:
    // The value the game reads for this group.
    std::string clientID;
    // Relative share among the test's groups.
    float weight = 0.0f;
};

class ClientABTest {
public:
    // Players are put into this test.
    bool assignPlayers = true;
    // The test's id on the back end.
    std::string vantrelID;
    std::vector<ClientABTestGroup> groups;
};

}  // namespace TBServer::ClientAB

// The game's asset holding its tests, in order.
class ClientABTestScriptable {
public:
    std::vector<TBServer::ClientAB::ClientABTest> clientABTests;
};
