// Every object type the framework and the game register, kept through the
// cache file: one object with every field holding a value, one with every
// field empty (empty texts, lists, tables and nested objects) and a fresh
// one with its nulls come back as they were written, each as its own class.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/server/Level.h"
#include "game/server/LevelOrder.h"
#include "platform/frame/Clock.h"
#include "server/cache/ServerCache.h"
#include "server/objects/FieldTable.h"
#include "server/objects/FrameworkServerObjects.h"
#include "server/objects/ServerObjectFactory.h"
#include "server/player/Player.h"
#include "server/requests/Bank.h"
#include "server/requests/CrossPromotionAd.h"
#include "server/requests/Currency.h"
#include "server/requests/GDPRConsentRecord.h"
#include "server/requests/Inventory.h"
#include "server/requests/InventoryItem.h"
#include "server/requests/Product.h"
#include "server/requests/ProductSpecialOffer.h"
#include "server/requests/Purchase.h"
#include "server/requests/PurchaseRule.h"
#include "settings/gamesettings/GameSettings.h"
#include "tests/support/TestStorage.h"

namespace {

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using TBServer::Requests::FieldKind;
using TBServer::Requests::FieldTable;
using TBServer::Requests::FieldType;
using TBServer::Server::ServerCache;
using TBServer::Server::ServerObjectFactory;
namespace Requests = TBServer::Requests;

// The test walks this list and does not ask the factory what it knows, so a newly registered type
// is covered only once it is added here.
const char* const kObjectTypes[] = {
    Requests::Player::OBJECT_TYPE,
    TBGameSettings::GameSettings::GameSettings::OBJECT_TYPE,
    Requests::Product::OBJECT_TYPE,
    Requests::Purchase::OBJECT_TYPE,
    Requests::Bank::OBJECT_TYPE,
    Requests::Currency::OBJECT_TYPE,
    Requests::ProductCategory::OBJECT_TYPE,
    Requests::InventoryItem::OBJECT_TYPE,
    Requests::Inventory::OBJECT_TYPE,
    Requests::InventoryGroup::OBJECT_TYPE,
    Requests::InventoryCategory::OBJECT_TYPE,
    Requests::PurchaseRule::OBJECT_TYPE,
    Requests::ItemRarity::OBJECT_TYPE,
    Requests::MutationHistoryData::OBJECT_TYPE,
    Requests::ProductSpecialOffer::OBJECT_TYPE,
    Requests::CrossPromotionAd::OBJECT_TYPE,
    Requests::CrossPromotionLocationInfo::OBJECT_TYPE,
    Requests::GDPRConsentRecord::OBJECT_TYPE,
    GameRequests::Level::OBJECT_TYPE,
    GameRequests::LevelOrder::OBJECT_TYPE,
};

// Values and Empties are loaded into an object from a generated table, while Fresh leaves the
// object as the factory made it.
enum class Fill { Values, Empties, Fresh };

// The name becomes part of the cache key, so the three objects of one type need three different
// names.
constexpr const char* FillName(Fill fill) {
    switch (fill) {
        case Fill::Values: return "values";
        case Fill::Empties: return "empties";
        case Fill::Fresh: return "fresh";
    }
    return "?";
}

// Nested objects deeper than this are left null.
constexpr int kMaxDepth = 3;

// Flags and numbers have no null form; every other kind may stand as null in a list or dictionary.
bool CanBeNull(FieldKind kind) {
    return kind != FieldKind::Bool && kind != FieldKind::Int32 && kind != FieldKind::Int64 && kind != FieldKind::Float;
}

// Declared ahead because this function and SavedObject call each other for nested objects.
JsonValue Saved(const FieldType& type, Fill fill, int depth);

// The cache file's form of an object, every field filled as `fill` says.
JsonTable SavedObject(const FieldTable& fields, Fill fill, int depth) {
    JsonTable table;
    // The fields come from the type's own descriptors, so a field added to a class is covered
    // without a change here.
    for (const auto& field : fields.Descriptors()) table.Set(field.name, Saved(field.access->Type(), fill, depth));
    return table;
}

JsonValue Saved(const FieldType& type, Fill fill, int depth) {
    // Anything other than Values gives the empty form.
    const bool values = fill == Fill::Values;
    switch (type.kind) {
        case FieldKind::Bool: return JsonValue(values);
        case FieldKind::Int32: return JsonValue(values ? int32_t{-7} : int32_t{0});
        // The value is 1099511627779, above the 32-bit range; cut down to 32 bits it would come
        // back as 3 and fail the comparison.
        case FieldKind::Int64: return JsonValue(values ? (int64_t{1} << 40) + 3 : int64_t{0});
        case FieldKind::Float: return JsonValue(values ? 0.25f : 0.0f);
        case FieldKind::String: return JsonValue(values ? "text" : "");
        case FieldKind::Table:
            if (!values) return JsonValue(JsonTable{});
            // The free-form table mixes a number, a text, a null and a further table, so nesting
            // and nulls inside it have to survive as well.
            return JsonValue(JsonTable{{"k", JsonList{1, "two", JsonValue(), JsonTable{{"deep", 2.5}}}}});
        case FieldKind::Object:
            // The depth starts at 0 and grows by one per nested object, so three levels are filled
            // and the object fields of the third are null. Without this stop, a type that contains
            // itself would recurse without end. Lists and dictionaries pass the depth on
            // unchanged, since their objects are counted here.
            if (depth >= kMaxDepth) return JsonValue();
            return JsonValue(SavedObject(type.objectFields(), fill, depth + 1));
        case FieldKind::Array: {
            if (!values) return JsonValue(JsonList{});
            // One list holds a full element, an empty one and, where the kind allows it, a null. A
            // list of texts becomes ["text", "", null], and a list of Int32 becomes [-7, 0].
            JsonList list{Saved(*type.element, Fill::Values, depth), Saved(*type.element, Fill::Empties, depth)};
            if (CanBeNull(type.element->kind)) list.push_back(JsonValue());
            return JsonValue(std::move(list));
        }
        case FieldKind::Dictionary: {
            if (!values) return JsonValue(JsonTable{});
            // The same mix under the keys a, b and n, so an entry holding null must stay different
            // from a missing entry.
            JsonTable table{{"a", Saved(*type.element, Fill::Values, depth)},
                            {"b", Saved(*type.element, Fill::Empties, depth)}};
            if (CanBeNull(type.element->kind)) table.Set("n", JsonValue());
            return JsonValue(std::move(table));
        }
    }
    return JsonValue();
}

TEST(CacheFileObjectTypes, EveryRegisteredTypeComesBackWithValuesEmptiesAndNullsKeptApart) {
    platform::Clock::SetFake(1'700'000'000'000);
    testsupport::TempDataRoot root;
    // Registration comes first because the objects below are created from their type's text alone.
    ServerObjectFactory::RegisterType<GameRequests::Level>(GameRequests::Level::OBJECT_TYPE);
    ServerObjectFactory::RegisterType<GameRequests::LevelOrder>(GameRequests::LevelOrder::OBJECT_TYPE);
    TBServer::Server::RegisterFrameworkServerObjects();

    auto cache = ServerCache::Create();
    std::map<std::string, std::shared_ptr<Requests::ServerObjectDocument>> written;
    std::map<std::string, JsonTable> expected;
    for (const char* type : kObjectTypes) {
        for (Fill fill : {Fill::Values, Fill::Empties, Fill::Fresh}) {
            auto object = ServerObjectFactory::CreateInstance(type);
            ASSERT_NE(object, nullptr) << type << " is not registered";
            const FieldTable& fields = object->GetFields();
            // A fresh object skips the load, so its fields keep the state of a new object, nulls
            // included.
            if (fill != Fill::Fresh) fields.Load(*object, SavedObject(fields, fill, 0));
            object->SetWriteToDisk();
            const std::string key = std::string(type) + "/" + FillName(fill);
            cache->SetObject(key, object);
            // The expected record is what the object saves after loading, not the generated table,
            // so only the way through the file is measured. It has to be taken before the next
            // line, which moves the pointer away.
            expected[key] = fields.Save(*object);
            written[key] = std::move(object);
        }
        const std::string base = std::string(type) + "/";
        // If two of the fills saved alike, mixing them up in the file would go unnoticed. These
        // checks make sure that each type really has something to tell apart.
        EXPECT_NE(expected[base + "values"], expected[base + "empties"]) << type;
        EXPECT_NE(expected[base + "empties"], expected[base + "fresh"]) << type;
    }
    cache->WriteOutSerializeCache(false);

    // A second cache with no objects of its own, so whatever it returns was read back from the
    // file.
    auto read = ServerCache::Create();
    read->LoadCache();
    for (const auto& [key, saved] : expected) {
        const auto item = read->GetObject(key);
        ASSERT_NE(item, nullptr) << key;
        const Requests::ServerObjectDocument& restored = *item->objectData;
        // The originals were kept for this comparison of the actual classes; equal fields alone
        // would not show that an object came back as its own class.
        EXPECT_EQ(typeid(restored), typeid(*written[key])) << key;
        EXPECT_EQ(restored.GetFields().Save(restored), saved) << key;
        // The fields are back, but an object restored from the file does not count as populated.
        EXPECT_FALSE(restored.IsPopulated()) << key;
    }
}

}  // namespace
