#include "core/utils/json/JsonValue.h"
#include "core/utils/json/JsonSerializer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using TBCore::Utils::JsonKind;
using TBCore::Utils::JsonList;
using TBCore::Utils::JsonSerializer;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonText;
using TBCore::Utils::JsonValue;

namespace {

std::vector<std::string> KeysOf(const JsonTable& table) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : table) keys.push_back(key);
    return keys;
}

}  // namespace

TEST(JsonValue, IntegersKeepAKindThatHoldsTheirType) {
    struct Case { const char* name; JsonValue value; JsonKind kind; };
    const Case cases[] = {
        {"int8", JsonValue(int8_t{-3}), JsonKind::Int32},
        {"uint16", JsonValue(uint16_t{65535}), JsonKind::Int32},
        {"int32", JsonValue(int32_t{7}), JsonKind::Int32},
        {"uint32", JsonValue(uint32_t{4000000000u}), JsonKind::Int64},
        {"int64", JsonValue(int64_t{7}), JsonKind::Int64},
        {"long long", JsonValue(7LL), JsonKind::Int64},
        {"uint64", JsonValue(uint64_t{7}), JsonKind::UInt64},
        {"float", JsonValue(0.5f), JsonKind::Float},
        {"double", JsonValue(0.5), JsonKind::Double},
        {"bool", JsonValue(true), JsonKind::Bool},
        {"text", JsonValue("a"), JsonKind::String},
        {"null char pointer", JsonValue(static_cast<const char*>(nullptr)), JsonKind::Null},
        {"default", JsonValue(), JsonKind::Null},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.GetKind(), c.kind) << c.name;
}

TEST(JsonValue, TypedAccessIsExactAndNeverThrows) {
    const JsonValue small(int32_t{5});
    ASSERT_NE(small.AsInt32(), nullptr);
    EXPECT_EQ(*small.AsInt32(), 5);
    EXPECT_EQ(small.AsInt64(), nullptr);
    EXPECT_EQ(small.AsString(), nullptr);
    EXPECT_EQ(small.AsTable(), nullptr);
    EXPECT_EQ(small.Find("x"), nullptr);
    EXPECT_EQ(small.Size(), 0u);

    EXPECT_EQ(JsonValue(2.5f).ToDouble(), 2.5);
    EXPECT_EQ(JsonValue(uint64_t{1} << 63).ToInt64(), std::nullopt);
    EXPECT_EQ(JsonValue(1.0).ToInt64(), std::nullopt);
    EXPECT_EQ(JsonValue("1").ToDouble(), std::nullopt);
}

TEST(JsonValue, EqualityIsDeepAndKindExact) {
    EXPECT_NE(JsonValue(int32_t{1}), JsonValue(int64_t{1}));
    EXPECT_NE(JsonValue(1.0f), JsonValue(1.0));
    EXPECT_EQ(JsonValue(JsonList{1, "a", nullptr}), JsonValue(JsonList{1, "a", nullptr}));
    EXPECT_NE(JsonValue(JsonList{1, 2}), JsonValue(JsonList{2, 1}));
    // Tables compare by content, whatever the order of insertion.
    EXPECT_EQ(JsonValue(JsonTable{{"a", 1}, {"b", 2}}), JsonValue(JsonTable{{"b", 2}, {"a", 1}}));
    EXPECT_NE(JsonValue(JsonTable{{"a", 1}}), JsonValue(JsonTable{{"a", 2}}));
}

