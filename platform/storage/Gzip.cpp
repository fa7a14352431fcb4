#include "platform/storage/Gzip.h"

#include <libdeflate.h>

#include <memory>
#include <new>
#include <stdexcept>

namespace platform {

namespace {

// Level 1: saves are written on every pause, so speed counts more than the
// last few per cent of size.
constexpr int COMPRESSION_LEVEL = 1;
// Ten header bytes and the eight-byte trailer (CRC-32, length).
constexpr size_t MEMBER_OVERHEAD = 18;
// Deflate codes at most 258 bytes in two bits, so no member inflates to more
// than this many times its own size: a larger stated length is a lie.
constexpr size_t MAX_INFLATE_RATIO = 1032;

struct CompressorFree {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};
struct DecompressorFree {
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

// Kept per thread: making one costs more than packing a small bucket.
libdeflate_compressor& ThreadCompressor() {
    thread_local const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
        libdeflate_alloc_compressor(COMPRESSION_LEVEL));
    if (!compressor) throw std::bad_alloc();
    return *compressor;
}

libdeflate_decompressor& ThreadDecompressor() {
    thread_local const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor) throw std::bad_alloc();
    return *decompressor;
}

// The length the trailer states: the content's size modulo 2^32.
size_t StatedLength(std::string_view member) {
    const auto byte = [&](size_t i) {
        return static_cast<size_t>(static_cast<unsigned char>(member[member.size() - 4 + i]));
    };
    return byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
}

}  // namespace

std::string Gzip::Compress(std::string_view bytes) {
    libdeflate_compressor& compressor = ThreadCompressor();
    // The bound is far above what is written: left uncleared, the room past
    // the output is never touched, so its pages are never faulted in.
    const size_t bound = libdeflate_gzip_compress_bound(&compressor, bytes.size());
    const auto room = std::make_unique_for_overwrite<char[]>(bound);
    const size_t written = libdeflate_gzip_compress(&compressor, bytes.data(), bytes.size(), room.get(), bound);
    if (written == 0) throw std::runtime_error("gzip compression failed");
    return std::string(room.get(), written);
}

std::optional<std::string> Gzip::Decompress(std::string_view data, size_t maxOutput) {
    if (data.size() < MEMBER_OVERHEAD) return std::nullopt;
    // The stated length sizes the output, so it is checked against the limit
    // before anything is allocated; a content of 4 GiB or more states a
    // smaller length than it has and fails for want of room.
    const size_t length = StatedLength(data);
    if (length > maxOutput || length > data.size() * MAX_INFLATE_RATIO) return std::nullopt;
    std::string out(length, '\0');
    size_t consumed = 0;
    size_t produced = 0;
    const libdeflate_result result = libdeflate_gzip_decompress_ex(&ThreadDecompressor(), data.data(), data.size(),
                                                                   out.data(), out.size(), &consumed, &produced);
    // Trailing bytes after the member are refused, not silently dropped.
    if (result != LIBDEFLATE_SUCCESS || consumed != data.size() || produced != length) return std::nullopt;
    return out;
}

}  // namespace platform
