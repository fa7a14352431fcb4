// The services the start-up makes, one row each (ServiceRow.h), in the order
// it makes them. A new service is a new row here and the field of the
// start-up component that holds it.
#pragma once

#include <span>

#include "core/startup/ServiceRow.h"

namespace TBCore::StartUp {

struct ServiceTable {
    static std::span<const ServiceRow> Rows();
};

}  // namespace TBCore::StartUp
