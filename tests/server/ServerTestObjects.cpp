/*
 * Defines the key-to-member tables behind the test classes, and registers those classes with the
 * object factory. Each table is a function-local static, built on the first call and shared by all
 * objects of the class. Document classes pass in their parent's table, so the inherited keys come
 * before their own.
 */
#include "tests/server/ServerTestObjects.h"

#include "server/objects/ServerObjectFactory.h"

namespace servertest {

using TBServer::Requests::FileField;
using TBServer::Requests::MapField;
using TBServer::Requests::ServerObjectDocument;

// `bonus` points to another `Reward`, so this table describes a type that contains itself. Mapping
// it must not call `Reward::Fields()`, because re-entering the initialisation of a function-local
// static is undefined behaviour.
const FieldTable& Reward::Fields() {
    static const FieldTable table({
        MapField("amount", &Reward::amount).Uploadable(),
        MapField("item", &Reward::item),
        MapField("bonus", &Reward::bonus),
    });
    return table;
}

const FieldTable& Sample::Fields() {
    static const FieldTable table(ServerObjectDocument::Fields(), {
        MapField("flag", &Sample::flag),
        MapField("count", &Sample::count).Uploadable(),
        MapField("big", &Sample::big),
        MapField("ratio", &Sample::ratio),
        MapField("name", &Sample::name).Uploadable(),
        MapField("extra", &Sample::extra),
        MapField("reward", &Sample::reward).Uploadable(),
        MapField("numbers", &Sample::numbers),
        MapField("names", &Sample::names),
        MapField("switches", &Sample::switches),
        MapField("rewards", &Sample::rewards),
        MapField("grid", &Sample::grid),
        MapField("scores", &Sample::scores),
        MapField("rewards_by_name", &Sample::rewardsByName).Named("rewardsByName"),
        MapField("weights", &Sample::weights),
        MapField("tags_by_name", &Sample::tagsByName).Named("tagsByName"),
        FileField("localOnly", &Sample::localOnly),
    });
    return table;
}

const FieldTable& SpecialSample::Fields() {
    // Calling `Sample::Fields()` here makes sure the parent's table is complete before this one is
    // built from it, whichever class is used first.
    static const FieldTable table(Sample::Fields(), {MapField("special", &SpecialSample::special)});
    return table;
}

const FieldTable& Other::Fields() {
    static const FieldTable table(ServerObjectDocument::Fields(), {MapField("label", &Other::label)});
    return table;
}

const FieldTable& DoubleKey::Fields() {
    // The order matters: `first` is listed first and so keeps "value", while `second` is never
    // written by parsing.
    static const FieldTable table({
        MapField("value", &DoubleKey::first),
        MapField("value", &DoubleKey::second),
    });
    return table;
}

const FieldTable& Dependent::Fields() {
    static const FieldTable table(ServerObjectDocument::Fields(), {MapField("needs", &Dependent::needs)});
    return table;
}

std::optional<std::vector<std::string>> Dependent::GetCacheDependecies() {
    // `needs` is not a document key, so after a partial parse it is still unconverted; without
    // this call the ids would seem to be absent.
    Populate();
    // An absent list gives `nullopt`, whereas a list without usable ids gives an empty vector.
    // Null entries are dropped and order is kept: "a", null, "b" becomes "a", "b".
    if (!needs) return std::nullopt;
    std::vector<std::string> ids;
    for (const ServerString& id : *needs) {
        if (id) ids.push_back(*id);
    }
    return ids;
}

void RegisterTestTypes() {
    using TBServer::Server::ServerObjectFactory;
    // `SpecialSample` gets a name of its own although it derives from `Sample`, so the two can be
    // told apart. `Pinned` declares no table and uses the one it inherits.
    ServerObjectFactory::RegisterType<Sample>("sample");
    ServerObjectFactory::RegisterType<SpecialSample>("special");
    ServerObjectFactory::RegisterType<Other>("other");
    ServerObjectFactory::RegisterType<Dependent>("dependent");
    ServerObjectFactory::RegisterType<Pinned>("pinned");
}

}  // namespace servertest
