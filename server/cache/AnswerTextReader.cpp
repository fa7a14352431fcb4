#include "server/cache/AnswerTextReader.h"

#include <unordered_map>

#include "server/cache/ResponseObjectHandler.h"
#include "server/objects/FieldText.h"
#include "server/objects/FieldTraits.h"
#include "server/objects/ServerObjectFactory.h"

using TBCore::Utils::JsonTable;
using TBServer::Requests::FieldTextReader;

namespace TBServer::Server {

namespace {

using Kind = FieldTextReader::Kind;
using Document = PreparedResources::Document;

bool IsStandardKey(std::string_view key) {
    for (const std::string_view standard : ResponseObjectHandler::s_standardServerProperties) {
        if (key == standard) return true;
    }
    return false;
}

std::optional<std::string> TextOf(FieldTextReader& in) {
    if (in.Next() == Kind::String) return in.String();
    in.Skip();
    return std::nullopt;
}

// The object a hit or helper table makes: of the class its "object_type"
// names, filled from the whole table; none, with the table skipped, when
// the type is missing, no text or unknown.
Document ReadDocument(FieldTextReader& in) {
    const FieldTextReader::Mark start = in.Here();
    std::string_view key;
    bool typed = false;
    std::optional<std::string> type;
    in.EnterTable();
    while (in.Member(key)) {
        if (key == "object_type") {
            typed = true;
            type = TextOf(in);
            break;
        }
        in.Skip();
    }
    Document object = typed ? ServerObjectFactory::CreateInstance(type) : nullptr;
    if (object != nullptr) {
        in.Rewind(start);
        object->ParseResponse(in);
        return object;
    }
    // A later "object_type" would have been the one a table keeps.
    if (typed) {
        while (in.Member(key)) {
            if (key == "object_type") FieldTextReader::Decline();
            in.Skip();
        }
    }
    return nullptr;
}

class ResourcesReader {
public:
    explicit ResourcesReader(FieldTextReader& in) : m_in(in) {}

    PreparedResources Read() {
        m_in.EnterTable();
        Requests::detail::KeysSeen seen;
        size_t count = 0;
        bool standardKeys = true;
        bool hits = false;
        bool order = false;
        std::string_view key;
        while (m_in.Member(key)) {
            if (!seen.Add(key)) FieldTextReader::Decline();
            ++count;
            standardKeys = standardKeys && IsStandardKey(key);
            if (key == "hits") {
                hits = true;
                ReadHits();
            } else if (key == "order") {
                order = true;
                ReadOrder();
            } else if (key == "helper_objects") {
                ReadHelpers();
            } else if (key == "creation_key") {
                m_result.creationKey = TextOf(m_in);
            } else if (key == "extra_data" && m_in.Next() == Kind::Table) {
                m_result.extraData = std::move(*m_in.Value().AsTable());
            } else {
                m_in.Skip();
            }
        }
        // Beyond three keys, the table road moves every key but the
        // standard ones into the helpers.
        if (!hits || !order || (count > 3 && !standardKeys)) FieldTextReader::Decline();
        ResolveHits();
        return std::move(m_result);
    }

private:
    struct Hit {
        Document object;
        bool stored = false;
    };

    void ReadHits() {
        if (m_in.Next() != Kind::Table) FieldTextReader::Decline();
        m_in.EnterTable();
        std::string_view id;
        while (m_in.Member(id)) {
            const auto [entry, added] = m_hits.try_emplace(id);
            if (!added) FieldTextReader::Decline();
            if (m_in.Next() == Kind::Table) entry->second.object = ReadDocument(m_in);
            else m_in.Skip();
        }
    }

    void ReadOrder() {
        if (m_in.Next() != Kind::List) FieldTextReader::Decline();
        m_in.EnterList();
        while (m_in.Element()) m_result.order.push_back(TextOf(m_in));
    }

    // The settings document, which travels as a helper, takes its type and
    // id from its name: the table road handles it.
    void ReadHelpers() {
        if (m_in.Next() != Kind::Table) return m_in.Skip();
        Requests::detail::KeysSeen seen;
        m_in.EnterTable();
        std::string_view id;
        while (m_in.Member(id)) {
            if (!seen.Add(id) || id == "settings") FieldTextReader::Decline();
            if (m_in.Next() != Kind::Table) {
                m_in.Skip();
                continue;
            }
            if (Document object = ReadDocument(m_in)) m_result.helpers.emplace_back(std::string(id), std::move(object));
        }
    }

    // In the order's sequence, as the table road builds and stores them; an
    // object the order names twice would be built twice there.
    void ResolveHits() {
        m_result.hits.reserve(m_hits.size());
        for (const std::optional<std::string>& id : m_result.order) {
            if (!id) continue;
            const auto found = m_hits.find(*id);
            if (found == m_hits.end()) continue;
            Hit& hit = found->second;
            if (hit.stored) FieldTextReader::Decline();
            if (hit.object == nullptr) continue;
            hit.stored = true;
            m_result.hits.emplace_back(*id, std::move(hit.object));
        }
    }

    FieldTextReader& m_in;
    PreparedResources m_result;
    std::unordered_map<std::string_view, Hit> m_hits;
};

}  // namespace

std::optional<InnerAnswerText> AnswerTextReader::ReadInner(std::string_view text) {
    try {
        FieldTextReader in(text);
        InnerAnswerText answer;
        Requests::detail::KeysSeen seen;
        bool resources = false;
        std::string_view key;
        if (in.Next() != Kind::Table) return std::nullopt;
        in.EnterTable();
        while (in.Member(key)) {
            if (!seen.Add(key)) return std::nullopt;
            if (key != "resources") {
                answer.inner.Set(std::string(key), in.Value());
                continue;
            }
            if (in.Next() != Kind::Table) return std::nullopt;
            resources = true;
            const size_t start = in.Here().pos;
            answer.resources = ResourcesReader(in).Read();
            answer.resourcesText = text.substr(start, in.Here().pos - start);
        }
        in.ExpectEnd();
        if (!resources) return std::nullopt;
        return answer;
    } catch (const Requests::TextDeclined&) {
        return std::nullopt;
    }
}

std::optional<PreparedResources> AnswerTextReader::ReadResources(std::string_view text) {
    try {
        FieldTextReader in(text);
        if (in.Next() != Kind::Table) return std::nullopt;
        PreparedResources resources = ResourcesReader(in).Read();
        in.ExpectEnd();
        return resources;
    } catch (const Requests::TextDeclined&) {
        return std::nullopt;
    }
}

}  // namespace TBServer::Server
