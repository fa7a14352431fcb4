/*
 * Checks how request options become a JSON argument table, and how the wrapper base class names
 * its request groups and guards its callbacks. Each options case changes a fresh object, lets
 * UpdateArgs fill an empty table and compares content, then key order. Two small subclasses
 * re-export base members so that the wrapper tests can call them directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "server/requests/BaseOptions.h"
#include "server/requests/BaseServer.h"

namespace {

using TBCore::Utils::JsonTable;
using TBServer::Requests::BaseOptions;

// Follows the table's own iteration order, so two tables can be compared for order as well as
// content.
std::vector<std::string> Keys(const JsonTable& table) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : table) keys.push_back(key);
    return keys;
}

struct OptionsCase {
    const char* name;
    std::function<void(BaseOptions&)> change;
    JsonTable expected;
};

TEST(BaseOptionsTest, WritesOnlyTheArgumentsThatAreSet) {
    const OptionsCase cases[] = {
        {"defaults", [](BaseOptions&) {}, JsonTable{{"limit", 1000}, {"sort_by", "new"}}},
        {"no sort order", [](BaseOptions& o) { o.sortBy.reset(); }, JsonTable{{"limit", 1000}}},
        {"hit and order sizes of 0 are sent",
         [](BaseOptions& o) {
             // A size of 0 must stay distinct from an unset one: the defaults row expects neither
             // key, this row expects both with 0.
             o.hitsSize = 0;
             o.orderSize = 0;
         },
         JsonTable{{"limit", 1000}, {"sort_by", "new"}, {"hits_size", 0}, {"order_size", 0}}},
        {"every argument",
         [](BaseOptions& o) {
             o.limit = 5;
             o.sortBy = "old";
             o.hitsSize = 2;
             o.orderSize = 3;
             o.queryText = "q";
             o.filterBy = "f";
         },
         JsonTable{{"limit", 5},
                   {"sort_by", "old"},
                   {"hits_size", 2},
                   {"order_size", 3},
                   {"query_text", "q"},
                   {"filter_by", "f"}}},
    };
    for (const OptionsCase& c : cases) {
        SCOPED_TRACE(c.name);
        BaseOptions options;
        c.change(options);
        JsonTable args;
        options.UpdateArgs(args);
        EXPECT_EQ(args, c.expected);
        EXPECT_EQ(Keys(args), Keys(c.expected)) << "arguments keep their order";
        EXPECT_TRUE(args.Find("limit")->IsInt32());
    }
}

TEST(BaseOptionsTest, QueueSettingsDefaultToNoGroupAndNoCacheTime) {
    const BaseOptions options;
    EXPECT_EQ(options.cacheTimeOut, 0);
    EXPECT_TRUE(options.requestGroupId.empty());
    EXPECT_FALSE(options.filterBy.has_value());
    EXPECT_FALSE(options.queryText.has_value());
}

class SomeServer : public TBServer::Requests::BaseServer {
public:
    SomeServer() : BaseServer("TBServer.Requests.SomeServer") {}
    using BaseServer::FailureWhileAlive;
    using BaseServer::GetRequestGroup;
    using BaseServer::WhileAlive;
};

class OtherServer : public TBServer::Requests::BaseServer {
public:
    OtherServer() : BaseServer("TBServer.Requests.OtherServer") {}
    using BaseServer::GetRequestGroup;
};

// Construction alone takes a number from one counter shared by all subclasses: first gets 0, the
// short-lived OtherServer 1, third 2. The literal names need this to be the first test in its
// process that builds a wrapper.
TEST(BaseServerTest, GroupIdsCountEveryWrapperOfTheProcess) {
    SomeServer first;
    { OtherServer other; }
    SomeServer third;
    EXPECT_EQ(first.GetRequestGroup(), "TBServer.Requests.SomeServer0");
    EXPECT_EQ(third.GetRequestGroup(), "TBServer.Requests.SomeServer2");
    first.CancelRequests();
    EXPECT_EQ(first.GetRequestGroup(), "TBServer.Requests.SomeServer0") << "a wrapper keeps its group for life";
}

// Each guarded callback runs once while the wrapper lives and once after the reset; the second
// call must not reach the lambda, so both counts stay at 1.
TEST(BaseServerTest, OutcomesAfterTheWrapperIsGoneAreDropped) {
    int successes = 0;
    int failures = 0;
    auto wrapper = std::make_unique<SomeServer>();
    auto onSuccess = wrapper->WhileAlive([&](auto) { ++successes; });
    auto onFailure = wrapper->FailureWhileAlive([&] { ++failures; });
    onSuccess(nullptr);
    onFailure(JsonTable{{"code", 500}});
    wrapper.reset();
    onSuccess(nullptr);
    onFailure(JsonTable{{"code", 500}});
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 1);
}

}  // namespace
