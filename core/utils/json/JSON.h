// The codec under the name the back-end client uses; the same operations and
// constants as TBCore::Utils::JsonSerializer, which does the work.
#pragma once

#include "core/utils/json/JsonSerializer.h"

class JSON final : public TBCore::Utils::JsonSerializer {};
