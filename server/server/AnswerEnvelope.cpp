#include "server/server/AnswerEnvelope.h"

#include <limits>

#include "core/utils/json/JSON.h"

namespace TBServer::Server {

namespace {

using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

std::optional<JsonTable> DecodeObject(std::string_view text) {
    bool success = false;
    JsonValue decoded = JSON::JsonDecode(text, success);
    if (!success || !decoded.IsTable()) return std::nullopt;
    return std::move(*decoded.AsTable());
}

std::optional<int32_t> AsInt32(const JsonValue* value) {
    if (value == nullptr || !value->IsInteger()) return std::nullopt;
    const std::optional<int64_t> wide = value->ToInt64();
    if (!wide || *wide < std::numeric_limits<int32_t>::min() || *wide > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*wide);
}

std::optional<std::string> AsText(const JsonValue* value) {
    if (value == nullptr || !value->IsString()) return std::nullopt;
    return *value->AsString();
}

}  // namespace

AnswerEnvelope AnswerEnvelope::Decode(std::string_view body) {
    AnswerEnvelope envelope;
    std::optional<JsonTable> outer = DecodeObject(body);
    if (!outer) return envelope;
    if (outer->Contains("message")) {
        envelope.form = Form::Failure;
        envelope.failureCode = AsInt32(outer->Find("status")).value_or(-1);
        envelope.failureMessage = AsText(outer->Find("message"));
        return envelope;
    }
    // Read where it lies: the inner text is most of the body.
    const JsonValue* response = outer->Find("response");
    if (response == nullptr || !response->IsString()) return envelope;
    std::optional<JsonTable> inner = DecodeObject(*response->AsString());
    if (!inner) return envelope;
    envelope.form = Form::Answer;
    envelope.inner = std::move(*inner);
    return envelope;
}

int32_t AnswerEnvelope::StatusCode(const JsonTable& inner) {
    const JsonValue* status = inner.Find("status");
    if (status == nullptr || !status->IsTable()) return -1;
    return AsInt32(status->Find("code")).value_or(-1);
}

std::optional<std::string> AnswerEnvelope::StatusMessage(const JsonTable& inner) {
    const JsonValue* status = inner.Find("status");
    if (status == nullptr) return std::nullopt;
    return AsText(status->Find("message"));
}

const JsonTable* AnswerEnvelope::Resources(const JsonTable& inner) {
    const JsonValue* resources = inner.Find("resources");
    return resources == nullptr ? nullptr : resources->AsTable();
}

std::optional<int64_t> AnswerEnvelope::ServerTime(const JsonTable& inner) {
    const JsonValue* time = inner.Find("time");
    if (time == nullptr || !time->IsInteger()) return std::nullopt;
    return time->ToInt64();
}

bool AnswerEnvelope::IsSuccessCode(int32_t code) { return code == 200 || code == 201 || code == 203 || code == 205; }

}  // namespace TBServer::Server
