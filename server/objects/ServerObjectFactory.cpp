/*
 * Keeps one registry of server-document classes and reads it in two directions: CreateInstance
 * goes from a name to a new object, GetObjectType from a class back to its name. The name map
 * holds indexes into the registration list, so the first direction is a map look-up and the second
 * a scan of the list.
 */
#include "server/objects/ServerObjectFactory.h"

#include <functional>
#include <map>
#include <typeindex>
#include <vector>

namespace TBServer::Server {

namespace {

struct Registration {
    std::string objectType;
    std::type_index type;
    ServerObjectFactory::Factory factory;
};

struct Registry {
    // In registration order, which decides GetObjectType for a class
    // registered under two names.
    std::vector<Registration> registrations;
    // Indexes stay valid when the vector grows and moves its entries, which pointers would not.
    // The transparent comparison allows look-up by string_view without building a string.
    std::map<std::string, size_t, std::less<>> byName;
};

Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

void ServerObjectFactory::RegisterType(std::string_view objectType, const std::type_info& type, Factory factory) {
    Registry& registry = GetRegistry();
    if (factory == nullptr || registry.byName.contains(objectType)) return;
    // The size before push_back is the index the new entry will get: with two stored, the third is
    // mapped to 2.
    registry.byName.emplace(std::string(objectType), registry.registrations.size());
    registry.registrations.push_back({std::string(objectType), std::type_index(type), factory});
    // One throw-away instance makes the class's key map now.
    if (const auto instance = CreateInstance(objectType)) instance->GetFields();
}

std::shared_ptr<Requests::ServerObjectDocument> ServerObjectFactory::CreateInstance(
    std::optional<std::string_view> objectType) {
    if (!objectType) return nullptr;
    const Registry& registry = GetRegistry();
    const auto found = registry.byName.find(*objectType);
    if (found == registry.byName.end()) return nullptr;
    return registry.registrations[found->second].factory();
}

std::optional<std::string> ServerObjectFactory::GetObjectType(const std::type_info& type) {
    const std::type_index wanted(type);
    for (const Registration& registration : GetRegistry().registrations) {
        if (registration.type == wanted) return registration.objectType;
    }
    return std::nullopt;
}

}  // namespace TBServer::Server
