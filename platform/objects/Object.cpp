#include "platform/objects/Object.h"

#include <utility>

#include "platform/detail/World.h"

namespace platform {

Object::Object(std::string name)
    : m_name(std::move(name)),
      m_instanceId(detail::World::Get().NextInstanceId()),
      m_liveness(std::make_shared<detail::Liveness>()),
      m_livenessView(m_liveness) {}

Object::Object(const Object& other) : Object(other.m_name) {}

Object::~Object() {
    // Whatever way an object goes, handles to it must read null afterwards.
    m_liveness->alive = false;
}

const std::string& Object::GetName() const { return m_name; }

void Object::SetName(std::string name) { m_name = std::move(name); }

}  // namespace platform
