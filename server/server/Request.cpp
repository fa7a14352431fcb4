/*
 * Stamps the signed part of a request with its making time and converts it to a JSON table and
 * back, with defaults for entries that are missing or of the wrong type.
 */
#include "server/server/Request.h"

#include "core/utils/time/TimeUtils.h"

namespace TBServer::Server {

using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

RequestData::RequestData() : time(TBCore::Utils::TimeUtils::GetEpochTimeMills()) {}

JsonTable RequestData::GenerateHashTable() const {
    JsonTable table;
    table.Set("args", args ? JsonValue(*args) : JsonValue());
    table.Set("time", time);
    table.Set("uri", uri);
    return table;
}

RequestData RequestData::FromHashtable(const JsonTable& table) {
    // The constructor stamps the current time; the table's time replaces it below, or 0 when that
    // is missing or does not convert.
    RequestData data;
    const JsonValue* args = table.Find("args");
    data.args = (args != nullptr && args->IsTable()) ? std::optional<JsonTable>(*args->AsTable()) : std::nullopt;
    const JsonValue* time = table.Find("time");
    data.time = (time != nullptr) ? time->ToInt64().value_or(0) : 0;
    const JsonValue* uri = table.Find("uri");
    data.uri = (uri != nullptr && uri->IsString()) ? uri->AsString()->str() : std::string();
    return data;
}

}  // namespace TBServer::Server
