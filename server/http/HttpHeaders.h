// Header lists of the back-end client's HTTP adapter: each name, stored
// lower-cased and trimmed, keeps an ordered list of trimmed values. Names
// enumerate in the order they were first added.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace HTTP {

class HttpHeaders {
public:
    void Add(std::string_view name, std::string_view value);
    // The name's list becomes exactly this value.
    void Set(std::string_view name, std::string_view value);
    // Empty when the name is absent.
    std::string GetFirst(std::string_view name) const;
    std::string GetLast(std::string_view name) const;
    // Every value of every header as "name: value".
    std::vector<std::string> GetAll() const;
    // The values of one name; empty when absent.
    std::vector<std::string> Get(std::string_view name) const;
    // Each value on its own, names in order, values in list order.
    std::vector<std::pair<std::string, std::string>> GetPairs() const;

    static std::string NormaliseName(std::string_view name);
    static std::string Trim(std::string_view text);

private:
    using Entry = std::pair<std::string, std::vector<std::string>>;
    const Entry* Find(const std::string& name) const;
    Entry& FindOrAdd(const std::string& name);

    std::vector<Entry> m_entries;
};

}  // namespace HTTP
