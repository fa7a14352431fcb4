// Closes one accepted connection from inside its own request handler, before
// any byte of the answer went out, so the client sees the connection drop.
#pragma once

namespace backend {

// The connection is the TCP socket of this process between these two ports;
// false when no such socket was found.
bool DropConnection(int localPort, int remotePort);

}  // namespace backend
