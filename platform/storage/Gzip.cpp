#include "platform/storage/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace platform {

namespace {

// zlib takes 32-bit lengths; larger inputs go in slices of this size.
constexpr size_t SLICE = 1u << 30;
constexpr int GZIP_WINDOW_BITS = 15 + 16;  // 16 asks zlib for the gzip wrapper
constexpr size_t OUTPUT_CHUNK = 64 * 1024;

class Deflater {
public:
    Deflater() {
        if (deflateInit2(&m_stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GZIP_WINDOW_BITS, 8, Z_DEFAULT_STRATEGY) !=
            Z_OK) {
            throw std::bad_alloc();
        }
    }
    ~Deflater() { deflateEnd(&m_stream); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    z_stream* operator->() { return &m_stream; }
    z_stream* get() { return &m_stream; }

private:
    z_stream m_stream{};
};

class Inflater {
public:
    Inflater() {
        if (inflateInit2(&m_stream, GZIP_WINDOW_BITS) != Z_OK) throw std::bad_alloc();
    }
    ~Inflater() { inflateEnd(&m_stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    z_stream* operator->() { return &m_stream; }
    z_stream* get() { return &m_stream; }

private:
    z_stream m_stream{};
};

Bytef* InputPointer(std::string_view data, size_t offset) {
    return reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + offset));
}

}  // namespace

std::string Gzip::Compress(std::string_view bytes) {
    Deflater deflater;
    std::string out;
    out.reserve(bytes.size() / 2 + 64);
    size_t consumed = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        if (deflater->avail_in == 0 && consumed < bytes.size()) {
            const size_t slice = std::min(SLICE, bytes.size() - consumed);
            deflater->next_in = InputPointer(bytes, consumed);
            deflater->avail_in = static_cast<uInt>(slice);
            consumed += slice;
        }
        const int flush = consumed == bytes.size() ? Z_FINISH : Z_NO_FLUSH;
        const size_t start = out.size();
        out.resize(start + OUTPUT_CHUNK);
        deflater->next_out = reinterpret_cast<Bytef*>(out.data() + start);
        deflater->avail_out = static_cast<uInt>(OUTPUT_CHUNK);
        status = deflate(deflater.get(), flush);
        out.resize(out.size() - deflater->avail_out);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            throw std::runtime_error("gzip compression failed");
        }
    }
    return out;
}

std::optional<std::string> Gzip::Decompress(std::string_view data, size_t maxOutput) {
    Inflater inflater;
    std::string out;
    size_t consumed = 0;
    while (true) {
        if (inflater->avail_in == 0 && consumed < data.size()) {
            const size_t slice = std::min(SLICE, data.size() - consumed);
            inflater->next_in = InputPointer(data, consumed);
            inflater->avail_in = static_cast<uInt>(slice);
            consumed += slice;
        }
        // One byte of room beyond the limit tells "exactly at the limit"
        // from "over it".
        const size_t left = maxOutput - out.size();
        const size_t room = left >= OUTPUT_CHUNK ? OUTPUT_CHUNK : left + 1;
        const size_t start = out.size();
        out.resize(start + room);
        inflater->next_out = reinterpret_cast<Bytef*>(out.data() + start);
        inflater->avail_out = static_cast<uInt>(room);
        const int status = inflate(inflater.get(), Z_NO_FLUSH);
        out.resize(out.size() - inflater->avail_out);
        if (out.size() > maxOutput) return std::nullopt;
        if (status == Z_STREAM_END) break;
        if (status == Z_BUF_ERROR && inflater->avail_in == 0 && consumed == data.size()) return std::nullopt;
        if (status != Z_OK && status != Z_BUF_ERROR) return std::nullopt;
    }
    // Trailing bytes after the member are refused, not silently dropped.
    if (inflater->avail_in != 0 || consumed != data.size()) return std::nullopt;
    return out;
}

}  // namespace platform
