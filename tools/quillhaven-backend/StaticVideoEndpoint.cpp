/*
 * Makes small video files in memory: a container header followed by filler computed from the name.
 * The path decides whether the reply is plain, sized, slow, failing or garbage, and the first
 * three go through Video, which chooses the container by extension. Nothing is kept between calls,
 * so one name and size give the same bytes each time.
 */
#include "tools/quillhaven-backend/StaticVideoEndpoint.h"

#include <cstdint>
#include <string_view>
#include <utility>

namespace backend {

namespace {

constexpr const char* MP4_TYPE = "video/mp4";
constexpr const char* WEBM_TYPE = "video/webm";
constexpr const char* GARBAGE = "this is not a video\n";

void AppendBox(std::string& out, std::string_view type, std::string_view data) {
    // The size field of an MP4 box counts its own 8 header bytes too, so 20 bytes of data are
    // written as 28.
    AppendBigEndian32(out, static_cast<uint32_t>(8 + data.size()));
    out.append(type);
    out.append(data);
}

// Filler that differs from one name to the next, so two videos never share
// their bytes.
std::string Filler(const std::string& name, size_t size) {
    std::string out;
    out.reserve(size);
    uint32_t state = 2166136261u;
    // The name is hashed into a starting state, which the loop below steps once per output byte.
    // Unsigned arithmetic wraps by definition, so the sequence is the same on every platform.
    for (char c : name) state = (state ^ static_cast<unsigned char>(c)) * 16777619u;
    while (out.size() < size) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        out.push_back(static_cast<char>(state >> 24));
    }
    return out;
}

std::string Mp4(const std::string& name, size_t bytes) {
    std::string out;
    // The explicit length is needed because the literal contains zero bytes, which would otherwise
    // cut it short.
    AppendBox(out, "ftyp", std::string_view("isom\0\0\x02\0isomiso2mp41", 20));
    constexpr size_t header = 8;
    // The first box takes 28 bytes, so the least total is 28 + 8 + 64 = 100. A request for 0 or 50
    // bytes gives 100; one for 1000 gives 964 bytes of filler and 1000 in all.
    const size_t least = out.size() + header + 64;
    AppendBox(out, "mdat", Filler(name, (bytes > least ? bytes : least) - out.size() - header));
    return out;
}

std::string Webm(const std::string& name, size_t bytes) {
    // The EBML header's magic and a document type of "webm".
    std::string out("\x1A\x45\xDF\xA3\x9F\x42\x82\x84webm", 12);
    // The header is 12 bytes long, so a WebM file has at least 76.
    const size_t least = out.size() + 64;
    out += Filler(name, (bytes > least ? bytes : least) - out.size());
    return out;
}

RawReply Text(int status, std::string text) { return TextReply(StaticVideoEndpoint::NAME, status, std::move(text)); }

RawReply Video(const std::string& name, int bytes = 0) {
    std::optional<std::string> body = StaticVideoEndpoint::VideoBytes(name, bytes);
    if (!body) return Text(404, "no such video: " + name);
    const char* type = name.ends_with(".webm") ? WEBM_TYPE : MP4_TYPE;
    return RawReply{StaticVideoEndpoint::NAME, 200, type, std::move(*body)};
}

RawReply Sized(const std::string& bytes, const std::string& name) {
    const auto size = ParseBoundedNumber(bytes, 1, StaticVideoEndpoint::MAX_BYTES);
    if (!size) return Text(404, "bad size: " + bytes);
    return Video(name, *size);
}

}  // namespace

std::optional<RawReply> StaticVideoEndpoint::Answer(const std::string& method,
                                                    const std::vector<std::string>& segments) {
    if (segments.empty() || segments[0] != NAME) return std::nullopt;
    if (method != "GET") return Text(405, "videos are only read");
    if (segments.size() == 2) return Video(segments[1]);
    if (segments.size() == 4 && segments[1] == "sized") return Sized(segments[2], segments[3]);
    if (segments.size() == 4 && segments[1] == "slow") {
        return SlowReply(NAME, segments[2], MAX_SLOW_MS, SLOW_PARTS, [&] { return Video(segments[3]); });
    }
    if (segments.size() == 4 && segments[1] == "fail") return FailingReply(NAME, segments[2], segments[3]);
    if (segments.size() == 3 && segments[1] == "garbage") return RawReply{NAME, 200, MP4_TYPE, GARBAGE};
    return Text(404, "no such video");
}

std::optional<std::string> StaticVideoEndpoint::VideoBytes(const std::string& name, int bytes) {
    const size_t size = bytes > 0 ? static_cast<size_t>(bytes) : 0;
    // The length test refuses a name that is only the extension, such as ".mp4".
    if (name.size() > 4 && name.ends_with(".mp4")) return Mp4(name, size);
    if (name.size() > 5 && name.ends_with(".webm")) return Webm(name, size);
    return std::nullopt;
}

}  // namespace backend
