#include "tools/quillhaven-backend/ConnectionDrop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace backend {

namespace {

std::optional<int> PortOf(int fd, bool peer) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    if ((peer ? getpeername(fd, raw, &length) : getsockname(fd, raw, &length)) != 0) return std::nullopt;
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    return std::nullopt;
}

}  // namespace

// The HTTP library hands handlers no socket, so the connection is found among
// the process's open descriptors by its two ports. Shutting it down (rather
// than closing it) leaves the descriptor to the library, which closes it.
bool DropConnection(int localPort, int remotePort) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string name = entry.path().filename().string();
        int fd = -1;
        if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc()) continue;
        if (PortOf(fd, false) != localPort || PortOf(fd, true) != remotePort) continue;
        return shutdown(fd, SHUT_RDWR) == 0;
    }
    return false;
}

}  // namespace backend
