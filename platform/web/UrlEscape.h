// The byte-level pieces of percent-encoding that every encoder of addresses,
// queries and form bodies shares.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::web {

enum class HexCase { Upper, Lower };

// Letters, digits and -._~: the bytes no percent-encoding escapes.
bool IsUrlUnreserved(unsigned char byte);

// Appends "%" and the byte's two hexadecimal digits.
void AppendPercentEscape(std::string& out, unsigned char byte, HexCase hexCase);

// Every byte but the unreserved ones escaped.
std::string PercentEscape(std::string_view text, HexCase hexCase);

// Undoes percent-encoding, reading "+" as a space. None when an escape is cut
// short or not hexadecimal.
std::optional<std::string> PercentUnescape(std::string_view text);

}  // namespace platform::web
