// The change ledger over the real back-end client and a scripted transport:
// what it journals, merges and saves, when it uploads and what, and what an
// answer clears.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/facade/Brolvane.h"
#include "core/facade/GameSettingsAccess.h"
#include "monetisation/market/Currencies.h"
#include "monetisation/market/MarketEvents.h"
#include "monetisation/market/ledger/MutationHistoryManager.h"
#include "settings/gamesettings/FrameworkSettingsGroups.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GameSettingsManager.h"
#include "tests/server/QueueFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace queuetest;
using TBMarket::Market::Currencies;
using TBMarket::Market::MutationHistoryManager;
using TBMarket::Market::MutationRecordStore;
using Mutation = MutationHistoryManager::Mutation;
using ObjectType = MutationHistoryManager::ObjectType;
using Indices = std::vector<int32_t>;

constexpr const char* COIN = Currencies::CURRENCY_COINS;
// Together with MIN it drives amounts past the ledger's own limit. MIN has no positive counterpart
// in 64 bits, so negating it before clamping would overflow.
constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
constexpr int64_t MIN = std::numeric_limits<int64_t>::min();

// What the scripted back end does with an upload.
enum class Answering { Hang, AcknowledgeAll, Acknowledge, Refuse, ServerError };

void SetOnline(bool online) {
    platform::Reachability::SetInternetReachability(online ? platform::NetworkReachability::ReachableViaLocalAreaNetwork
                                                           : platform::NetworkReachability::NotReachable);
}

// The indices an upload's arguments carry, in their order.
Indices IndicesOf(const JsonTable& args) {
    Indices indices;
    const JsonValue* queue = args.Find("queue");
    if (queue == nullptr || queue->AsList() == nullptr) return indices;
    for (const JsonValue& entry : *queue->AsList()) {
        // The key must be present in each entry, as the result of Find is dereferenced directly. A
        // value that is no integer turns into -1, which matches no real record because the ledger
        // numbers from 1.
        indices.push_back(static_cast<int32_t>(entry.Find("mutation_index")->ToInt64().value_or(-1)));
    }
    return indices;
}

// The arguments of a request as the client sent it.
JsonTable ArgsOfSent(const platform::WebRequest& request) {
    // The body is JSON whose request_data is itself a string of JSON, so it takes two decodes to
    // reach args. The decoded values stay in locals because the pointers from Find point into
    // them, and the table is copied out before they go.
    const JsonValue payload = JSON::JsonDecode(request.body);
    const JsonValue* data = payload.Find("request_data");
    if (data == nullptr || data->AsString() == nullptr) return {};
    const JsonValue requestData = JSON::JsonDecode(*data->AsString());
    const JsonValue* args = requestData.Find("args");
    return args != nullptr && args->AsTable() != nullptr ? *args->AsTable() : JsonTable{};
}

// Each answer's object is newer than the last, so the client's cache takes it.
JsonTable HistoryAnswer(int32_t acknowledged) {
    // Being static, the counter runs on across the tests of one process: the first answer carries
    // 1, the second 2, whichever test asks.
    static int64_t s_updatedOn = 0;
    const JsonTable history{{"object_id", "mutation-history-player-42"},
                            {"object_type", "mutation_history_data"},
                            {"updated_on", ++s_updatedOn},
                            {"current_mutation_index", acknowledged}};
    return JsonTable{{"hits", JsonTable{{"mutation-history-player-42", history}}},
                     {"order", JsonList{JsonValue("mutation-history-player-42")}}};
}

// Ties the ledger to the queue client and keeps two views of its traffic: m_queued is filled by
// looking into the client's queue, m_reached by the transport's responder. A test picks the back
// end's behaviour with m_answering before it makes the change. The ledger is a member here, so it
// is destroyed before the client and engine of the base class.
class LedgerTest : public QueueTest {
protected:
    LedgerTest() {
        Start();
        TBCore::Brolvane::InitialiseServerBrolvane(m_server, nullptr, nullptr);
        // The responder asks Respond at each request, so a change of m_answering in mid-test takes
        // effect from the next request on.
        m_transport->SetResponder([this](const platform::WebRequest& request) { return Respond(request); });
    }

