/*
 * Sorts queue states: NEW_REQUEST, REPEAT and REFRESH wait for a send, while IN_PROGRESS is active
 * but not sendable.
 */
#include "server/server/QueueItem.h"

namespace TBServer::Server {

bool QueueItem::IsSendable(QueueStatus status) {
    return status == QueueStatus::NEW_REQUEST || status == QueueStatus::REPEAT || status == QueueStatus::REFRESH;
}

bool QueueItem::IsActive(QueueStatus status) { return IsSendable(status) || status == QueueStatus::IN_PROGRESS; }

}  // namespace TBServer::Server
