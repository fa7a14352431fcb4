/*
 * Maps request keys to shared answer handlers and thins the map on demand. A handler dropped here
 * lives on while another owner holds it.
 */
#include "server/cache/AnswerTable.h"

#include <utility>

#include "server/cache/ResponseObjectHandler.h"

namespace TBServer::Server {

void AnswerTable::AddRequest(const std::string& key, std::shared_ptr<ResponseObjectHandler> handler) {
    // The handler must not be null, since lookups and KeepImportant call through it unchecked.
    m_requestCache[key] = std::move(handler);
}

std::shared_ptr<ResponseObjectHandler> AnswerTable::CheckForCachedRequest(const std::string& key) const {
    const auto found = m_requestCache.find(key);
    if (found == m_requestCache.end()) return nullptr;
    // Runs on every hit, before the handler is returned; the method's const covers only the map.
    found->second->UpdateFromCacheFallback();
    return found->second;
}

void AnswerTable::KeepImportant(const std::set<std::string, std::less<>>& dependantKeys) {
    Answers keptAnswers;
    for (const auto& [key, handler] : m_requestCache) {
        if (handler->IsImportant() || handler->ShouldWriteToDisk() || dependantKeys.contains(key)) {
            keptAnswers.emplace(key, handler);
        }
    }
    m_requestCache = std::move(keptAnswers);
}

}  // namespace TBServer::Server
