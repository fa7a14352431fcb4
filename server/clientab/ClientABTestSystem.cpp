/*
 * Draws a weighted random group for each eligible test and remembers the outcome in the save
 * store, under AB_TEST_GROUP and the test's id. Initialise has to supply the tests first,
 * otherwise AssignGroups has nothing to draw from. AssignGroups returns group letters to its
 * caller but stores client ids, so GetGroupIDFromTestID later answers with the client id and not
 * the letter. A stored value that is not empty is what keeps a test from being drawn again.
 */
#include "server/clientab/ClientABTestSystem.h"

#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "platform/frame/Random.h"
#include "server/ServerInterface.h"

namespace TBServer::ClientAB {

void ClientABTestSystem::Initialise(const ServerInterface* iDelegate) {
    // Without a delegate, tests taken by an earlier call stay in place.
    if (iDelegate != nullptr) m_clientAB = iDelegate->GetClientAB();
}

std::optional<TBCore::Utils::JsonTable> ClientABTestSystem::AssignGroups() {
    if (m_clientAB == nullptr) return std::nullopt;
    std::optional<TBCore::Utils::JsonTable> assigned;
    for (const ClientABTest& test : m_clientAB->clientABTests) {
        if (test.vantrelID.empty()) continue;
        if (HasStoredGroup(test.vantrelID) || !test.assignPlayers) continue;
        // Covers two tests sharing one id when the first draw could not be stored: the first
        // result stands.
        if (assigned && assigned->Contains(test.vantrelID)) continue;
        std::string groupID;
        const std::optional<std::string> clientID = SelectGroupForTest(test, groupID);
        if (!assigned) assigned.emplace();
        assigned->Set(test.vantrelID, groupID);
        TBCore::Brolvane::CoreAccess* core = TBCore::Brolvane::Core();
        // A test without groups still reports a letter but stores nothing, so the next call draws
        // it again.
        if (core != nullptr && clientID) core->SetString(AB_TEST_GROUP, *clientID, test.vantrelID);
    }
    return assigned;
}

std::optional<std::string> ClientABTestSystem::SelectGroupForTest(const ClientABTest& test, std::string& groupID) {
    float sum = 0.0f;
    for (const ClientABTestGroup& group : test.groups) sum += group.weight;
    // The weights need not add up to 1. With weights 1 and 3 the sum is 4: a draw of 0.5 gives
    // "A", a draw of 2.5 passes the first total of 1 and gives "B".
    const float r = platform::Random::Range(0.0f, sum);
    float runningTotal = 0.0f;
    for (size_t index = 0; index < test.groups.size(); ++index) {
        runningTotal += test.groups[index].weight;
        // The totals are added in the same order as the sum and so round alike; a draw equal to
        // the sum still lands in a group.
        if (runningTotal >= r) {
            groupID = GroupLetter(index);
            return test.groups[index].clientID;
        }
    }
    groupID = GroupLetter(test.groups.size());
    return std::nullopt;
}

std::optional<std::string> ClientABTestSystem::GetGroupIDFromTestID(const std::string& vantrelID) const {
    if (vantrelID.empty()) return std::nullopt;
    const TBCore::Brolvane::CoreAccess* core = TBCore::Brolvane::Core();
    if (core == nullptr) return std::nullopt;
    std::string stored = core->GetString(AB_TEST_GROUP, "", vantrelID);
    if (stored.empty()) return std::nullopt;
    return stored;
}

// "A" to "Z", then "AA", "AB" and on, as spreadsheet columns count.
std::string ClientABTestSystem::GroupLetter(size_t index) {
    std::string letters;
    size_t rest = index + 1;
    while (rest > 0) {
        // These letters have no zero digit, so one is taken off before each division. Index 26
        // starts as 27: 26 gives "A" and leaves 1, which gives another "A", hence "AA".
        --rest;
        letters.insert(letters.begin(), static_cast<char>('A' + rest % 26));
        rest /= 26;
    }
    return letters;
}

bool ClientABTestSystem::HasStoredGroup(const std::string& vantrelID) {
    const TBCore::Brolvane::CoreAccess* core = TBCore::Brolvane::Core();
    // Without a core nothing counts as stored, so the draw goes ahead.
    return core != nullptr && !core->GetString(AB_TEST_GROUP, "", vantrelID).empty();
}

}  // namespace TBServer::ClientAB
