/*
 * Turns a bucket's table into its stored text and back. Write encodes the table as JSON, packs it
 * and puts the result in an envelope. Read decodes the outer object, and its "compressed" value
 * decides whether that object is already the table or ReadPacked must unpack a second JSON text
 * from "data". ReadTable serves both layers, and its `what` opens the error message so that the
 * reason names the layer that failed.
 */
#include "core/savedata/BucketFormat.h"

#include <utility>

#include "core/savedata/BucketBase.h"
#include "core/savedata/LenientJsonReader.h"
#include "core/utils/compression/Compression.h"
#include "core/utils/json/JsonSerializer.h"

namespace TBCore::SaveData {

namespace {

using Utils::JsonTable;
using Utils::JsonValue;

BucketFormat::ReadResult Unreadable(std::string error) { return {std::nullopt, std::move(error)}; }

BucketFormat::ReadResult ReadTable(std::string_view json, const char* what) {
    std::optional<JsonValue> value = LenientJsonReader::Decode(json);
    if (!value) return Unreadable(std::string(what) + " is not JSON");
    JsonTable* table = value->AsTable();
    if (table == nullptr) return Unreadable(std::string(what) + " is not a JSON object");
    return {std::move(*table), {}};
}

BucketFormat::ReadResult ReadPacked(const JsonTable& envelope) {
    const JsonValue* data = envelope.Find(BucketBase::KEY_DATA);
    const auto* packed = data == nullptr ? nullptr : data->AsString();
    if (packed == nullptr) return Unreadable("its \"data\" is not a text");
    std::string json;
    try {
        json = Utils::Compression::DecompressStringGZip(*packed);
    } catch (const Utils::CompressionException& error) {
        // Turned into a result here, so that damaged packed data reaches the caller as a reason,
        // like the other failures.
        return Unreadable(std::string("its \"data\" cannot be unpacked: ") + error.what());
    }
    return ReadTable(json, "its unpacked \"data\"");
}

}  // namespace

std::optional<std::string> BucketFormat::Write(const JsonValue& data, const std::string& version) {
    const std::optional<std::string> json = Utils::JsonSerializer::JsonEncode(data);
    if (!json) return std::nullopt;
    const std::string packed = Utils::Compression::CompressStringGZip(*json);
    // The envelope is written with an empty "data", its last value, and the
    // packed text goes between those quotes: Base64 needs no escaping, and
    // the largest part of the text is neither copied into a table nor
    // scanned again.
    const JsonTable envelope{
        {BucketBase::KEY_VERSION, JsonValue(version)},
        {BucketBase::KEY_COMPRESSED, JsonValue(true)},
        {BucketBase::KEY_DATA, JsonValue(std::string())},
    };
    std::optional<std::string> text = Utils::JsonSerializer::JsonEncode(JsonValue(envelope));
    if (!text) return std::nullopt;
    // The search runs from the end because an empty version writes the same two quotes earlier in
    // the text.
    const size_t emptyData = text->rfind("\"\"");
    if (emptyData == std::string::npos) return std::nullopt;
    std::string written;
    written.reserve(text->size() + packed.size());
    // emptyData is the opening quote, so the first piece ends with it and the last begins at the
    // closing one: "data":"" becomes "data":"packed".
    written.append(*text, 0, emptyData + 1).append(packed).append(*text, emptyData + 1);
    return written;
}

BucketFormat::ReadResult BucketFormat::Read(std::string_view text) {
    if (text.empty()) return {JsonTable{}, {}};
    ReadResult outer = ReadTable(text, "the text");
    if (!outer.table) return outer;
    const JsonValue* compressed = outer.table->Find(BucketBase::KEY_COMPRESSED);
    // Only this key tells the two forms apart, so a table in the older form must not hold a value
    // of its own under "compressed".
    if (compressed == nullptr) return outer;
    const bool* isCompressed = compressed->AsBool();
    if (isCompressed == nullptr) return Unreadable("its \"compressed\" is not a boolean");
    // The whole outer object is the table here, so a "version" or "data" in it counts as an
    // ordinary saved value.
    if (!*isCompressed) return outer;
    return ReadPacked(*outer.table);
}

}  // namespace TBCore::SaveData