TEST(JsonTable, IteratesInInsertionOrderAndReplacesInPlace) {
    JsonTable table;
    table.Set("z", 1);
    table.Set("a", 2);
    table.Set("m", 3);
    table.Set("a", "again");
    EXPECT_EQ(KeysOf(table), (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(*table.Find("a"), JsonValue("again"));

    EXPECT_TRUE(table.Erase("z"));
    EXPECT_FALSE(table.Erase("z"));
    EXPECT_EQ(KeysOf(table), (std::vector<std::string>{"a", "m"}));
    table["n"] = true;
    EXPECT_EQ(KeysOf(table), (std::vector<std::string>{"a", "m", "n"}));
}

// Crossing the size where the hash index takes over, both ways, must keep
// every key findable and the order intact.
TEST(JsonTable, BigTablesStayFindableThroughGrowthAndErasure) {
    JsonTable table;
    std::vector<std::string> expected;
    for (int i = 0; i < 1000; ++i) {
        table.Set("key" + std::to_string(i), i);
        expected.push_back("key" + std::to_string(i));
    }
    for (int i = 0; i < 1000; i += 2) table.Set("key" + std::to_string(i), -i);
    for (int i = 0; i < 1000; i += 3) {
        ASSERT_TRUE(table.Erase("key" + std::to_string(i)));
        std::erase(expected, "key" + std::to_string(i));
    }
    EXPECT_EQ(KeysOf(table), expected);
    for (int i = 0; i < 1000; ++i) {
        const JsonValue* found = table.Find("key" + std::to_string(i));
        if (i % 3 == 0) {
            EXPECT_EQ(found, nullptr) << i;
        } else {
            ASSERT_NE(found, nullptr) << i;
            EXPECT_EQ(*found, JsonValue(i % 2 == 0 ? -i : i)) << i;
        }
    }
    while (table.Size() > 2) table.Erase(KeysOf(table).front());
    EXPECT_EQ(KeysOf(table), (std::vector<std::string>{"key997", "key998"}));
    EXPECT_NE(table.Find("key998"), nullptr);
}

// A copy of an indexed table owns its own index: changing either side
// leaves the other findable. A moved-from table is empty and usable.
TEST(JsonTable, CopiesOfBigTablesKeepSeparateIndexes) {
    JsonTable original;
    for (int i = 0; i < 40; ++i) original.Set("key" + std::to_string(i), i);
    JsonTable copied(original);
    JsonTable assigned;
    assigned.Set("old", 1);
    assigned = original;
    for (JsonTable* table : {&copied, &assigned}) {
        ASSERT_TRUE(table->Erase("key0"));
        for (int i = 40; i < 100; ++i) table->Set("key" + std::to_string(i), i);
    }
    for (int i = 0; i < 100; ++i) {
        const std::string key = "key" + std::to_string(i);
        EXPECT_EQ(original.Contains(key), i < 40) << key;
        EXPECT_EQ(copied.Contains(key), i > 0) << key;
        EXPECT_EQ(assigned.Contains(key), i > 0) << key;
    }
    EXPECT_FALSE(assigned.Contains("old"));

    JsonTable moved(std::move(copied));
    EXPECT_EQ(moved.Size(), 99u);
    EXPECT_NE(moved.Find("key99"), nullptr);
    copied.Clear();
    copied.Set("again", 2);
    EXPECT_EQ(copied.Size(), 1u);
    EXPECT_NE(copied.Find("again"), nullptr);
}

// Tables made in one go (decoded, or from a list of entries) build their
// index at once; they must equal the table Set builds entry by entry, and
// keep working as tables afterwards.
TEST(JsonTable, TablesBuiltInOneGoMatchOnesBuiltBySet) {
    struct OneGoCase {
        const char* name;
        int keys;
        std::vector<int> repeated;  // keys given a second time, at the end
    };
    const OneGoCase cases[] = {
        {"small", 5, {}},
        {"small with a repeated key", 5, {1}},
        {"big", 40, {}},
        {"big with repeated keys", 40, {0, 39, 17}},
    };
    for (const OneGoCase& c : cases) {
        std::vector<JsonTable::Entry> entries;
        for (int i = 0; i < c.keys; ++i) entries.emplace_back("k" + std::to_string(i), i);
        for (int i : c.repeated) entries.emplace_back("k" + std::to_string(i), "again");
        JsonTable bySet;
        std::string text = "{";
        for (const auto& [key, value] : entries) {
            bySet.Set(key, value);
            text += (text.size() > 1 ? "," : "") + *JsonSerializer::JsonEncode(key) + ":" +
                    *JsonSerializer::JsonEncode(value);
        }
        text += "}";

        bool decodedOk = false;
        const JsonValue decoded = JsonSerializer::JsonDecode(text, decodedOk);
        ASSERT_TRUE(decodedOk && decoded.IsTable()) << c.name;
        for (JsonTable table : {JsonTable::FromEntries(entries), *decoded.AsTable()}) {
            EXPECT_EQ(KeysOf(table), KeysOf(bySet)) << c.name;
            EXPECT_EQ(table, bySet) << c.name;
            for (const auto& [key, value] : bySet) {
                ASSERT_NE(table.Find(key), nullptr) << c.name << " " << key;
                EXPECT_EQ(*table.Find(key), value) << c.name << " " << key;
                EXPECT_EQ(table.Find(key, JsonTable::HashKey(key)), table.Find(key)) << c.name << " " << key;
            }
            EXPECT_EQ(table.Find("absent"), nullptr) << c.name;
            table.Set("added", true);
            EXPECT_TRUE(table.Erase("k2")) << c.name;
            EXPECT_EQ(*table.Find("added"), JsonValue(true)) << c.name;
            EXPECT_EQ(table.Find("k2"), nullptr) << c.name;
            EXPECT_EQ(*table.Find("k3"), bySet.Find("k3") != nullptr ? *bySet.Find("k3") : JsonValue()) << c.name;
        }
    }
}

// Tables too small for an index look for repeated keys only among keys of
// the same length and end bytes; those must still be told apart in full,
// and a real repeat among them merged, whether decoded or built in one go.
TEST(JsonTable, SmallTablesTellApartKeysAlikeAtBothEnds) {
    struct AlikeCase {
        const char* name;
        std::vector<std::string> keys;
    };
    std::vector<std::string> sixteen;
    for (int i = 0; i < 15; ++i) sixteen.push_back("k" + std::to_string(i));
    sixteen.push_back("k0");
    const AlikeCase cases[] = {
        {"alike, all different", {"a1z", "a2z", "a3z", "a4z"}},
        {"alike, one repeated", {"a1z", "a2z", "a1z", "a3z"}},
        {"empty key repeated", {"", "x", ""}},
        {"sixteen, the last repeating the first", sixteen},
    };
    for (const AlikeCase& c : cases) {
        std::vector<JsonTable::Entry> entries;
        JsonTable bySet;
        std::string text = "{";
        for (size_t i = 0; i < c.keys.size(); ++i) {
            entries.emplace_back(c.keys[i], static_cast<int>(i));
            bySet.Set(c.keys[i], static_cast<int>(i));
            text += (i > 0 ? ",\"" : "\"") + c.keys[i] + "\":" + std::to_string(i);
        }
        text += "}";
        const JsonValue decoded = JsonSerializer::JsonDecode(text);
        ASSERT_TRUE(decoded.IsTable()) << c.name;
        for (const JsonTable& table : {JsonTable::FromEntries(entries), *decoded.AsTable()}) {
            EXPECT_EQ(KeysOf(table), KeysOf(bySet)) << c.name;
            EXPECT_EQ(table, bySet) << c.name;
        }
    }
}

// Look-ups in about the table's own order, as objects are filled from
// answers: in order, skipping, going back and missing all find the right
// entry, and the cursor follows the entry found.
TEST(JsonTable, FindNextTriesTheNextEntryFirstAndFallsBackToTheWholeTable) {
    for (const int keys : {4, 30}) {
        JsonTable table;
        for (int i = 0; i < keys; ++i) table.Set("k" + std::to_string(i), i);
        size_t cursor = 0;
        const auto next = [&](const std::string& key) { return table.FindNext(key, JsonTable::HashKey(key), cursor); };
        EXPECT_EQ(*next("k0"), JsonValue(0));
        EXPECT_EQ(*next("k1"), JsonValue(1));
        EXPECT_EQ(cursor, 2u);
        EXPECT_EQ(*next("k3"), JsonValue(3));
        EXPECT_EQ(cursor, 4u);
        EXPECT_EQ(*next("k0"), JsonValue(0));
        EXPECT_EQ(cursor, 1u);
        EXPECT_EQ(next("missing"), nullptr);
        EXPECT_EQ(cursor, 1u);
        EXPECT_EQ(*next("k1"), JsonValue(1));
        cursor = 100;
        EXPECT_EQ(*next("k2"), JsonValue(2));
    }
}

TEST(JsonValue, SetAndPushGrowNullIntoContainersAndRefuseOtherKinds) {
    JsonValue table;
    table.Set("list", JsonValue()).Push(1);
    table.Find("list")->Push("two");
    EXPECT_EQ(table, JsonValue(JsonTable{{"list", JsonList{1, "two"}}}));
    EXPECT_EQ(table.Size(), 1u);

    JsonValue number(3);
    EXPECT_THROW(number.Set("a", 1), std::logic_error);
    EXPECT_THROW(number.Push(1), std::logic_error);
    EXPECT_EQ(number, JsonValue(3));
}

// A parsed document keeps its lists and tables together; what is taken out
// of it must still stand on its own once the document is gone, and copies
// must never share anything with the original.
TEST(JsonValue, ValuesTakenOutOfAParsedDocumentOutliveIt) {
    JsonList rows;
    for (int i = 0; i < 200; ++i) {
        rows.emplace_back(JsonTable{{"id", i}, {"name", "row number " + std::to_string(i)}, {"tags", JsonList{"a", "b"}}});
    }
    const std::string text = *JsonSerializer::JsonEncode(JsonValue(JsonTable{{"rows", rows}, {"count", 200}}));
    ASSERT_GT(text.size(), 4096u);

    JsonValue row;
    JsonList tags;
    JsonValue copy;
    {
        JsonValue document = JsonSerializer::JsonDecode(text);
        JsonList& parsed = *document.Find("rows")->AsList();
        row = std::move(parsed[7]);
        tags = std::move(*parsed[8].Find("tags")->AsList());
        copy = document;
        parsed[9].Set("name", "changed in the document");
    }
    EXPECT_EQ(row, rows[7]);
    EXPECT_EQ(tags, (JsonList{"a", "b"}));
    EXPECT_EQ(*copy.Find("rows")->AsList()->at(9).Find("name"), JsonValue("row number 9"));

    // Taken-out containers grow and shrink like any other.
    row.Set("extra", JsonList{1, 2, 3});
    for (int i = 0; i < 40; ++i) row.AsTable()->Set("key " + std::to_string(i), i);
    EXPECT_TRUE(row.AsTable()->Erase("id"));
    tags.insert(tags.begin(), JsonValue("first"));
    EXPECT_EQ(tags, (JsonList{"first", "a", "b"}));
    EXPECT_EQ(row.Size(), 43u);

    // The last block of a document may well be dropped on another thread.
    std::thread([moved = std::move(copy)]() mutable { moved = JsonValue(); }).join();
}

// Texts up to 14 bytes live in the value itself, longer ones in a block of
// their own: either side of that line, and inside a parsed document, a text
// must survive copies, moves and changes in place with its exact bytes.
TEST(JsonText, TextsOnEitherSideOfTheInlineSizeKeepTheirBytes) {
    for (const size_t size : {size_t{0}, size_t{1}, size_t{13}, size_t{14}, size_t{15}, size_t{200}}) {
        std::string bytes;
        for (size_t i = 0; i < size; ++i) bytes += static_cast<char>(i % 2 == 0 ? 'a' + i % 26 : '\0');
        const JsonValue built(bytes);
        const JsonValue decoded =
            JsonSerializer::JsonDecode(*JsonSerializer::JsonEncode(JsonValue(JsonTable{{bytes, bytes}})));
        ASSERT_TRUE(decoded.IsTable()) << size;
        const JsonText& key = decoded.AsTable()->begin()->first;
        for (const JsonValue* value : {&built, decoded.Find(bytes)}) {
            ASSERT_NE(value, nullptr) << size;
            ASSERT_NE(value->AsString(), nullptr) << size;
            EXPECT_EQ(value->AsString()->size(), size);
            EXPECT_EQ(std::string(*value->AsString()), bytes);
            EXPECT_EQ(*value->AsString(), key);
        }

        JsonValue moved = JsonValue(built);
        JsonValue target("something else entirely, longer than a few bytes");
        target = std::move(moved);
        EXPECT_EQ(target, built) << size;
        EXPECT_TRUE(moved.IsNull()) << size;

        JsonText text = key;
        text = std::string(bytes) + "!";
        EXPECT_EQ(text, bytes + "!") << size;
        EXPECT_EQ(text.size(), size + 1);
        EXPECT_LT(JsonText(bytes), text) << size;
        *target.AsString() = text;
        EXPECT_EQ(target, JsonValue(bytes + "!")) << size;
        EXPECT_EQ("<" + *target.AsString() + ">", "<" + bytes + "!>") << size;
    }
}

// A parsed document is freed without visiting the parts nothing reached in
// to change; everything put into it, taken out of it or kept from it must
// still be freed once, and exactly once, with the document or after it.
TEST(JsonValue, ChangesDeepInAParsedDocumentAreFreedWithIt) {
    JsonList rows;
    for (int i = 0; i < 100; ++i) {
        rows.emplace_back(JsonTable{{"id", i},
                                    {"name", "row number " + std::to_string(i) + " with a long name"},
                                    {"cells", JsonList{JsonTable{{"v", i}}, "a text of more than fourteen bytes"}}});
    }
    const std::string text = *JsonSerializer::JsonEncode(JsonValue(JsonTable{{"rows", rows}}));

    JsonValue kept;
    {
        JsonValue document = JsonSerializer::JsonDecode(text);
        JsonValue& row = document.Find("rows")->AsList()->at(3);
        // Through a table, a list and a table again, the way callers reach in.
        JsonValue& cell = row.Find("cells")->AsList()->front();
        *cell.Find("v") = JsonValue(std::string(300, 'x'));
        cell.AsTable()->Set("added", JsonList{JsonValue(std::string(100, 'y')), JsonTable{{"deep", 1}}});
        EXPECT_EQ(cell.Size(), 2u);
        // Growing the list moves `cell`, which is not used after this.
        row.Find("cells")->AsList()->push_back(JsonValue(std::string(50, 'z')));
        // A part read and left alone, copied out, and moved out.
        EXPECT_EQ(*document.Find("rows")->AsList()->at(4).Find("id"), JsonValue(4));
        kept = *document.Find("rows")->AsList()->at(5).Find("cells");
        JsonValue taken = std::move(document.Find("rows")->AsList()->at(6));
        EXPECT_EQ(taken, rows[6]);
        EXPECT_EQ(row.Find("cells")->Size(), 3u);
    }
    EXPECT_EQ(kept, *rows[5].Find("cells"));
}
