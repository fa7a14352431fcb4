/*
 * Keeps two independent lists under one mutex: the permissions granted and the requests made.
 * Checks read the first, which only SetGranted changes, while a request only adds to the second.
 */
#include "platform/device/Permissions.h"

#include <algorithm>
#include <mutex>

namespace platform {

namespace {

std::mutex s_mutex;
std::vector<std::string> s_granted;
std::vector<std::string> s_requests;

}  // namespace

bool Permissions::HasUserAuthorizedPermission(std::string_view permission) {
    std::lock_guard lock(s_mutex);
    return std::find(s_granted.begin(), s_granted.end(), permission) != s_granted.end();
}

void Permissions::RequestUserPermission(std::string_view permission) {
    std::lock_guard lock(s_mutex);
    s_requests.emplace_back(permission);
}

void Permissions::SetGranted(std::string_view permission, bool granted) {
    std::lock_guard lock(s_mutex);
    // Removing first keeps at most one entry per permission, so granting twice and revoking once
    // leaves it revoked.
    std::erase(s_granted, permission);
    if (granted) s_granted.emplace_back(permission);
}

std::vector<std::string> Permissions::GetRequests() {
    std::lock_guard lock(s_mutex);
    return s_requests;
}

}  // namespace platform
