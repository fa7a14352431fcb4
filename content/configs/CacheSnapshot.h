// The back-end cache a fresh installation starts from, shipped as the
// resource "Configs/drelk_cache" in the cache's JSON form:
//     {"cached_objects": {"<object id>": {"object_type": "...", ...}, ...}}
// Each entry is an object's table exactly as the back end sends it. The
// start-up read builds every entry whose "object_type" is registered, so
// adding an object to the shipped cache is adding its table to kText; no
// binary file has to be generated. "cached_requests" (answers by request
// key) may be added the same way.
#pragma once

namespace Content {

class CacheSnapshot {
public:
    static constexpr const char* RESOURCE = "Configs/drelk_cache";

    static void Register();
};

}  // namespace Content
