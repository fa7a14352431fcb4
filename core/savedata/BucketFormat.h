// The stored text of one bucket: a JSON envelope {"version", "compressed",
// "data"} whose "data" is the packed (gzip, then Base64) JSON of the
// bucket's table. The older form, an object without "compressed" or with
// "compressed" false, is the bucket's table itself and is still read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/utils/json/JsonValue.h"

namespace TBCore::SaveData {

class BucketFormat {
public:
    // The data is the bucket's table; empty when it cannot be written
    // (nested too deeply).
    static std::optional<std::string> Write(const Utils::JsonValue& data, const std::string& version);

    struct ReadResult {
        // The bucket's table; empty when the text could not be read.
        std::optional<Utils::JsonTable> table;
        // Why it could not be read.
        std::string error;
    };
    // An empty text reads as an empty table. Never throws.
    static ReadResult Read(std::string_view text);
};

}  // namespace TBCore::SaveData
