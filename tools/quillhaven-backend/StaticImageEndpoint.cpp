/*
 * Builds PNG files in memory and picks a reply by the shape of the path. A plain or slow request
 * parses the size from the file name, then renders rows of one colour, compresses them and wraps
 * them in chunks. Nothing is stored between requests, so the same size gives the same picture
 * again.
 */
#include "tools/quillhaven-backend/StaticImageEndpoint.h"

#include <zlib.h>

#include <cstdint>
#include <string_view>
#include <utility>

namespace backend {

namespace {

constexpr const char* PNG_TYPE = "image/png";
constexpr const char* GARBAGE = "this is not a picture\n";
constexpr std::string_view PNG_SIGNATURE("\x89PNG\r\n\x1A\n", 8);

// "WxH.png"
std::optional<std::pair<int, int>> ParseSize(std::string_view name) {
    constexpr std::string_view extension = ".png";
    if (!name.ends_with(extension)) return std::nullopt;
    // For "640x480.png" this leaves "640x480"; the first 'x' then splits it into width 640 and
    // height 480.
    name.remove_suffix(extension.size());
    const size_t cross = name.find('x');
    if (cross == std::string_view::npos) return std::nullopt;
    const auto width = ParseBoundedNumber(name.substr(0, cross), 1, StaticImageEndpoint::MAX_SIDE);
    const auto height = ParseBoundedNumber(name.substr(cross + 1), 1, StaticImageEndpoint::MAX_SIDE);
    if (!width || !height) return std::nullopt;
    return std::pair{*width, *height};
}

// The length field counts the data alone, while the CRC covers the type and the data. That is why
// the two are joined before the checksum is taken.
void AppendChunk(std::string& out, std::string_view type, std::string_view data) {
    AppendBigEndian32(out, static_cast<uint32_t>(data.size()));
    std::string typed(type);
    typed.append(data);
    out.append(typed);
    const auto* bytes = reinterpret_cast<const Bytef*>(typed.data());
    AppendBigEndian32(out, static_cast<uint32_t>(crc32(0L, bytes, static_cast<uInt>(typed.size()))));
}

std::string Compressed(const std::string& raw) {
    // compressBound gives the worst-case size, so the buffer is large enough. compress2 then
    // overwrites size with the length really used, and the resize cuts off the unused tail.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), Z_BEST_SPEED);
    out.resize(size);
    return out;
}

RawReply Text(int status, std::string text) { return TextReply(StaticImageEndpoint::NAME, status, std::move(text)); }

RawReply Picture(const std::string& name) {
    const auto size = ParseSize(name);
    if (!size) return Text(404, "no such picture: " + name);
    return RawReply{StaticImageEndpoint::NAME, 200, PNG_TYPE, StaticImageEndpoint::PngBytes(size->first, size->second)};
}

}  // namespace

std::optional<RawReply> StaticImageEndpoint::Answer(const std::string& method,
                                                    const std::vector<std::string>& segments) {
    // An empty result means the path belongs to another endpoint; under "images" a bad path gets a
    // 404 reply instead.
    if (segments.empty() || segments[0] != NAME) return std::nullopt;
    if (method != "GET") return Text(405, "pictures are only read");
    if (segments.size() == 2) return Picture(segments[1]);
    if (segments.size() == 4 && segments[1] == "slow") {
        return SlowReply(NAME, segments[2], MAX_SLOW_MS, SLOW_PARTS, [&] { return Picture(segments[3]); });
    }
    if (segments.size() == 4 && segments[1] == "fail") return FailingReply(NAME, segments[2], segments[3]);
    // The reply still claims to be a PNG with status 200, so a client can notice the problem only
    // by looking at the bytes.
    if (segments.size() == 3 && segments[1] == "garbage") return RawReply{NAME, 200, PNG_TYPE, GARBAGE};
    return Text(404, "no such picture");
}

std::string StaticImageEndpoint::PngBytes(int width, int height) {
    constexpr uint8_t bitDepth = 8;
    constexpr uint8_t rgb = 2;
    std::string header;
    AppendBigEndian32(header, static_cast<uint32_t>(width));
    AppendBigEndian32(header, static_cast<uint32_t>(height));
    // These five bytes complete the 13 that IHDR must have: bit depth, colour type, then zero for
    // the compression, filter and interlace methods.
    header += {static_cast<char>(bitDepth), static_cast<char>(rgb), 0, 0, 0};

    // Each row: filter type 0, then its pixels.
    std::string row(1, '\0');
    // A row takes 1 + 3 * width bytes, so a width of 2 gives 7. The pixel bytes contain no zero,
    // which would end the appended literal early.
    for (int x = 0; x < width; ++x) row += "\x30\x90\xD0";
    std::string rows;
    rows.reserve(row.size() * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows += row;

    std::string png(PNG_SIGNATURE);
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", Compressed(rows));
    AppendChunk(png, "IEND", {});
    return png;
}

}  // namespace backend
