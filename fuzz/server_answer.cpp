// Arbitrary bytes as a back-end answer: decoded by the codec, its
// "resources" parsed into typed server objects through the registry and the
// answer handler, and everything the handler offers read back. Nothing may
// crash, every built object must keep its written form through the cache
// file's save and load, and wherever the text reader takes the resources
// straight from their text, it must build what their decoded table builds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "core/utils/json/JSON.h"
#include "fuzz/FuzzServerObjects.h"
#include "server/cache/AnswerTextReader.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/cache/ServerCache.h"
#include "server/server/AnswerEnvelope.h"
#include "server/objects/ServerObjectFactory.h"

using fuzzsupport::Everything;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using TBServer::Requests::FieldTable;
using TBServer::Requests::MapField;
using TBServer::Requests::ServerObjectBase;
using TBServer::Requests::ServerObjectDocument;
using TBServer::Requests::ServerString;
using TBServer::Server::ResponseObjectHandler;
using TBServer::Server::ServerCache;
using TBServer::Server::ServerObjectFactory;

namespace {

// Each input is read along several roads, and the process aborts where two of them disagree. The
// envelope decoder is held against the general JSON reader, then the text reader's objects against
// those built from decoded tables. After that the resources go through a cache, whose handlers are
// read back, looked up again and read once more after objects were removed. The type registry is
// filled once and shared by all runs, while the caches are made anew for each input, so no run
// depends on an earlier one.
class Plain : public ServerObjectDocument {
public:
    ServerString text;