    // A ledger started as the market starts it; the previous one is gone first.
    MutationHistoryManager& StartLedger() {
        // Assigning the new ledger alone would construct it while the old one is still alive, with
        // both over the same saves. References from earlier calls are dead after this line.
        m_ledger.reset();
        m_ledger = std::make_unique<MutationHistoryManager>();
        m_ledger->Initialise();
        // Initialise queues an upload by itself when saved records are pending and the player is
        // online; looking now puts it into m_queued.
        NoteUploads();
        return *m_ledger;
    }

    // Uploads the ledger queued since the last look, in queue order.
    void NoteUploads() {
        for (const auto& item : m_server->GetQueueItems()) {
            // An unanswered item stays in the queue, so without the set of seen addresses the next
            // look would list it again.
            if (item->request->endpoint != "partial-online-data" || m_seenItems.contains(item.get())) continue;
            m_seenItems.insert(item.get());
            m_queued.push_back(IndicesOf(item->request->requestData.args.value_or(JsonTable{})));
        }
    }

    Reply Respond(const platform::WebRequest& request) {
        // Noted before the answer is chosen, because AcknowledgeAll reads the index back from this
        // entry and a hanging request counts as having reached the back end too.
        m_reached.push_back(IndicesOf(ArgsOfSent(request)));
        switch (m_answering) {
            case Answering::Hang: return Reply::Hang();
            case Answering::AcknowledgeAll:
                // Uploads list their records in ascending index, so the last one covers the whole
                // upload: for 1, 2, 3 the answer acknowledges 3. With no record in the upload it
                // acknowledges 0, which is below the first index.
                return Ok(HistoryAnswer(m_reached.back().empty() ? 0 : m_reached.back().back()));
            case Answering::Acknowledge: return Ok(HistoryAnswer(m_acknowledge));
            case Answering::Refuse: return Reply::Answer(400, Answer(400, std::nullopt, "Malformed ledger change"));
            case Answering::ServerError: return Reply::Answer(500, Answer(500, std::nullopt, "Internal error"));
        }
        return Reply::Hang();
    }

    // Reads one record straight from the saves, past the ledger's memory. Both an absent key and a
    // text that Decode rejects come back as nullopt, so an empty result alone does not tell which
    // it was.
    static std::optional<Mutation> Saved(int32_t index) {
        if (!platform::PlayerPrefs::HasKey(MutationRecordStore::RecordKey(index))) return std::nullopt;
        return MutationRecordStore::Decode(platform::PlayerPrefs::GetString(MutationRecordStore::RecordKey(index)));
    }

    std::unique_ptr<MutationHistoryManager> m_ledger;
    // Hanging is the default so that nothing is acknowledged and the pending records stay to be
    // inspected.
    Answering m_answering = Answering::Hang;
    int32_t m_acknowledge = 0;
    // Every upload the ledger queued, and every one that reached the back end.
    std::vector<Indices> m_queued;
    std::vector<Indices> m_reached;
    std::set<const void*> m_seenItems;
};

