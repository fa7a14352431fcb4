// A schema provider that writes down, in one journal shared by every
// provider of a test, each call the schema hub makes and each record it
// hands over, as the record reads at that moment.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "analytics/BaseProvider.h"
#include "core/utils/json/JsonValue.h"

namespace analyticstest {

struct Call {
    std::string provider;
    // "log <event name>", "flush", "start", "suspend true", "suspend false"
    std::string what;
    // For "log": the record as the provider read it, and which object it was.
    TBCore::Utils::JsonTable record;
    const TBAnalytics::Analytics::BaseSchema* schema = nullptr;
};

struct Journal {
    std::vector<Call> calls;

    std::vector<std::string> What() const {
        std::vector<std::string> whats;
        for (const Call& call : calls) whats.push_back(call.what);
        return whats;
    }
    std::vector<std::string> Who() const {
        std::vector<std::string> who;
        for (const Call& call : calls) who.push_back(call.provider + ": " + call.what);
        return who;
    }
    // Text values of one key across the logged records ("-" where absent).
    std::vector<std::string> TextOf(const std::string& key) const {
        std::vector<std::string> texts;
        for (const Call& call : calls) {
            if (call.schema == nullptr) continue;
            const TBCore::Utils::JsonValue* value = call.record.Find(key);
            const auto* text = value != nullptr ? value->AsString() : nullptr;
            texts.push_back(text != nullptr ? *text : "-");
        }
        return texts;
    }
    std::vector<const TBAnalytics::Analytics::BaseSchema*> Logged() const {
        std::vector<const TBAnalytics::Analytics::BaseSchema*> schemas;
        for (const Call& call : calls) {
            if (call.schema != nullptr) schemas.push_back(call.schema);
        }
        return schemas;
    }
};

class RecordingProvider final : public TBAnalytics::Analytics::BaseProvider {
public:
    RecordingProvider(Journal& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}

    void StartSession() override { Note("start"); }
    void FlushSession() override { Note("flush"); }
    void LogEventInternal(TBAnalytics::Analytics::BaseSchema& baseSchema) override {
        m_journal.calls.push_back(
            Call{m_name, "log " + baseSchema.GetEventName(), baseSchema.GetDataHastable(), &baseSchema});
    }
    void AppSuspendHasBegun(bool suspend) override { Note(suspend ? "suspend true" : "suspend false"); }

private:
    void Note(std::string what) { m_journal.calls.push_back(Call{m_name, std::move(what), {}, nullptr}); }

    Journal& m_journal;
    std::string m_name;
};

}  // namespace analyticstest
