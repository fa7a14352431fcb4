/*
 * Checks the factory that makes server objects from type names and finds the name of a class, and
 * the objects' own rules for local creation and for replacing a cached copy. Registrations are
 * shared through static functions and the first one for a name wins, so the order of calls
 * matters: a test registers its types before it creates or looks up, and the tests of that order
 * need names not taken before. Initialise draws on the same registrations for its type name, while
 * the comparison of copies needs none.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

#include "server/objects/FrameworkServerObjects.h"
#include "server/objects/ServerObjectFactory.h"
#include "tests/server/ServerTestJson.h"
#include "tests/server/ServerTestObjects.h"

using TBServer::Requests::ServerObjectBase;
using TBServer::Requests::ServerObjectDocument;
using TBServer::Server::ServerObjectFactory;
using namespace servertest;

namespace {

// A server object that is not a document.
class Loose : public ServerObjectBase {
public:
    static const FieldTable& Fields() {
        // Built on the first call and shared by all instances. It is empty because the tests care
        // only that the class is no document.
        static const FieldTable table(std::vector<TBServer::Requests::FieldDescriptor>{});
        return table;
    }
    const FieldTable& GetFields() const override { return Fields(); }
};

// typeid of a reference to a polymorphic object gives its run-time class, where the pointer's type
// would give the declared one. The object must not be null.
const std::type_info& ClassOf(const std::shared_ptr<ServerObjectDocument>& object) {
    const ServerObjectDocument& document = *object;
    return typeid(document);
}

std::shared_ptr<Sample> SampleUpdatedOn(int64_t updatedOn) {
    auto sample = std::make_shared<Sample>();
    sample->updatedOn = updatedOn;
    return sample;
}

}  // namespace

TEST(Registry, CreatesAnEmptyInstanceOfTheRegisteredClass) {
    RegisterTestTypes();
    const auto sample = ServerObjectFactory::CreateInstance("sample");
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(ClassOf(sample), typeid(Sample));
    EXPECT_EQ(sample->objectID, std::nullopt);
    // The first instance is still held, so a second one cannot reuse its address.
    EXPECT_NE(ServerObjectFactory::CreateInstance("sample"), sample) << "a new instance each time";
    EXPECT_EQ(ClassOf(ServerObjectFactory::CreateInstance("special")), typeid(SpecialSample));

    EXPECT_EQ(ServerObjectFactory::CreateInstance("never registered"), nullptr);
    EXPECT_EQ(ServerObjectFactory::CreateInstance(std::nullopt), nullptr);
    EXPECT_EQ(ServerObjectFactory::CreateInstance(""), nullptr);
}

TEST(Registry, TheFirstRegistrationOfANameWins) {
    ServerObjectFactory::RegisterType<Other>("sample");
    RegisterTestTypes();
    TBServer::Server::RegisterFrameworkServerObjects();
    EXPECT_EQ(ClassOf(ServerObjectFactory::CreateInstance("sample")), typeid(Other));
    // Sample was registered under this one name only. As that registration lost, the lookup from
    // class to name finds nothing either.
    EXPECT_EQ(ServerObjectFactory::GetObjectType<Sample>(), std::nullopt) << "its registration was skipped";
}

TEST(Registry, TypeNamesAreLookedUpByExactClass) {
    // One class may stand under two names; the lookup by class answers with the earlier one.
    ServerObjectFactory::RegisterType<Sample>("first");
    ServerObjectFactory::RegisterType<Sample>("second");
    EXPECT_EQ(ServerObjectFactory::GetObjectType<Sample>(), "first");
    EXPECT_EQ(ServerObjectFactory::GetObjectType<SpecialSample>(), std::nullopt) << "derived classes do not match";
    EXPECT_EQ(ServerObjectFactory::GetObjectType(typeid(Other)), std::nullopt);
}

TEST(Registry, InitialiseMakesAClientSideObject) {
    RegisterTestTypes();
    Sample sample;
    // The type name comes from the registry, so the types are registered first. An unregistered
    // class, below, gets its id but no type.
    sample.Initialise("local-7");
    EXPECT_EQ(sample.objectID, "local-7");
    EXPECT_EQ(sample.objectType, "sample");
    EXPECT_TRUE(sample.isTempObject);
    EXPECT_EQ(sample.GetObjectID(), "local-7");

    ServerObjectDocument unregistered;
    unregistered.Initialise("x");
    EXPECT_EQ(unregistered.objectType, std::nullopt);
    Loose loose;
    loose.Initialise("y");
    // A plain object has no place for an id, so Initialise leaves it without one.
    EXPECT_EQ(loose.GetObjectID(), std::nullopt);
}

TEST(Registry, ACopyReplacesTheCachedOneOnlyWhenUpdatedLater) {
    const auto cached = SampleUpdatedOn(100);
    const Pinned pinned;
    const Loose loose;
    struct Case {
        const char* name;
        const ServerObjectBase* cachedObject;
        int64_t incomingUpdatedOn;
        bool newer;
    };
    // The comparison is strict: against a cached 100, an incoming 100 loses and 101 wins. The
    // INT64_MIN case needs a real comparison, since subtracting 100 from it would overflow. Pinned
    // refuses even the largest stamp.
    const Case cases[] = {
        {"no cached object", nullptr, 0, true},
        {"cached object is no document", &loose, 0, true},
        {"same time stamp", cached.get(), 100, false},
        {"older time stamp", cached.get(), 99, false},
        {"later time stamp", cached.get(), 101, true},
        {"most negative against positive", cached.get(), INT64_MIN, false},
        {"cached copy refuses overwriting", &pinned, INT64_MAX, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SampleUpdatedOn(c.incomingUpdatedOn)->IsNewer(c.cachedObject), c.newer) << c.name;
    }
    EXPECT_TRUE(Loose().IsNewer(cached.get())) << "a plain object always replaces";
}
