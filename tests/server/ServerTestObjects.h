// Server-object classes for the server tests: one field of every kind, a
// self-referencing nested record, and small documents for class checks.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/objects/FieldTraits.h"
#include "server/objects/ServerObjectDocument.h"

namespace servertest {

using TBServer::Requests::FieldTable;
using TBServer::Requests::ServerArray;
using TBServer::Requests::ServerDictionary;
using TBServer::Requests::ServerString;
using TBServer::Requests::ServerTable;

// A nested record that may hold another of its kind.
class Reward : public TBServer::Requests::ServerObjectBase {
public:
    int32_t amount = 0;  // uploadable
    ServerString item;
    std::shared_ptr<Reward> bonus;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class Sample : public TBServer::Requests::ServerObjectDocument {
public:
    bool flag = false;
    int32_t count = 0;  // uploadable
    int64_t big = 0;
    float ratio = 0.0f;
    ServerString name;  // uploadable
    ServerTable extra;
    std::shared_ptr<Reward> reward;  // uploadable
    ServerArray<int32_t> numbers;
    ServerArray<ServerString> names;
    ServerArray<bool> switches;
    ServerArray<std::shared_ptr<Reward>> rewards;
    ServerArray<ServerArray<int32_t>> grid;
    ServerDictionary<int32_t> scores;
    ServerDictionary<std::shared_ptr<Reward>> rewardsByName;
    ServerDictionary<ServerDictionary<float>> weights;
    ServerDictionary<ServerArray<ServerString>> tagsByName;
    int32_t localOnly = 0;  // kept in the cache file only

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class SpecialSample : public Sample {
public:
    ServerString special;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class Other : public TBServer::Requests::ServerObjectDocument {
public:
    ServerString label;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

// Declares "value" twice; the first field keeps it.
class DoubleKey : public TBServer::Requests::ServerObjectBase {
public:
    int32_t first = 0;
    int32_t second = 0;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

// Names other cached objects it needs.
class Dependent : public TBServer::Requests::ServerObjectDocument {
public:
    ServerArray<ServerString> needs;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
    std::optional<std::vector<std::string>> GetCacheDependecies() override;
};

// Refuses to be replaced in the cache.
class Pinned : public TBServer::Requests::ServerObjectDocument {
public:
    bool DisableOverwriteCache() const override { return true; }
};

// Registers Sample as "sample", SpecialSample as "special", Other as
// "other", Dependent as "dependent" and Pinned as "pinned".
void RegisterTestTypes();

}  // namespace servertest
