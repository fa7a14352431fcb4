/*
 * Describes each request on "users" as a RequestShape and puts it on the queue. The creation and
 * the fetch build the request themselves, adjust it and queue it on the server they are given,
 * while the update leaves both steps to RequestBuilder::Add. All three return the key that the
 * queueing call hands back.
 */
#include "server/player/PlayersRequest.h"

#include <utility>

#include "core/utils/device/VendorID.h"
#include "server/requests/RequestBuilder.h"
#include "server/server/Server.h"

namespace TBServer::Requests {

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

// The id becomes the part of the address after the endpoint: "42" leads to "users/42". The
// creation passes an empty one, as there is no id yet.
RequestShape UsersShape(const char* method, const std::string& playerID) {
    RequestShape shape;
    shape.method = method;
    shape.endpoint = PlayersRequest::USERS_ENDPOINT;
    shape.uriObject = playerID;
    return shape;
}

}  // namespace

std::string PlayersRequest::CreateUser(Server::Server& server, const std::optional<std::string>& locale,
                                       ErrorCallback errorCallback, ResponseCallback successCallback,
                                       ResponseCallback cacheCallback,
                                       const std::optional<JsonTable>& abGroupHashTable) {
    RequestShape shape = UsersShape("POST", "");
    shape.forceDoRequest = true;
    std::shared_ptr<Server::Request> request = RequestBuilder::Make(shape);
    JsonTable payload;
    // The "locale" key is set in either case, with an empty value when the locale is unknown,
    // whereas the groups' key appears only when groups were drawn.
    payload.Set("locale", locale ? JsonValue(*locale) : JsonValue());
    if (abGroupHashTable) payload.Set("client_ab_groups", *abGroupHashTable);
    payload.Set("vendor_id", TBCore::Utils::VendorID::get());
    request->unAuthPayload = std::move(payload);
    // The identity is saved before the caller learns of the new player.
    ResponseCallback created = [successCallback =
                                    std::move(successCallback)](std::shared_ptr<Server::ResponseObjectHandler> answer) {
        // The static callback is looked up when the answer arrives, not when the request is
        // queued, so it has to be set by then. It gets a copy of the pointer because the next line
        // moves the answer away.
        if (s_newUserCreatedServerCallback) s_newUserCreatedServerCallback(answer);
        if (successCallback) successCallback(std::move(answer));
    };
    return server.QueueRequest(std::move(request), "", std::move(errorCallback), std::move(created),
                               std::move(cacheCallback), 0, RequestBuilder::NO_RESPONSE_TIMEOUT);
}

std::string PlayersRequest::GetUsers(Server::Server& server, const std::string& authPlayerID,
                                     const UsersOptions& requestOptions, ErrorCallback errorCallback,
                                     ResponseCallback successCallback, ResponseCallback cacheCallback) {
    RequestShape shape = UsersShape("GET", authPlayerID);
    shape.ignoreFrozenRequestsFlag = true;
    std::shared_ptr<Server::Request> request = RequestBuilder::Make(shape);
    RequestBuilder::FillArgs(*request, requestOptions);
    // The id travels twice, in the address and as a list of one: "42" gives ["42"]. It is added
    // after the shared arguments have been filled in.
    request->requestData.args->Set("player_ids", JsonList{JsonValue(authPlayerID)});
    // Group and cache time-out come from the caller's options here, while the creation fixes both.
    return server.QueueRequest(std::move(request), requestOptions.requestGroupId, std::move(errorCallback),
                               std::move(successCallback), std::move(cacheCallback), requestOptions.cacheTimeOut,
                               RequestBuilder::NO_RESPONSE_TIMEOUT);
}

std::string PlayersRequest::UpdateUser(const std::string& authPlayerID, const UpdateOptions& requestOptions,
                                       ErrorCallback errorCallback, ResponseCallback successCallback,
                                       ResponseCallback cacheCallback) {
    // Needs no changes to the built request, so the shape and the options are enough for the
    // shared helper.
    return RequestBuilder::Add(UsersShape("PUT", authPlayerID), requestOptions, std::move(errorCallback),
                               std::move(successCallback), std::move(cacheCallback));
}

}  // namespace TBServer::Requests
