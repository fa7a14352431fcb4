/*
 * Keeps a picture as its encoded bytes and takes the size from their header without decoding
 * pixels. FromEncoded goes through LoadImage and gives up the new texture when that fails, while
 * Destroy drops the bytes and makes later loads fail.
 */
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <optional>

#include "platform/web/ImageHeader.h"

namespace platform {

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)), m_format(format), m_mipChain(mipChain) {}

std::shared_ptr<Texture2D> Texture2D::FromEncoded(std::span<const uint8_t> bytes) {
    // The size the engine gives a texture that is about to be loaded.
    constexpr int placeholderSize = 2;
    auto texture = std::make_shared<Texture2D>(placeholderSize, placeholderSize, TextureFormat::ARGB32, false);
    if (!texture->LoadImage(bytes)) return nullptr;
    return texture;
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes) {
    if (m_destroyed) return false;
    const std::optional<ImageHeader> header = ImageHeader::Read(bytes);
    // No member has changed up to here, so a failed load keeps the earlier size and bytes
    // together.
    if (!header) return false;
    m_width = header->width;
    m_height = header->height;
    m_encoded.assign(bytes.begin(), bytes.end());
    return true;
}

void Texture2D::Destroy() {
    m_destroyed = true;
    m_encoded.clear();
    // Clearing alone keeps the capacity; this asks for the memory back as well.
    m_encoded.shrink_to_fit();
}

}  // namespace platform
