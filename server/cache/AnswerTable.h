// The cache's answer table: the answer handlers of requests by request key.
//
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace TBServer::Server {

class ResponseObjectHandler;

class AnswerTable {
public:
    using Answers = std::map<std::string, std::shared_ptr<ResponseObjectHandler>, std::less<>>;

    // Stores the answer under the key, replacing a previous one.
    void AddRequest(const std::string& key, std::shared_ptr<ResponseObjectHandler> handler);
    // The answer stored under the key with its fallbacks refreshed; none
    // when there is none.
    std::shared_ptr<ResponseObjectHandler> CheckForCachedRequest(const std::string& key) const;
    // In key order.
    const Answers& GetAnswers() const { return m_requestCache; }

    // Keeps only answers that are important, marked for disk, or stored under
    // one of the given keys.
    void KeepImportant(const std::set<std::string, std::less<>>& dependantKeys);
    void Clear() { m_requestCache.clear(); }

private:
    Answers m_requestCache;
};

}  // namespace TBServer::Server
