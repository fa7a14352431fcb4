// Typed analytics records: an event name and a table of values. A closed
// schema is sent at once; an open one stays with the typed-schema hub, is
// updated while open and sent when it is closed or the app pauses or quits.
#pragma once

#include <string>
#include <string_view>

#include "core/utils/JsonValue.h"

namespace TBAnalytics::Analytics {

class BaseSchema {
public:
    virtual ~BaseSchema() = default;

    const std::string& GetEventName() const { return m_eventName; }
    const TBCore::Utils::JsonTable& GetValues() const { return m_values; }
    // Null when the record holds no value under the key.
    const TBCore::Utils::JsonValue* GetValue(std::string_view key) const { return m_values.Find(key); }

protected:
    explicit BaseSchema(std::string eventName) : m_eventName(std::move(eventName)) {}

    // Record keys are fixed by the concrete schemas, never by callers.
    void SetValue(std::string key, TBCore::Utils::JsonValue value) { m_values.Set(std::move(key), std::move(value)); }

private:
    std::string m_eventName;
    TBCore::Utils::JsonTable m_values;
};

class ClosedSchema : public BaseSchema {
protected:
    using BaseSchema::BaseSchema;
};

class OpenSchema : public BaseSchema {
public:
    // Set when the hub keeps the record under a key of its own.
    bool IsNewInstance() const { return m_newInstance; }
    void MarkAsNewInstance() { m_newInstance = true; }

protected:
    using BaseSchema::BaseSchema;

private:
    bool m_newInstance = false;
};

}  // namespace TBAnalytics::Analytics
