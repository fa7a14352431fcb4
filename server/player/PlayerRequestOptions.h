// The options of the player's fetch and update requests.
#pragma once

#include <string>

#include "server/requests/BaseOptions.h"

namespace TBServer::Requests {

// Fetching the player: the base arguments only.
class UsersOptions : public BaseOptions {};

// Changing the player's record: each field that is not empty is sent.
class UpdateOptions : public BaseOptions {
public:
    // The base arguments, then the non-empty fields in the back end's order.
    void UpdateArgs(TBCore::Utils::JsonTable& args) const override;

    std::string country;
    std::string facebookAuthCode;
    std::string facebookID;
    std::string facebookBusinessToken;
    std::string name;
    std::string pushNotificationToken;
    std::string advertisingID;
    std::string vendorID;
    std::string adjustID;
};

}  // namespace TBServer::Requests