    static const FieldTable& Fields() {
        static const FieldTable table(ServerObjectDocument::Fields(), {MapField("text", &Plain::text)});
        return table;
    }
    const FieldTable& GetFields() const override { return Fields(); }
};

// Two names lead to Plain, so the way back from the class to a name has two candidates;
// CheckSaveAndLoad works with either, as both create a Plain.
void RegisterTypes() {
    ServerObjectFactory::RegisterType<Everything>("everything");
    ServerObjectFactory::RegisterType<Plain>("plain");
    ServerObjectFactory::RegisterType<Plain>("game");
}

// The "resources" of an answer envelope, of a bare inner answer, or the
// table itself.
JsonTable FindResources(const JsonValue& outer) {
    const JsonTable* table = outer.AsTable();
    if (table == nullptr) return {};
    // Declared outside the block below because table points into it afterwards; inside, it would
    // be destroyed while still in use.
    JsonValue inner;
    if (const JsonValue* response = table->Find("response"); response != nullptr && response->IsString()) {
        inner = JSON::JsonDecode(*response->AsString());
        table = inner.AsTable();
        if (table == nullptr) return {};
    }
    if (const JsonValue* resources = table->Find("resources"); resources != nullptr && resources->IsTable()) {
        // Returned by value, so the result outlives inner. For example, a response text of
        // {"resources":{"a":1}} yields {"a":1}, and so does a bare {"a":1} through the last
        // return.
        return *resources->AsTable();
    }
    return *table;
}

std::optional<std::string> Written(ServerObjectBase& object) {
    return JSON::JsonEncode(object.GenerateHashTable(false));
}

// Saving and loading keeps every field, so the written forms agree.
void CheckSaveAndLoad(const std::shared_ptr<ServerObjectDocument>& object) {
    // typeid on a reference to a polymorphic class gives the object's real class, so an Everything
    // is copied as an Everything and not as its base.
    const ServerObjectDocument& document = *object;
    const auto copy = ServerObjectFactory::CreateInstance(ServerObjectFactory::GetObjectType(typeid(document)));
    if (copy == nullptr) std::abort();
    // The source's table serves both sides, which is sound only because the copy is of the same
    // class.
    object->GetFields().Load(*copy, object->GetFields().Save(*object));
    if (Written(*copy) != Written(*object)) std::abort();
}

void ReadBack(ResponseObjectHandler& answer) {
    // Starts one below and ends one past the valid indexes: with 2 hits, i runs through -1, 0, 1
    // and 2. An index without a hit is skipped.
    for (int i = -1; i <= answer.GetNumHits(); ++i) {
        if (const auto hit = answer.GetHitFromIndex(i)) {
            CheckSaveAndLoad(hit);
            JSON::JsonEncode(hit->GenerateHashTable(true));
        }
    }
    for (const auto& id : answer.GetOrder()) {
        // Asked as Everything whatever class the id's object has, so the typed look-up also meets
        // objects of another class.
        if (id) answer.GetHit<Everything>(*id);
    }
    for (const auto& helper : answer.GetHelperObjects<ServerObjectDocument>()) CheckSaveAndLoad(helper);
    // The results from here on are dropped; the calls only have to return.
    answer.GetHelperObject<Plain>();
    answer.GetHelperObjectsDictionary<Everything>();
    answer.GetObjectId();
    answer.ToString();
}

// An answer's ids and each object's class and cache-file record.
std::string Describe(const ResponseObjectHandler& answer) {
    std::string text;
    const auto add = [&text](const ResponseObjectHandler::Document& object) {
        // A missing object still leaves a mark, so an id without an object reads "a=none;" and
        // cannot be confused with one that has an empty record.
        if (object == nullptr) return void(text += "none;");
        const ServerObjectDocument& document = *object;
        // The name's spelling depends on the compiler, which does no harm as both texts are made
        // in the same process.
        text += typeid(document).name();
        text += JSON::JsonEncode(object->GetFields().Save(*object)).value_or("?") + ";";
    };
    for (const auto& id : answer.GetOrder()) {
        text += (id ? *id : "(none)") + "=";
        add(id ? answer.GetHit(*id) : nullptr);
    }
    text += answer.GetCreationKey().value_or("(no key)") + "|" + std::to_string(answer.GetNumHitIDs()) + "|";
    for (const auto& helper : answer.GetHelperObjects<ServerObjectDocument>()) add(helper);
    return text;
}

void CompareRoads(std::optional<TBServer::Server::PreparedResources> read, const JsonTable& resources) {
    if (!read) return;
    // One cache for each road: in a shared one the second handler could be given the first one's
    // objects, and the comparison would prove nothing.
    const auto textCache = ServerCache::Create();
    const auto tableCache = ServerCache::Create();
    const auto fromText = textCache->CreatePreparedObjectHandler(std::move(*read), "key", false);
    const auto fromTable = tableCache->CreateObjectHandler(resources, "key", false);
    if (Describe(*fromText) != Describe(*fromTable)) std::abort();
    // Describe covers what the answer offers; this covers what reached the cache behind it.
    if (textCache->GetObjectKeys() != tableCache->GetObjectKeys()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The comma operator runs the registration and yields true, so it happens once, before the
    // first object is built.
    static const bool registered = (RegisterTypes(), true);
    (void)registered;

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The client's own reading of an answer body, as the worker thread does it.
    const auto envelope = TBServer::Server::AnswerEnvelope::Decode(input);
    // Its inner text is the general reading's "response" text.
    {
        bool success = false;
        const JsonValue body = JSON::JsonDecode(input, success);
        const JsonTable* outer = success ? body.AsTable() : nullptr;
        // A body with a "message" entry is left out of this comparison. Otherwise
        // {"response":"{}"} must give the inner text {}.
        const JsonValue* response = outer != nullptr && !outer->Contains("message") ? outer->Find("response") : nullptr;
        if (response != nullptr && response->IsString() &&
            TBServer::Server::AnswerEnvelope::DecodeOuter(input).innerText != *response->AsString()) {
            std::abort();
        }
    }
    using TBServer::Server::AnswerTextReader;
    if (const auto outer = TBServer::Server::AnswerEnvelope::DecodeOuter(input); !outer.innerText.empty()) {
        // The rule runs one way: the text reader may decline a text, but one it takes must also be
        // an answer with resources to the envelope decoder. That check also makes the dereference
        // below valid.
        if (auto read = AnswerTextReader::ReadInner(outer.innerText)) {
            const JsonTable* inner = &envelope.inner;
            if (envelope.form != TBServer::Server::AnswerEnvelope::Form::Answer ||
                TBServer::Server::AnswerEnvelope::Resources(*inner) == nullptr) {
                std::abort();
            }
            CompareRoads(std::move(read->resources), *TBServer::Server::AnswerEnvelope::Resources(*inner));
        }
    }
    {
        bool success = false;
        const JsonValue decoded = JSON::JsonDecode(input, success);
        // The same one-way rule for the input taken as a bare resources table, without an
        // envelope.
        if (auto read = AnswerTextReader::ReadResources(input)) {
            if (!success || !decoded.IsTable()) std::abort();
            CompareRoads(std::move(read), *decoded.AsTable());
        }
    }
    if (envelope.form == TBServer::Server::AnswerEnvelope::Form::Answer) {
        using TBServer::Server::AnswerEnvelope;
        AnswerEnvelope::IsSuccessCode(AnswerEnvelope::StatusCode(envelope.inner));
        AnswerEnvelope::StatusMessage(envelope.inner);
        AnswerEnvelope::ServerTime(envelope.inner);
        AnswerEnvelope::Resources(envelope.inner);
    }
    // Input that is no table gives empty resources, so the cache steps below still run, on an
    // empty answer.
    const JsonTable resources = FindResources(JSON::JsonDecode(input));

    const auto cache = ServerCache::Create();
    // The length's parity picks the flag, so both values occur across inputs while a given input
    // repeats exactly: 10 bytes give true, 11 give false.
    const auto first = cache->CreateObjectHandler(resources, "key", size % 2 == 0);
    ReadBack(*first);
    // The same objects again: equal time stamps keep the first copies.
    const auto second = cache->CreateObjectHandler(resources, "key", false);
    ReadBack(*second);

    ServerCache::CacheLookup byObjects{"objects"};
    for (const auto& id : first->GetOrder()) {
        if (id) byObjects.cacheObjectIDs.push_back(*id);
    }
    if (const auto cached = cache->GetCachedObjectHandler(byObjects)) ReadBack(*cached);
    if (const auto cached = cache->GetCachedObjectHandler({"key"})) cache->IsFresh(*cached, 1000);

    // Walks a copy of the keys, because removing an object may change the list being walked.
    // Lengths divisible by three go, so "abc" is removed and "ab" stays.
    for (const std::string& key : std::vector<std::string>(cache->GetObjectKeys())) {
        if (key.size() % 3 == 0) cache->RemoveObject(key);
    }
    // Both handlers are still held here and must remain readable after the cache has dropped some
    // objects and, further down, been cleared.
    ReadBack(*first);
    cache->Clear();
    ReadBack(*second);
    return 0;
}
