// A picture for the UI. Headless: it keeps the encoded bytes it was loaded
// from and the size their header names, never pixels. Holders share it as
// std::shared_ptr; a std::weak_ptr tells whether any holder is left.
// Destroy releases the picture while the object itself stays, as an engine
// texture destroyed under a script that still holds it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform {

enum class TextureFormat { ARGB32, RGBA32 };

class Texture2D {
public:
    // Sizes below 1 count as 1.
    Texture2D(int width, int height, TextureFormat format, bool mipChain);

    // A new ARGB32 texture without mipmaps holding these bytes; null when
    // they are not a picture.
    static std::shared_ptr<Texture2D> FromEncoded(std::span<const uint8_t> bytes);

    // Takes the size of the encoded PNG or JPEG and keeps its bytes. False,
    // leaving the texture as it was, for anything else or once destroyed.
    bool LoadImage(std::span<const uint8_t> bytes);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    TextureFormat GetFormat() const { return m_format; }
    bool HasMipChain() const { return m_mipChain; }
    // Empty until a picture was loaded, and again once destroyed.
    const std::vector<uint8_t>& GetEncodedBytes() const { return m_encoded; }

    void Destroy();
    bool IsDestroyed() const { return m_destroyed; }

private:
    int m_width;
    int m_height;
    TextureFormat m_format;
    bool m_mipChain;
    std::vector<uint8_t> m_encoded;
    bool m_destroyed = false;
};

}  // namespace platform
