// A schema-hub provider that writes down the records it is sent.
#pragma once

#include <vector>

#include "analytics/BaseProvider.h"
#include "core/utils/json/JsonValue.h"

namespace testsupport {

class SchemaRecordList final : public TBAnalytics::Analytics::BaseProvider {
public:
    explicit SchemaRecordList(std::vector<TBCore::Utils::JsonTable>& sent) : m_sent(sent) {}
    void StartSession() override {}
    void FlushSession() override {}
    void LogEventInternal(TBAnalytics::Analytics::BaseSchema& schema) override {
        m_sent.push_back(schema.GetDataHastable());
    }

private:
    std::vector<TBCore::Utils::JsonTable>& m_sent;
};

}  // namespace testsupport
