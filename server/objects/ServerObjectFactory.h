// The process-wide registry from the back end's "object_type" names to
// server-document classes. Filled once at start-up, the game's types first,
// and never cleared; the first registration of a name wins.
//
// Registration and look-ups run on the main thread and take no lock; once
// start-up has registered everything, the registry is only read.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "server/objects/ServerObjectDocument.h"

namespace TBServer::Server {

class ServerObjectFactory {
public:
    using Factory = std::shared_ptr<Requests::ServerObjectDocument> (*)();

    ServerObjectFactory() = delete;

    // Does nothing when the name is taken. Otherwise records the class and
    // builds its key map before any answer needs it.
    template <typename T>
    static void RegisterType(std::string_view objectType) {
        static_assert(std::is_base_of_v<Requests::ServerObjectDocument, T>,
                      "registered types are server documents");
        RegisterType(objectType, typeid(T),
                     []() -> std::shared_ptr<Requests::ServerObjectDocument> { return std::make_shared<T>(); });
    }
    static void RegisterType(std::string_view objectType, const std::type_info& type, Factory factory);

    // A new, empty instance of the class registered under the name; null
    // for no name or an unknown one.
    static std::shared_ptr<Requests::ServerObjectDocument> CreateInstance(
        std::optional<std::string_view> objectType);

    // The first name registered for exactly this class (a derived class does
    // not match); none when the class is not registered.
    static std::optional<std::string> GetObjectType(const std::type_info& type);
    template <typename T>
    static std::optional<std::string> GetObjectType() {
        return GetObjectType(typeid(T));
    }
};

}  // namespace TBServer::Server
