#include "content/configs/CacheSnapshot.h"

#include "platform/Resources.h"

namespace Content {

namespace {

constexpr const char* kText = R"({
    "cached_objects": {}
})";

}  // namespace

void CacheSnapshot::Register() { platform::Resources::RegisterText(RESOURCE, kText); }

}  // namespace Content