// One step of a journal case.
struct Step {
    enum Kind { Bank, Inventory, Wait, Offline } kind;
    std::string key;
    int64_t amount = 0;  // seconds for Wait
};
Step Bank(const std::string& key, int64_t amount) { return {Step::Bank, key, amount}; }
Step Item(const std::string& key, int64_t amount) { return {Step::Inventory, key, amount}; }
Step WaitSeconds(int64_t seconds) { return {Step::Wait, "", seconds}; }
Step GoOffline() { return {Step::Offline, "", 0}; }
std::vector<Step> Repeat(int times, const Step& step) { return std::vector<Step>(static_cast<size_t>(times), step); }
std::vector<Step> Join(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Record {
    int32_t index;
    ObjectType objectType;
    std::string key;
    int64_t amount;
    std::string description;
};
// The description defaults to what the ledger stores for an unmerged bank change, not the text the
// test passes in. Each merge appends one semicolon, so three credits in one record, two merges,
// end in two semicolons.
Record BankRecord(int32_t index, const std::string& key, int64_t amount, const std::string& description = "none") {
    return {index, ObjectType::BANK, key, amount, description};
}
Record ItemRecord(int32_t index, const std::string& key, int64_t amount) {
    return {index, ObjectType::INVENTORY, key, amount, ""};
}
std::vector<Record> ItemRecords(int32_t from, int32_t to, const std::string& key, int64_t amount) {
    std::vector<Record> records;
    for (int32_t index = from; index <= to; ++index) records.push_back(ItemRecord(index, key, amount));
    return records;
}
std::vector<Record> Join(std::vector<Record> a, const std::vector<Record>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Both ends are included, so from 1 to 11 is eleven indices, the whole second upload of the
// tenth-record case.
Indices Range(int32_t from, int32_t to) {
    Indices indices;
    for (int32_t index = from; index <= to; ++index) indices.push_back(index);
    return indices;
}

struct JournalCase {
    // Becomes the test's name through CaseName, so two cases must still differ once their
    // punctuation and spaces are underscores.
    const char* name;
    std::vector<Step> steps;
    std::vector<Record> pending;
    // One entry for each upload in the order queued; a record that stays unacknowledged shows up
    // in several.
    std::vector<Indices> uploads;
};

// The back end hangs throughout, so nothing leaves the pending list and a later upload carries the
// earlier records again. Several cases begin with a coin debit just to start an upload and with it
// the time-out. In the tenth-record case that debit takes index 1, ten horns take 2 to 11, and the
// tenth horn sends 1 to 11. In the 11 s case the first credit goes out as record 2; the next may
// not change a record already uploaded, so it opens record 3, which waits.
const JournalCase kJournalCases[] = {
    {"first start: next index 1, nothing acknowledged, no upload", {}, {}, {}},
    {"the first change of a run uploads at once", {Bank(COIN, 5)}, {BankRecord(1, COIN, 5)}, {{1}}},
    {"three credits of 5 after an upload started merge into one record of 15 that waits",
     {Bank(COIN, -50), Bank(COIN, 5), Bank(COIN, 5), Bank(COIN, 5)},
     {BankRecord(1, COIN, -50), BankRecord(2, COIN, 15, "none;;")},
     {{1}}},
    {"a debit of 50 uploads at once, carrying every pending record in ascending index",
     {Bank(COIN, -1), Item("red_livery", 1), Bank(COIN, 5), Item("horn", 2), Bank(COIN, -50)},
     {BankRecord(1, COIN, -1), ItemRecord(2, "red_livery", 1), BankRecord(3, COIN, 5), ItemRecord(4, "horn", 2),
      BankRecord(5, COIN, -50)},
     {{1}, {1, 2, 3, 4, 5}}},
    {"nine new records inside the time-out wait",
     Join({Bank(COIN, -1)}, Repeat(9, Item("horn", 1))),
     Join({BankRecord(1, COIN, -1)}, ItemRecords(2, 10, "horn", 1)),
     {{1}}},
    {"the tenth new record makes an upload due inside the time-out",
     Join({Bank(COIN, -1)}, Repeat(10, Item("horn", 1))),
     Join({BankRecord(1, COIN, -1)}, ItemRecords(2, 11, "horn", 1)),
     {{1}, Range(1, 11)}},
    {"a credit more than 10 s after the last upload started uploads, and takes no later credit",
     {Bank(COIN, -1), WaitSeconds(11), Bank(COIN, 5), Bank(COIN, 5)},
     {BankRecord(1, COIN, -1), BankRecord(2, COIN, 5), BankRecord(3, COIN, 5)},
     {{1}, {1, 2}}},
    {"credits merge only into the last record, of the same currency",
     {Bank(COIN, -1), Bank("gem", 5), Bank("gem", 5), Bank(COIN, 5), Item("horn", 1), Bank(COIN, 5)},
     {BankRecord(1, COIN, -1), BankRecord(2, "gem", 10, "none;"), BankRecord(3, COIN, 5), ItemRecord(4, "horn", 1),
      BankRecord(5, COIN, 5)},
     {{1}}},
    {"offline, changes are journalled and counted without an upload",
     {GoOffline(), Bank(COIN, -50), Item("horn", 1), Bank(COIN, 5)},
     {BankRecord(1, COIN, -50), ItemRecord(2, "horn", 1), BankRecord(3, COIN, 5)},
     {}},
    {"an amount of 0 journals nothing", {Bank(COIN, 0), Item("horn", 0)}, {}, {}},
};

class JournalCases : public LedgerTest, public ::testing::WithParamInterface<JournalCase> {};

TEST_P(JournalCases, RecordsSumsAndUploadsAreAsTheCaseSays) {
    const JournalCase& test = GetParam();
    MutationHistoryManager& ledger = StartLedger();
    int currencyEvents = 0;
    // Counts the event to compare it with the accepted bank changes at the end: a merged credit
    // raises it too, an inventory change or an amount of 0 does not.
    auto onCurrency = TBMarket::Events::MarketEvents::CurrencyUpdated.Subscribe([&] { ++currencyEvents; });
    int bankChanges = 0;
    for (const Step& step : test.steps) {
        switch (step.kind) {
            case Step::Bank:
                // The text passed here must not come out in a record; the expected descriptions
                // start with none instead.
                EXPECT_EQ(ledger.DoBankTransaction(step.key, step.amount, "ignored"), step.amount != 0);
                bankChanges += step.amount != 0 ? 1 : 0;
                break;
            case Step::Inventory:
                EXPECT_EQ(ledger.DoInventoryTransaction(step.key, step.amount), step.amount != 0);
                break;
            case Step::Wait: m_engine.StepSeconds(static_cast<float>(step.amount)); break;
            case Step::Offline: SetOnline(false); break;
        }
        // Looking after each step records uploads in the order the steps caused them.
        NoteUploads();
    }

    const std::vector<Mutation> pending = ledger.GetPendingMutations();
    ASSERT_EQ(pending.size(), test.pending.size());
    std::map<std::pair<ObjectType, std::string>, int64_t> sums;
    for (size_t i = 0; i < pending.size(); ++i) {
        const Record& expected = test.pending[i];
        SCOPED_TRACE("record " + std::to_string(expected.index));
        // Runs the same comparisons on the record in memory and on its saved text, so a merge that
        // updated only one of them fails. The fallback keeps a missing save from being
        // dereferenced.
        for (const Mutation& record : {pending[i], Saved(expected.index).value_or(Mutation{})}) {
            EXPECT_EQ(record.mutationIndex, expected.index);
            EXPECT_EQ(record.objectType, expected.objectType);
            EXPECT_EQ(record.objectKey, expected.key);
            EXPECT_EQ(record.amount, expected.amount);
            EXPECT_EQ(record.description, expected.description);
            EXPECT_EQ(record.type, "transaction");
        }
        // Adds up the expected records by kind and key, so a bank key and an inventory key of the
        // same name would stay apart. In the case of the debit of 50, coins come to -1 + 5 - 50 =
        // -46.
        sums[{expected.objectType, expected.key}] += expected.amount;
    }
    for (const auto& [key, sum] : sums) {
        EXPECT_EQ(key.first == ObjectType::BANK ? ledger.GetBankMutation(key.second)
                                                : ledger.GetInventoryMutation(key.second),
                  sum);
    }
    // A merge uses up no index: a debit and three merged credits fill records 1 and 2 and leave 3
    // as the next. Without records the next index is 1.
    const int32_t next = test.pending.empty() ? 1 : test.pending.back().index + 1;
    EXPECT_EQ(ledger.GetCurrentMutationIndex(), next);
    EXPECT_EQ(platform::PlayerPrefs::GetInt(MutationHistoryManager::MUTATION_INDEX, 1), next);
    // Queuing an upload does not move this index; with a hanging back end it stays at 0.
    EXPECT_EQ(ledger.GetLastMutationIndexSent(), 0);
    EXPECT_EQ(m_queued, test.uploads);
    EXPECT_EQ(currencyEvents, bankChanges);
}

std::string CaseName(const char* name) {
    std::string id;
    // Test names may hold only letters, digits and underscores, so "a debit of 50" becomes
    // a_debit_of_50. The cast matters because isalnum is undefined for negative char values.
    for (const char* c = name; *c != '\0'; ++c) id += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return id;
}

INSTANTIATE_TEST_SUITE_P(Ledger, JournalCases, ::testing::ValuesIn(kJournalCases),
                         [](const auto& info) { return CaseName(info.param.name); });

TEST_F(LedgerTest, AnAcknowledgementOf7DeletesRecords1To7AndLeavesTheRest) {
    SetOnline(false);
    MutationHistoryManager& offline = StartLedger();
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(offline.DoInventoryTransaction("horn", 1));
    ASSERT_TRUE(m_queued.empty());

    SetOnline(true);
    // Set before the start, since starting is what sends the upload.
    m_answering = Answering::Acknowledge;
    m_acknowledge = 7;
    MutationHistoryManager& ledger = StartLedger();
    ASSERT_EQ(m_queued, (std::vector<Indices>{Range(1, 9)})) << "the start uploads what is pending";
    ASSERT_TRUE(Until([&] { return ledger.GetLastMutationIndexSent() == 7; }));

    EXPECT_EQ(platform::PlayerPrefs::GetInt(MutationHistoryManager::LAST_MUTATION_INDEX), 7);
    for (int32_t index = 1; index <= 7; ++index) EXPECT_FALSE(Saved(index)) << index;
    EXPECT_TRUE(Saved(8));
    EXPECT_TRUE(Saved(9));
    EXPECT_EQ(ledger.GetInventoryMutation("horn"), 2);
    EXPECT_EQ(ledger.GetInventoryItemBalance("horn"), 2);
    // Deleted indices are not handed out again: nine records were made, so the next is still 10.
    EXPECT_EQ(ledger.GetCurrentMutationIndex(), 10);
}

TEST_F(LedgerTest, ARestartCarriesThePendingRecordsAndIndicesAndUploadsThemAtOnce) {
    SetOnline(false);
    {
        MutationHistoryManager& first = StartLedger();
        for (int64_t amount = 1; amount <= 5; ++amount) ASSERT_TRUE(first.DoBankTransaction(COIN, -amount, ""));
        // Drops records 1 and 2 and sets the last sent index to 2, as an acknowledgement would,
        // without a back end.
        first.ClearQueue(2);
    }
    SetOnline(true);
    MutationHistoryManager& ledger = StartLedger();

    EXPECT_EQ(m_queued, (std::vector<Indices>{{3, 4, 5}}));
    EXPECT_EQ(ledger.GetLastMutationIndexSent(), 2);
    EXPECT_EQ(ledger.GetCurrentMutationIndex(), 6);
    EXPECT_EQ(ledger.GetBankMutation(COIN), -3 - 4 - 5);

    // Merging starts off: the first credit opens a record, the next joins it.
    ASSERT_TRUE(ledger.DoBankTransaction(COIN, 5, ""));
    ASSERT_TRUE(ledger.DoBankTransaction(COIN, 5, ""));
    const std::vector<Mutation> pending = ledger.GetPendingMutations();
    // Three loaded records and the new one, number 6, which holds both credits: 5 + 5 = 10. The
    // sum goes from -12 to -2.
    ASSERT_EQ(pending.size(), 4u);
    EXPECT_EQ(pending[2].amount, -5);
    EXPECT_EQ(pending[3].mutationIndex, 6);
    EXPECT_EQ(pending[3].amount, 10);
    EXPECT_EQ(ledger.GetBankMutation(COIN), -2);
}

TEST_F(LedgerTest, RecordsReadBackAreCheckedAndTheBrokenOnesSkipped) {
    struct Broken {
        const char* name;
        std::string text;
    };
    // A valid text for record 2. The broken texts made by the lambda below differ from it in one
    // field, so a rejection can be put down to that field.
    const JsonTable good{{"mutationIndex", 2}, {"amount", 5},     {"type", "transaction"},
                         {"description", "none"}, {"objectType", 0}, {"objectKey", "coin"}};
    const auto with = [&good](const std::string& key, JsonValue value) {
        JsonTable record = good;
        record.Set(key, std::move(value));
        return Json(record);
    };
    const Broken broken[] = {
        {"not JSON", "{\"mutationIndex\":2,"},
        {"an unknown kind", with("objectType", 7)},
        {"another type", with("type", "gift")},
        {"an empty type", with("type", "")},
        {"another index", with("mutationIndex", 9)},
        {"an amount as text", with("amount", "5")},
        {"an amount out of range", R"({"mutationIndex":2,"amount":1000000000000000,"type":"transaction",)"
                                   R"("description":"none","objectType":0,"objectKey":"coin"})"},
        {"no key", with("objectKey", "")},
    };
    SetOnline(false);
    for (const Broken& entry : broken) {
        SCOPED_TRACE(entry.name);
        // The previous round has saved its own records and indices, which would shift the
        // numbering; with them gone the three debits get 1, 2 and 3 again.
        platform::PlayerPrefs::DeleteAll();
        {
            MutationHistoryManager& first = StartLedger();
            for (int64_t amount : {-1, -2, -3}) ASSERT_TRUE(first.DoBankTransaction(COIN, amount, ""));
        }
        // Overwrites the middle record after the ledger has saved it, leaving the indices and both
        // neighbours intact.
        platform::PlayerPrefs::SetString(MutationRecordStore::RecordKey(2), entry.text);
        // Made before the start because the message is written while the records are loaded.
        testsupport::LogCapture log;
        MutationHistoryManager& ledger = StartLedger();
        const std::vector<Mutation> pending = ledger.GetPendingMutations();
        ASSERT_EQ(pending.size(), 2u);
        EXPECT_EQ(pending[0].mutationIndex, 1);
        EXPECT_EQ(pending[1].mutationIndex, 3);
        EXPECT_EQ(ledger.GetBankMutation(COIN), -4);
        EXPECT_EQ(ledger.GetCurrentMutationIndex(), 4) << "the indices stay as saved";
        EXPECT_TRUE(log.Contains("record 2 is unreadable"));
    }
}

TEST_F(LedgerTest, AnAcknowledgementBeyondTheNextIndexMovesTheNextIndexPastIt) {
    m_answering = Answering::Acknowledge;
    m_acknowledge = 20;
    MutationHistoryManager& ledger = StartLedger();
    testsupport::LogCapture log;
    ASSERT_TRUE(ledger.DoBankTransaction(COIN, -1, ""));
    ASSERT_TRUE(Until([&] { return ledger.GetLastMutationIndexSent() == 20; }));

    // Had the next index stayed at 2, new changes would be numbered among those the back end
    // regards as applied.
    EXPECT_EQ(ledger.GetCurrentMutationIndex(), 21);
    EXPECT_EQ(platform::PlayerPrefs::GetInt(MutationHistoryManager::MUTATION_INDEX), 21);
    EXPECT_TRUE(log.Contains("acknowledged record 20"));
    EXPECT_TRUE(ledger.GetPendingMutations().empty());

    // With no answer, record 21 stays pending and can be looked at.
    m_answering = Answering::Hang;
    ASSERT_TRUE(ledger.DoBankTransaction(COIN, -2, ""));
    NoteUploads();
    ASSERT_EQ(ledger.GetPendingMutations().size(), 1u);
    EXPECT_EQ(ledger.GetPendingMutations()[0].mutationIndex, 21) << "the back end has not applied 21 yet";
    EXPECT_EQ(m_queued.back(), Indices{21});
}

// Amounts stop at the largest one the saved and uploaded texts keep exact.
TEST_F(LedgerTest, AmountsAre64BitAndSaturateWhereTheirTextsStayExact) {
    constexpr int64_t TOP = MutationRecordStore::MAX_AMOUNT;
    MutationHistoryManager& ledger = StartLedger();
    ASSERT_TRUE(ledger.DoBankTransaction(COIN, -1, ""));  // starts an upload, so credits merge
    // One short of the top: the next credit merges into this record, and TOP - 1 + 5 is cut to
    // TOP.
    ASSERT_TRUE(ledger.DoBankTransaction(COIN, TOP - 1, ""));
    ASSERT_TRUE(ledger.DoBankTransaction(COIN, 5, ""));
    ASSERT_TRUE(ledger.DoInventoryTransaction("horn", MAX));
    ASSERT_TRUE(ledger.DoInventoryTransaction("horn", 3'000'000'000));
    ASSERT_TRUE(ledger.DoInventoryTransaction("debt", MIN));

    // Shared by the running ledger and the restarted one, which must agree. The five records are
    // the debit, the merged credit, two horns and the debt.
    const auto check = [&](MutationHistoryManager& subject) {
        const std::vector<Mutation> pending = subject.GetPendingMutations();
        ASSERT_EQ(pending.size(), 5u);
        EXPECT_EQ(pending[1].amount, TOP) << "the merged credit stops at the top";
        EXPECT_EQ(pending[2].amount, TOP);
        EXPECT_EQ(pending[4].amount, -TOP);
        EXPECT_EQ(subject.GetBankMutation(COIN), TOP - 1);
        // The limit applies to a record, not to a sum: two horn records together go past TOP and
        // stay exact in 64 bits.
        EXPECT_EQ(subject.GetInventoryMutation("horn"), TOP + 3'000'000'000);
        EXPECT_EQ(subject.GetInventoryItemBalance("horn"), TOP + 3'000'000'000);
        EXPECT_EQ(subject.GetInventoryMutation("debt"), -TOP);
    };
    check(ledger);
    for (const Indices& upload : m_queued) EXPECT_FALSE(upload.empty());
    SetOnline(false);
    check(StartLedger());
}

TEST_F(LedgerTest, AnUploadRefusedAsInvalidIsLoggedAndItsRecordsKeptAsideNotRetried) {
    m_answering = Answering::Refuse;
    MutationHistoryManager& ledger = StartLedger();
    testsupport::LogCapture log;
    ASSERT_TRUE(ledger.DoBankTransaction(COIN, -50, ""));
    // No acknowledgement comes, so the emptied list shows that the refusal itself removed the
    // record.
    ASSERT_TRUE(Until([&] { return ledger.GetPendingMutations().empty(); }));

    EXPECT_TRUE(log.Contains("refused an upload of 1 records as invalid"));
    EXPECT_FALSE(Saved(1));
    // The record moves from its own key to the refused prefix with the same index and its amount
    // intact, so it can still be found.
    ASSERT_TRUE(platform::PlayerPrefs::HasKey(std::string(MutationRecordStore::REFUSED_TRANSACTION) + "1"));
    EXPECT_EQ(MutationRecordStore::Decode(platform::PlayerPrefs::GetString(
                  std::string(MutationRecordStore::REFUSED_TRANSACTION) + "1"))
                  ->amount,
              -50);
    EXPECT_EQ(ledger.GetBankMutation(COIN), 0);

    m_answering = Answering::AcknowledgeAll;
    // Takes index 2, as the refused 1 is not used again, and a debit goes out at once, so the test
    // need not wait for the time-out.
    ASSERT_TRUE(ledger.DoBankTransaction(COIN, -5, ""));
    ASSERT_TRUE(Until([&] { return ledger.GetLastMutationIndexSent() == 2; }));
    EXPECT_EQ(m_reached.back(), Indices{2}) << "the refused record is not sent again";
    SetOnline(false);
    EXPECT_TRUE(StartLedger().GetPendingMutations().empty()) << "nor loaded again";
}

TEST_F(LedgerTest, AFailedUploadKeepsItsRecordsForTheNextOne) {
    m_answering = Answering::ServerError;
    MutationHistoryManager& ledger = StartLedger();
    ASSERT_TRUE(ledger.DoBankTransaction(COIN, -50, ""));
    // The client gives the request up and drops it from its queue; the record stays in the ledger,
    // in contrast to a refusal.
    ASSERT_TRUE(Until([&] { return m_server->GetQueueItems().empty(); }));
    ASSERT_EQ(ledger.GetPendingMutations().size(), 1u);

    m_answering = Answering::AcknowledgeAll;
    ASSERT_TRUE(ledger.DoBankTransaction(COIN, -5, ""));
    ASSERT_TRUE(Until([&] { return ledger.GetLastMutationIndexSent() == 2; }));
    // One upload carries the kept record and the new one, and acknowledging 2 clears both.
    EXPECT_EQ(m_reached.back(), (Indices{1, 2}));
    EXPECT_TRUE(ledger.GetPendingMutations().empty());
    EXPECT_FALSE(Saved(1));
    EXPECT_FALSE(Saved(2));
}

// The settings' time-out and record count, each at least its default.
struct SettingsSource final : TBGameSettings::GameSettings::GameSettingsManager::IDelegate {
    std::shared_ptr<TBGameSettings::GameSettings::GameSettings> document =
        std::make_shared<TBGameSettings::GameSettings::GameSettings>();
    std::shared_ptr<TBGameSettings::GameSettings::GameSettings> GetGameSettings() override { return document; }
};

TEST_F(LedgerTest, TheSettingsRaiseTheTimeOutAndRecordCountButNeverLowerThem) {
    struct Case {
        int32_t timeOut, count, expectTimeOut, expectCount;
    };
    // The first case is below both defaults, 10000 ms and 10 records, and gets the defaults; the
    // second is above both and is taken as given.
    const Case cases[] = {{10, 3, 10000, 10}, {20000, 12, 20000, 12}};
    SettingsSource source;
    auto settings = std::make_shared<TBGameSettings::GameSettings::GameSettingsManager>();
    settings->Initialise(&source);
    TBCore::Brolvane::InitialiseGameSettingsBrolvane(settings);
    for (const Case& test : cases) {
        auto group = std::make_shared<TBGameSettings::GameSettings::MutationHistorySettings>();
        group->defaultTimeOut = test.timeOut;
        group->defaultPositiveMutationsCount = test.count;
        source.document->mutationHistorySettings = group;
        MutationHistoryManager& ledger = StartLedger();
        EXPECT_EQ(ledger.GetTimeOutMax(), test.expectTimeOut);
        EXPECT_EQ(ledger.GetMutationCountMax(), test.expectCount);
    }
}

}  // namespace
