#include "server/events/ServerEvents.h"

namespace TBServer::Events {

namespace {
constinit TBCore::Events::NeverDestroyed<TBCore::Events::Event<const TBCore::Utils::JsonTable&>> s_extraData;
}  // namespace

TBCore::Events::Event<const TBCore::Utils::JsonTable&>& ServerEvents::ExtraData = s_extraData.Get();

void ServerEvents::SendExtraDataEvent(const TBCore::Utils::JsonTable& dataToSend) { ExtraData.Raise(dataToSend); }

}  // namespace TBServer::Events
