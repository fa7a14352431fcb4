// The access objects' field rule: a service is stored only while its field
// is still empty (for a component: missing or destroyed), so an access object
// keeps the first services it was given.
#pragma once

#include <memory>
#include <utility>

#include "platform/objects/Ref.h"

namespace TBCore::FacadeDetail {

template <class T>
void AssignIfEmpty(std::shared_ptr<T>& field, std::shared_ptr<T> service) {
    if (field == nullptr) field = std::move(service);
}

template <class T>
void AssignIfEmpty(platform::Ref<T>& field, platform::Ref<T> service) {
    if (!field) field = std::move(service);
}

}  // namespace TBCore::FacadeDetail
