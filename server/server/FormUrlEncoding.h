// Escaping of texts that become part of a back-end address.
#pragma once

#include <string>
#include <string_view>

namespace TBServer::Server {

class FormUrlEncoding {
public:
    // Form-URL encoding of the UTF-8 bytes, as query strings are written: a
    // space becomes "+"; control bytes, bytes above 126 and the reserved
    // punctuation !"#$%&'+,/:;<=>?@[\]^`{|} become "%" and two lower-case
    // hexadecimal digits; every other byte stays.
    static std::string Escape(std::string_view text);
    // For one path segment: every byte but letters, digits and -._~ becomes
    // "%" and two hexadecimal digits, so an id can never add a segment,
    // a query or a fragment to the address.
    static std::string EscapePathSegment(std::string_view text);
};

}  // namespace TBServer::Server
