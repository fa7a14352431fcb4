/*
 * Copies the filled-in fields of a player update into the request's arguments and leaves out the
 * empty ones.
 */
#include "server/player/PlayerRequestOptions.h"

namespace TBServer::Requests {

namespace {

// Empty stands for "not part of this update", so a field cannot be blanked this way. With only
// advertisingID set, "advertising_id" is the one key added after the base arguments.
void AddIfNotEmpty(TBCore::Utils::JsonTable& args, const char* key, const std::string& value) {
    if (!value.empty()) args.Set(key, value);
}

}  // namespace

void UpdateOptions::UpdateArgs(TBCore::Utils::JsonTable& args) const {
    BaseOptions::UpdateArgs(args);
    AddIfNotEmpty(args, "country", country);
    AddIfNotEmpty(args, "facebook_auth_code", facebookAuthCode);
    AddIfNotEmpty(args, "facebook_id", facebookID);
    AddIfNotEmpty(args, "facebook_business_token", facebookBusinessToken);
    AddIfNotEmpty(args, "name", name);
    AddIfNotEmpty(args, "push_notification_token", pushNotificationToken);
    AddIfNotEmpty(args, "advertising_id", advertisingID);
    AddIfNotEmpty(args, "vendor_id", vendorID);
    AddIfNotEmpty(args, "adjust_id", adjustID);
}

}  // namespace TBServer::Requests
