/*
 * Keeps headers as a list of names, each with its own list of values, and runs names through
 * NormaliseName on the way in and on look-up, so that case and outer spaces do not matter. Writers
 * go through FindOrAdd, which creates a missing entry; readers by name go through Find, which does
 * not. The enumerating methods flatten the lists in stored order.
 */
#include "server/http/HttpHeaders.h"

#include <algorithm>
#include <cctype>

namespace HTTP {

// Repeated values are kept: adding "a" twice to one name leaves two values.
void HttpHeaders::Add(std::string_view name, std::string_view value) {
    FindOrAdd(NormaliseName(name)).second.push_back(Trim(value));
}

void HttpHeaders::Set(std::string_view name, std::string_view value) {
    // Only the values are replaced; a name already present keeps its place in the order.
    FindOrAdd(NormaliseName(name)).second = {Trim(value)};
}

std::string HttpHeaders::GetFirst(std::string_view name) const {
    const Entry* entry = Find(NormaliseName(name));
    // The empty check matters because front() on an empty vector is undefined.
    return (entry == nullptr || entry->second.empty()) ? std::string() : entry->second.front();
}

std::string HttpHeaders::GetLast(std::string_view name) const {
    const Entry* entry = Find(NormaliseName(name));
    return (entry == nullptr || entry->second.empty()) ? std::string() : entry->second.back();
}

std::vector<std::string> HttpHeaders::GetAll() const {
    std::vector<std::string> lines;
    for (const auto& [name, values] : m_entries) {
        // The name comes out as stored, so "Content-Type" reads "content-type: application/json".
        for (const std::string& value : values) lines.push_back(name + ": " + value);
    }
    return lines;
}

std::vector<std::string> HttpHeaders::Get(std::string_view name) const {
    const Entry* entry = Find(NormaliseName(name));
    return entry == nullptr ? std::vector<std::string>() : entry->second;
}

std::vector<std::pair<std::string, std::string>> HttpHeaders::GetPairs() const {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [name, values] : m_entries) {
        // A name with two values gives two pairs, not one joined value.
        for (const std::string& value : values) pairs.emplace_back(name, value);
    }
    return pairs;
}

std::string HttpHeaders::NormaliseName(std::string_view name) {
    std::string normal = Trim(name);
    // The character goes in as unsigned char, since std::tolower is undefined for negative values,
    // which bytes above 127 can be.
    std::transform(normal.begin(), normal.end(), normal.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return normal;
}

std::string HttpHeaders::Trim(std::string_view text) {
    auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && isSpace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && isSpace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return std::string(text);
}

// Compares exactly, so callers must pass a normalised name. The pointer may dangle once another
// name is added and the vector grows.
const HttpHeaders::Entry* HttpHeaders::Find(const std::string& name) const {
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(), [&name](const Entry& entry) { return entry.first == name; });
    return found == m_entries.end() ? nullptr : &*found;
}

HttpHeaders::Entry& HttpHeaders::FindOrAdd(const std::string& name) {
    for (Entry& entry : m_entries) {
        if (entry.first == name) return entry;
    }
    // New names go to the end, which gives the order of enumeration.
    return m_entries.emplace_back(name, std::vector<std::string>{});
}

}  // namespace HTTP
