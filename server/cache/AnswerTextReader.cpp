#include "server/cache/AnswerTextReader.h"

#include <functional>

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
        std::string_view id;
        size_t hash = 0;
        Document object;
        bool stored = false;
    };

    // The hits in text order, found by id through a table of open
    // addressing that holds each one's place plus one (0 for none).
    class Hits {
    public:
        // False when the id is there already.
        bool Add(std::string_view id, Document object) {
            const size_t hash = std::hash<std::string_view>{}(id);
            if (2 * (m_hits.size() + 1) > m_slots.size()) Grow();
            size_t& slot = Slot(id, hash);
            if (slot != 0) return false;
            m_hits.push_back(Hit{id, hash, std::move(object), false});
            slot = m_hits.size();
            return true;
        }
        // Tries the hit after the last one found first, as the order
        // usually lists the hits as they came.
        Hit* Find(std::string_view id) {
            if (m_next < m_hits.size() && m_hits[m_next].id == id) return &m_hits[m_next++];
            if (m_hits.empty()) return nullptr;
            const size_t slot = Slot(id, std::hash<std::string_view>{}(id));
            if (slot == 0) return nullptr;
            m_next = slot;
            return &m_hits[slot - 1];
        }
        size_t Size() const { return m_hits.size(); }

    private:
        size_t& Slot(std::string_view id, size_t hash) {
            const size_t mask = m_slots.size() - 1;
            for (size_t i = hash & mask;; i = (i + 1) & mask) {
                size_t& slot = m_slots[i];
                if (slot == 0 || m_hits[slot - 1].id == id) return slot;
            }
        }
        void Grow() {
            std::vector<size_t> slots(m_slots.empty() ? 64 : 2 * m_slots.size(), 0);
            const size_t mask = slots.size() - 1;
            for (size_t index = 0; index < m_hits.size(); ++index) {
                size_t i = m_hits[index].hash & mask;
                while (slots[i] != 0) i = (i + 1) & mask;
                slots[i] = index + 1;
            }
            m_slots = std::move(slots);
        }

        std::vector<Hit> m_hits;
        std::vector<size_t> m_slots;
        size_t m_next = 0;
    };

    void ReadHits() {
        if (m_in.Next() != Kind::Table) FieldTextReader::Decline();
        m_in.EnterTable();
        std::string_view id;
        while (m_in.Member(id)) {
            Document object;
            if (m_in.Next() == Kind::Table) object = ReadDocument(m_in);
            else m_in.Skip();
            if (!m_hits.Add(id, std::move(object))) FieldTextReader::Decline();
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
        m_result.hits.reserve(m_hits.Size());
        for (const std::optional<std::string>& id : m_result.order) {
            if (!id) continue;
            Hit* const hit = m_hits.Find(*id);
            if (hit == nullptr) continue;
            if (hit->stored) FieldTextReader::Decline();
            if (hit->object == nullptr) continue;
            hit->stored = true;
            m_result.hits.emplace_back(*id, std::move(hit->object));
        }
    }

    FieldTextReader& m_in;
    PreparedResources m_result;
    Hits m_hits;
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
