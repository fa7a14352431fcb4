#include "tools/quillhaven-backend/StaticImageEndpoint.h"

#include <zlib.h>

#include <charconv>
#include <cstdint>
#include <string_view>
#include <utility>

namespace backend {

namespace {

constexpr const char* PNG_TYPE = "image/png";
constexpr const char* TEXT_TYPE = "text/plain";
constexpr const char* GARBAGE = "this is not a picture\n";
constexpr std::string_view PNG_SIGNATURE("\x89PNG\r\n\x1A\n", 8);

std::optional<int> ParseNumber(std::string_view text, int lowest, int highest) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

// "WxH.png"
std::optional<std::pair<int, int>> ParseSize(std::string_view name) {
    constexpr std::string_view extension = ".png";
    if (!name.ends_with(extension)) return std::nullopt;
    name.remove_suffix(extension.size());
    const size_t cross = name.find('x');
    if (cross == std::string_view::npos) return std::nullopt;
    const auto width = ParseNumber(name.substr(0, cross), 1, StaticImageEndpoint::MAX_SIDE);
    const auto height = ParseNumber(name.substr(cross + 1), 1, StaticImageEndpoint::MAX_SIDE);
    if (!width || !height) return std::nullopt;
    return std::pair{*width, *height};
}

void AppendBigEndian32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void AppendChunk(std::string& out, std::string_view type, std::string_view data) {
    AppendBigEndian32(out, static_cast<uint32_t>(data.size()));
    std::string typed(type);
    typed.append(data);
    out.append(typed);
    const auto* bytes = reinterpret_cast<const Bytef*>(typed.data());
    AppendBigEndian32(out, static_cast<uint32_t>(crc32(0L, bytes, static_cast<uInt>(typed.size()))));
}

std::string Compressed(const std::string& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), Z_BEST_SPEED);
    out.resize(size);
    return out;
}

RawReply Text(int status, std::string text) { return RawReply{StaticImageEndpoint::NAME, status, TEXT_TYPE, std::move(text)}; }

RawReply Picture(const std::string& name) {
    const auto size = ParseSize(name);
    if (!size) return Text(404, "no such picture: " + name);
    return RawReply{StaticImageEndpoint::NAME, 200, PNG_TYPE, StaticImageEndpoint::PngBytes(size->first, size->second)};
}

RawReply Slow(const std::string& milliseconds, const std::string& name) {
    const auto spread = ParseNumber(milliseconds, 0, StaticImageEndpoint::MAX_SLOW_MS);
    if (!spread) return Text(404, "bad duration: " + milliseconds);
    RawReply reply = Picture(name);
    if (reply.status != 200) return reply;
    reply.parts = StaticImageEndpoint::SLOW_PARTS;
    reply.pauseMs = *spread / (StaticImageEndpoint::SLOW_PARTS - 1);
    return reply;
}

RawReply Fail(const std::string& status, const std::string& name) {
    const auto code = ParseNumber(status, 400, 599);
    if (!code) return Text(404, "bad status: " + status);
    return Text(*code, "failing on purpose: " + name);
}

}  // namespace

std::optional<RawReply> StaticImageEndpoint::Answer(const std::string& method,
                                                    const std::vector<std::string>& segments) {
    if (segments.empty() || segments[0] != NAME) return std::nullopt;
    if (method != "GET") return Text(405, "pictures are only read");
    if (segments.size() == 2) return Picture(segments[1]);
    if (segments.size() == 4 && segments[1] == "slow") return Slow(segments[2], segments[3]);
    if (segments.size() == 4 && segments[1] == "fail") return Fail(segments[2], segments[3]);
    if (segments.size() == 3 && segments[1] == "garbage") return RawReply{NAME, 200, PNG_TYPE, GARBAGE};
    return Text(404, "no such picture");
}

std::string StaticImageEndpoint::PngBytes(int width, int height) {
    constexpr uint8_t bitDepth = 8;
    constexpr uint8_t rgb = 2;
    std::string header;
    AppendBigEndian32(header, static_cast<uint32_t>(width));
    AppendBigEndian32(header, static_cast<uint32_t>(height));
    header += {static_cast<char>(bitDepth), static_cast<char>(rgb), 0, 0, 0};

    // Each row: filter type 0, then its pixels.
    std::string row(1, '\0');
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
