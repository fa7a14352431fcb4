// The back-end client's static event hub. Used through its statics only.
#pragma once

#include "core/events/Event.h"
#include "core/utils/JsonValue.h"

namespace TBServer::Events {

class ServerEvents {
public:
    ServerEvents() = delete;

    // The "extra_data" table of an answer, raised while the answer is parsed,
    // before its callers hear of it.
    static TBCore::Events::Event<const TBCore::Utils::JsonTable&>& ExtraData;

    static void SendExtraDataEvent(const TBCore::Utils::JsonTable& dataToSend);
};

}  // namespace TBServer::Events
