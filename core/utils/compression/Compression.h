// Packing of texts for the save buckets: gzip, then standard Base64.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace TBCore::Utils {

// Raised by DecompressStringGZip for input it cannot unpack.
class CompressionException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Compression {
public:
    // Base64 of a gzip stream of the text's UTF-8 bytes, no byte-order mark.
    static std::string CompressStringGZip(std::string_view inputString);

    // The inverse. The unpacked bytes are UTF-8 unless a byte-order mark
    // names UTF-16 or UTF-32 (either byte order); the mark is dropped and
    // bytes that form no character become U+FFFD. Throws
    // CompressionException when the text is not strict Base64, the bytes
    // are not one sound gzip stream, or they unpack to more than
    // platform::Gzip::DEFAULT_MAX_OUTPUT bytes.
    static std::string DecompressStringGZip(std::string_view compressedString);
};

}  // namespace TBCore::Utils
