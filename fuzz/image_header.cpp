// Feeds arbitrary bytes as a downloaded picture. Reading the header must
// never read outside the data, and a texture takes the bytes exactly when
// the header names a size, which is then positive.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "platform/web/ImageHeader.h"
#include "platform/render/Texture2D.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const std::optional<platform::ImageHeader> header = platform::ImageHeader::Read(bytes);
    if (header) Check(header->width > 0 && header->height > 0);

    platform::Texture2D texture(2, 2, platform::TextureFormat::ARGB32, false);
    const bool loaded = texture.LoadImage(bytes);
    Check(loaded == header.has_value());
    if (loaded) {
        Check(texture.GetWidth() == header->width && texture.GetHeight() == header->height);
        Check(texture.GetEncodedBytes().size() == size);
    } else {
        Check(texture.GetWidth() == 2 && texture.GetEncodedBytes().empty());
    }
    return 0;
}
