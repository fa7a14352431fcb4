/*
 * Holds the one service in a function-local static and makes the HTTP one when the slot is empty.
 */
#include "platform/cloud/DataStream.h"

#include <utility>

#include "platform/cloud/HttpDataStream.h"

namespace platform::cloud {

namespace {

std::shared_ptr<DataStreamService>& Slot() {
    static std::shared_ptr<DataStreamService> service;
    return service;
}

}  // namespace

DataStreamService& DataStream::Service() {
    std::shared_ptr<DataStreamService>& service = Slot();
    if (!service) service = std::make_shared<HttpDataStreamService>();
    return *service;
}

// Drops the old service, so a reference kept from Service may no longer be valid.
void DataStream::SetService(std::shared_ptr<DataStreamService> service) { Slot() = std::move(service); }

}  // namespace platform::cloud
