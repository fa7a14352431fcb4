// The size of an encoded picture, read from its header alone. Headless, the
// engine never decodes pixels: a PNG or baseline/progressive JPEG whose
// header names a size is a picture, anything else is not.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

struct ImageHeader {
    enum class Encoding { Png, Jpeg };

    Encoding encoding;
    int width;
    int height;

    // None for bytes that are not a PNG or JPEG, or whose header is cut
    // short or names an empty picture. Every length is checked against the
    // data, so any bytes are safe to pass.
    static std::optional<ImageHeader> Read(std::span<const uint8_t> bytes);
};

}  // namespace platform
