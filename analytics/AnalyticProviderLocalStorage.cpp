/*
 * Keeps undelivered records in save-bucket entries numbered from 0, with their count held both in
 * memory and in the bucket. Initialise must run first to load the count, since the reading and
 * saving methods rely on it. New records are appended when they fit; dropping or removing records
 * goes through ReadTexts and Rewrite, which closes the gaps so the numbers stay contiguous.
 * Without a core store, reads give nothing and saves do nothing.
 */
#include "analytics/AnalyticProviderLocalStorage.h"

#include <algorithm>
#include <optional>

#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/utils/json/JsonSerializer.h"

namespace TBAnalytics::Analytics {

using Bucket = TBCore::SaveData::BucketAnalyticsProviderLocalStorage;
using TBCore::Utils::JsonSerializer;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

TBCore::Brolvane::CoreAccess* Store() { return TBCore::Brolvane::Core(); }

// Only a JSON object with at least one key counts as a record; empty text, invalid JSON, other
// kinds and {} all give none.
std::optional<JsonTable> Decode(const std::string& text) {
    if (text.empty()) return std::nullopt;
    bool success = false;
    JsonValue value = JsonSerializer::JsonDecode(text, success);
    if (!success || !value.IsTable() || value.AsTable()->Empty()) return std::nullopt;
    return std::move(*value.AsTable());
}

}  // namespace

void AnalyticProviderLocalStorage::Initialise() {
    TBCore::Brolvane::CoreAccess* store = Store();
    // A negative stored count becomes 0, because it would turn into a huge size when cast to
    // size_t.
    m_numPages = store != nullptr ? std::max(store->GetInt(Bucket::ITEM_COUNT, 0), 0) : 0;
}

size_t AnalyticProviderLocalStorage::SaveEvents(const std::vector<JsonTable>& records, size_t maxRecords) {
    TBCore::Brolvane::CoreAccess* store = Store();
    if (store == nullptr || records.empty()) return 0;
    std::vector<std::string> texts;
    texts.reserve(records.size());
    for (const JsonTable& record : records) {
        if (std::optional<std::string> text = JsonSerializer::JsonEncode(record)) texts.push_back(std::move(*text));
    }
    // When everything fits, only the new entries are written and the old ones stay untouched. The
    // count is stored after the entries, so it never covers one not yet set.
    if (static_cast<size_t>(m_numPages) + texts.size() <= maxRecords) {
        for (const std::string& text : texts) {
            store->SetString(Bucket::ITEM_JSON, text, std::to_string(m_numPages));
            ++m_numPages;
        }
        SetCount(m_numPages);
        return 0;
    }
    std::vector<std::string> all = ReadTexts();
    all.insert(all.end(), std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
    // Cannot wrap below zero, as this point is reached only when the total exceeds maxRecords.
    // With 8 parked, 5 new and a limit of 10, the total is 13 and the 3 oldest go.
    const size_t dropped = all.size() - maxRecords;
    all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(dropped));
    Rewrite(all);
    return dropped;
}

std::vector<JsonTable> AnalyticProviderLocalStorage::GetAllEvents(bool clear) { return GetAllEventsFromStorage(clear); }

std::vector<JsonTable> AnalyticProviderLocalStorage::GetAllEventsFromStorage(bool clear) {
    std::vector<JsonTable> records;
    for (ParkedRecord& parked : GetParkedRecords()) records.push_back(std::move(parked.record));
    // The entries stay in the bucket; later parking writes over them.
    if (clear) SetCount(0);
    return records;
}

// Keeps each text beside its record because RemoveEvents finds entries by their exact text.
std::vector<AnalyticProviderLocalStorage::ParkedRecord> AnalyticProviderLocalStorage::GetParkedRecords() const {
    std::vector<ParkedRecord> parked;
    for (std::string& text : ReadTexts()) {
        std::optional<JsonTable> record = Decode(text);
        if (record) parked.push_back(ParkedRecord{std::move(text), std::move(*record)});
    }
    return parked;
}

void AnalyticProviderLocalStorage::RemoveEvents(const std::vector<std::string>& texts) {
    if (texts.empty() || m_numPages == 0) return;
    std::vector<std::string> kept = ReadTexts();
    for (const std::string& text : texts) {
        const auto found = std::find(kept.begin(), kept.end(), text);
        // Erases one match per given text, so a record parked twice needs its text given twice to
        // go entirely; a text that is not parked is ignored.
        if (found != kept.end()) kept.erase(found);
    }
    Rewrite(kept);
}

std::vector<std::string> AnalyticProviderLocalStorage::ReadTexts() const {
    std::vector<std::string> texts;
    TBCore::Brolvane::CoreAccess* store = Store();
    if (store == nullptr) return texts;
    texts.reserve(static_cast<size_t>(m_numPages));
    for (int index = 0; index < m_numPages; ++index) {
        texts.push_back(store->GetString(Bucket::ITEM_JSON, "", std::to_string(index)));
    }
    return texts;
}

// Unreadable entries are not written back: they would be skipped anyway.
void AnalyticProviderLocalStorage::Rewrite(const std::vector<std::string>& texts) {
    TBCore::Brolvane::CoreAccess* store = Store();
    if (store == nullptr) return;
    const int before = m_numPages;
    int count = 0;
    for (const std::string& text : texts) {
        if (!Decode(text)) continue;
        store->SetString(Bucket::ITEM_JSON, text, std::to_string(count));
        ++count;
    }
    // Entries past the new end are deleted: going from 5 to 3 removes numbers 3 and 4. If the list
    // grew, the loop does nothing.
    for (int index = count; index < before; ++index) store->DeleteKey(Bucket::ITEM_JSON, std::to_string(index));
    m_numPages = count;
    SetCount(count);
}

void AnalyticProviderLocalStorage::SetCount(int count) {
    m_numPages = count;
    if (TBCore::Brolvane::CoreAccess* store = Store()) store->SetInt(Bucket::ITEM_COUNT, count);
}

}  // namespace TBAnalytics::Analytics
