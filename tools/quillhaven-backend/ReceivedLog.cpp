/*
 * Keeps a bounded queue of JSON entries behind one mutex; a snapshot is a copy, so its reader
 * needs no lock while recording goes on.
 */
#include "tools/quillhaven-backend/ReceivedLog.h"

#include <utility>

namespace backend {

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;

void ReceivedLog::Record(JsonTable entry) {
    std::lock_guard lock(m_mutex);
    // Dropping the front before the push keeps the size within MAX_ENTRIES.
    if (m_entries.size() == MAX_ENTRIES) m_entries.pop_front();
    m_entries.push_back(std::move(entry));
}

JsonTable ReceivedLog::Snapshot() const {
    std::lock_guard lock(m_mutex);
    JsonList entries(m_entries.begin(), m_entries.end());
    return JsonTable{{"received", std::move(entries)}};
}

void ReceivedLog::Clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

}  // namespace backend
