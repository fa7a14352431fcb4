// Base of every object the back end sends or receives. Each class declares
// its key map once, as a static field table (FieldTable.h), and returns it
// from GetFields(); the base fills the fields from a decoded answer table and
// writes them back into one.
//
// Parsing never fails: keys the class does not map are ignored, a missing key
// or a null value leaves its field unchanged, and a value that does not
// convert to its field's type is skipped field by field. An object filled
// from an answer remembers which of its keys the answer gave (HasField), so
// that readers can tell a key sent as 0 from one that was never sent; the
// cache file keeps that record.
//
// Main thread only, like the cache that shares these objects; the key maps
// are built once per class and then only read.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/utils/json/JsonValue.h"
#include "server/objects/FieldTable.h"

namespace TBServer::Requests {

namespace detail {
struct NestedObjectAccess;
}

class ServerObjectBase {
public:
    virtual ~ServerObjectBase() = default;

    // The key map of the instance's exact class.
    virtual const FieldTable& GetFields() const = 0;

    // Whether this copy replaces `cacheData` in the cache; a plain object
    // always does.
    virtual bool IsNewer(const ServerObjectBase* cacheData) const;
    virtual void Initialise(const std::string& objectID);
    virtual std::optional<std::string> GetObjectID() const;
    // Ids of cached objects this one needs; fills the fields first.
    virtual std::optional<std::vector<std::string>> GetCacheDependecies();

    // Keeps the table; fills every field now, or with populateNow false only
    // what ParseResponePartial takes, the rest on first use.
    void ParseResponse(std::shared_ptr<const TBCore::Utils::JsonTable> responseData, bool populateNow);
    void ParseResponse(const TBCore::Utils::JsonTable& responseData, bool populateNow);
    // The same, populating now, from the table that is the next value of an
    // answer's text; no table is kept.
    void ParseResponse(FieldTextReader& in);
    // Fills the fields from the kept table when that has not been done.
    void Populate();
    bool IsPopulated() const { return m_populated; }

    // The mapped fields as the back end names them, in key-map order; with
    // onlyUploadableFields, only the keys marked uploadable, at every level.
    TBCore::Utils::JsonTable GenerateHashTable(bool onlyUploadableFields);
    // Fills this object's fields from the other's, making empty arrays too;
    // every key the other writes a value for then counts as given.
    void Clone(ServerObjectBase& serverObject);

    // Whether an answer gave the mapped key a value this object took (not
    // missing, not null, not skipped as unconvertible). An object never
    // filled from an answer, made in code or read from a cache file without
    // the record, counts every mapped key as given; a key the class does not
    // map never is. A document parsed without populating answers for its
    // five document keys only until Populate.
    bool HasField(std::string_view serverKey) const;

    void SetWriteToDisk() { m_writeToDisk = true; }
    bool ShouldWriteToDisk() const { return m_writeToDisk; }

    // The request key of a queue item that depends on this object, which
    // keeps the object in the cache through Clear.
    const std::optional<std::string>& GetQueueItemDependancy() const { return m_dependantQueueItem; }
    void SetQueueItemDependancy(std::optional<std::string> queueKey) { m_dependantQueueItem = std::move(queueKey); }

protected:
    // Does nothing here; a document takes its five own keys.
    virtual void ParseResponePartial(const TBCore::Utils::JsonTable& responseData, bool initEmptyArrays);

    // Fills the fields that `fields` maps from `data`.
    void FillFields(const FieldTable& fields, const TBCore::Utils::JsonTable& data, bool initEmptyArrays);
    void FillFields(const FieldTable& fields, FieldTextReader& in);

private:
    friend struct detail::NestedObjectAccess;
    // Keeps the record in the cache file and takes it back.
    friend class FieldTable;

    // Nested objects are filled at once and keep no table of their own.
    void ParseNested(const TBCore::Utils::JsonTable& data);
    void ParseNested(FieldTextReader& in);

    // Per field, whether an answer gave it; a word holds it for any class
    // of up to 64 fields.
    class GivenBits {
    public:
        explicit GivenBits(size_t count) : m_more(count > 64 ? count : 0, false) {}
        bool operator[](size_t index) const { return m_more.empty() ? ((m_word >> index) & 1) != 0 : m_more[index]; }
        void Set(size_t index, bool given) {
            if (!m_more.empty()) {
                m_more[index] = given;
            } else if (given) {
                m_word |= uint64_t{1} << index;
            } else {
                m_word &= ~(uint64_t{1} << index);
            }
        }
        // For up to 64 fields.
        void SetWord(uint64_t word) { m_word = word; }
        void SetAll() {
            m_word = ~uint64_t{0};
            m_more.assign(m_more.size(), true);
        }

    private:
        uint64_t m_word = 0;
        std::vector<bool> m_more;
    };

    // Starts the record of given keys when there is none: nothing given yet.
    GivenBits& GivenFields();
    void MarkGiven(std::string_view serverKey, bool given);

    std::shared_ptr<const TBCore::Utils::JsonTable> m_responseData;
    // Per field of GetFields(), in its order, whether an answer gave it;
    // none for an object never filled from an answer.
    std::optional<GivenBits> m_givenFields;
    bool m_populated = false;
    bool m_writeToDisk = false;
    std::optional<std::string> m_dependantQueueItem;
};

}  // namespace TBServer::Requests
