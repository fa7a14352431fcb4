// The installation's vendor id, made once and kept in the device bucket.
#pragma once

#include <string>

namespace TBCore::Utils {

class VendorID {
public:
    static constexpr const char* VENDOR_ID_KEY = "vendor_id";
    static constexpr const char* GENERATED_PREFIX = "com.plomwick.velmora:";

    // The saved id when there is one (an empty one included). Otherwise a
    // new one, saved before it is returned: the upper-case MD5 of the
    // device identifier, or, on a device without one, GENERATED_PREFIX and
    // the MD5 of the epoch milliseconds followed by a random number in
    // [0, 1] (written in its shortest round-trip form, so the text does not
    // depend on the C locale). Main thread only. Without a save store every
    // call makes a new id.
    static std::string get();

private:
    static std::string MakeNewId();
};

}  // namespace TBCore::Utils
