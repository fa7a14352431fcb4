/*
 * Builds the peer's answers and turns them into body text. Success completes the standard resource
 * keys at once, while Failure leaves the resources empty because its body does not use them; Body
 * then picks the shape by failureForm. The envelope is encoded twice: the inner table becomes
 * text, and that text is a string value in the outer table, so a reader has to decode twice.
 */
#include "tools/quillhaven-backend/Answer.h"

#include <chrono>
#include <utility>

#include "core/utils/json/JsonSerializer.h"

namespace backend {

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonSerializer;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

std::string Encode(const JsonValue& value) {
    // Only nesting beyond the codec's limit fails; a data file can hold that.
    auto text = JsonSerializer::JsonEncode(value);
    return text ? *text : std::string();
}

std::string FailureBody(int status, const std::string& message) {
    return Encode(JsonTable{{"message", message}, {"status", status}});
}

}  // namespace

Answer Answer::Success(int code, std::string message, JsonTable resources) {
    Answer answer;
    answer.code = code;
    answer.message = std::move(message);
    answer.resources = CompleteResources(std::move(resources));
    return answer;
}

Answer Answer::Failure(int status, std::string message) {
    Answer answer;
    answer.httpStatus = status;
    answer.failureForm = true;
    // Body writes code, not httpStatus, into the failure form, so both are set here to keep them
    // equal.
    answer.code = status;
    answer.message = std::move(message);
    return answer;
}

std::string Answer::Body(int64_t nowMillis) const {
    if (failureForm) return FailureBody(code, message);
    JsonTable inner{
        {"status", JsonTable{{"code", code}, {"message", message}}},
        {"resources", resources},
        {"time", nowMillis},
    };
    const std::string innerText = Encode(inner);
    // An encoded table is never empty text, since even {} has two characters, so empty means that
    // the encoding failed.
    if (innerText.empty()) return FailureBody(500, "Answer too deeply nested");
    return Encode(JsonTable{{"response", innerText}});
}

JsonTable HitsResources(const JsonList& objects) {
    JsonTable hits;
    JsonList order;
    for (const JsonValue& object : objects) {
        const JsonValue* id = object.Find("object_id");
        // An object without a string id has no key to stand under, so it is left out of both hits
        // and order, which keeps the two in step.
        if (id == nullptr || !id->IsString()) continue;
        hits.Set(*id->AsString(), object);
        order.push_back(*id);
    }
    return CompleteResources(JsonTable{{"hits", std::move(hits)}, {"order", std::move(order)}});
}

JsonTable CompleteResources(JsonTable resources) {
    if (!resources.Contains("hits")) resources.Set("hits", JsonTable{});
    // Runs after hits has been set, because the ids are read from there. An order the caller
    // supplied is kept as it is; hits that are no table give an empty list.
    if (!resources.Contains("order")) {
        JsonList order;
        if (const JsonTable* hits = resources.Find("hits")->AsTable()) {
            for (const auto& [id, object] : *hits) order.emplace_back(id);
        }
        resources.Set("order", std::move(order));
    }
    if (!resources.Contains("helper_objects")) resources.Set("helper_objects", JsonTable{});
    if (!resources.Contains("creation_key")) resources.Set("creation_key", nullptr);
    if (!resources.Contains("extra_data")) resources.Set("extra_data", JsonTable{});
    return resources;
}

int64_t NowEpochMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace backend
