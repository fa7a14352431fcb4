/*
 * Exercises a texture that takes its size from the header of encoded picture bytes and keeps those
 * bytes as they came. Pictures are built in memory by a small helper, then loaded into an existing
 * texture or through the factory. The tests also pin what remains after a failed load and after
 * destruction.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Texture2D.h"

namespace {

using platform::Texture2D;
using platform::TextureFormat;
using Bytes = std::vector<uint8_t>;

// Builds the signature and header chunk only, with no checksum or pixel data. Each size is a
// four-byte big-endian number whose last byte alone is set, so sizes stop at 255.
Bytes Png(uint8_t width, uint8_t height) {
    return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
            0,    0,   0,   width, 0,  0,    0,    height, 8, 2, 0, 0, 0};
}

TEST(Texture2D, LoadingTakesThePicturesSizeAndBytesAndAFailedLoadChangesNothing) {
    Texture2D texture(2, 2, TextureFormat::ARGB32, false);
    ASSERT_TRUE(texture.LoadImage(Png(40, 30)));
    EXPECT_EQ(texture.GetWidth(), 40);
    EXPECT_EQ(texture.GetHeight(), 30);
    EXPECT_EQ(texture.GetEncodedBytes(), Png(40, 30));

    EXPECT_FALSE(texture.LoadImage(Bytes{1, 2, 3}));
    EXPECT_FALSE(texture.LoadImage(Bytes{}));
    EXPECT_EQ(texture.GetWidth(), 40);
    EXPECT_EQ(texture.GetEncodedBytes(), Png(40, 30));
}

TEST(Texture2D, FromEncodedMakesAnArgbTextureWithoutMipmapsOrNothing) {
    const std::shared_ptr<Texture2D> texture = Texture2D::FromEncoded(Png(7, 9));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetFormat(), TextureFormat::ARGB32);
    EXPECT_FALSE(texture->HasMipChain());
    EXPECT_EQ(texture->GetWidth(), 7);
    EXPECT_EQ(texture->GetHeight(), 9);

    EXPECT_EQ(Texture2D::FromEncoded(Bytes{}), nullptr);
    EXPECT_EQ(Texture2D::FromEncoded(Bytes{'n', 'o', 'p', 'e'}), nullptr);
}

TEST(Texture2D, DestroyReleasesThePictureWhileTheObjectStays) {
    auto texture = Texture2D::FromEncoded(Png(4, 4));
    ASSERT_NE(texture, nullptr);
    const std::weak_ptr<Texture2D> weak = texture;
    // Destroying empties the texture, while the shared pointer above still owns the object.
    texture->Destroy();

    EXPECT_TRUE(texture->IsDestroyed());
    EXPECT_TRUE(texture->GetEncodedBytes().empty());
    EXPECT_FALSE(weak.expired()) << "a holder still has the object";
    EXPECT_FALSE(texture->LoadImage(Png(4, 4))) << "a destroyed texture takes no picture";
}

TEST(Texture2D, SizesBelowOneCountAsOne) {
    const Texture2D texture(0, -3, TextureFormat::RGBA32, true);
    EXPECT_EQ(texture.GetWidth(), 1);
    EXPECT_EQ(texture.GetHeight(), 1);
    EXPECT_TRUE(texture.HasMipChain());
}

}  // namespace
