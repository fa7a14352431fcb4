// Server object types for the fuzz targets: between them every kind of field
// the object model maps (numbers, flags, texts, free tables, nested and
// self-referring objects, arrays and dictionaries of all of these, nested).
// The seed corpora name these types and keys, so they stay as they are.
#pragma once

#include <cstdint>
#include <memory>

#include "server/objects/FieldTraits.h"
#include "server/objects/ServerObjectDocument.h"

namespace fuzzsupport {

using TBServer::Requests::FieldTable;
using TBServer::Requests::MapField;
using TBServer::Requests::ServerArray;
using TBServer::Requests::ServerDictionary;
using TBServer::Requests::ServerObjectBase;
using TBServer::Requests::ServerObjectDocument;
using TBServer::Requests::ServerString;
using TBServer::Requests::ServerTable;

// Two classes each hand out a static table that ties text keys to their members, built on the
// first call and shared by all objects of the class. The virtual GetFields lets code that holds
// only a base reference reach the table of the object's real class. Everything refers to Node
// directly and through nested dictionaries, and Node refers to itself, so an input's nesting
// decides how deep the object tree grows.
class Node : public ServerObjectBase {
public:
    int32_t value = 0;
    ServerString label;
    // Null until set. The link owns its target, so nodes joined in a ring would keep each other
    // alive.
    std::shared_ptr<Node> next;
    ServerArray<std::shared_ptr<Node>> children;

    // A member left out of this table stays unknown to code that works through GetFields. Two of
    // the four entries are marked Uploadable, so one class holds both sorts.
    static const FieldTable& Fields() {
        static const FieldTable table({
            MapField("value", &Node::value).Uploadable(),
            MapField("label", &Node::label),
            MapField("next", &Node::next).Uploadable(),
            MapField("children", &Node::children),
        });
        return table;
    }
    const FieldTable& GetFields() const override { return Fields(); }
};

class Everything : public ServerObjectDocument {
public:
    bool flag = false;
    int32_t count = 0;
    int64_t big = 0;
    float ratio = 0.0f;
    ServerString name;
    ServerTable extra;
    std::shared_ptr<Node> node;
    ServerArray<int32_t> numbers;
    ServerArray<bool> switches;
    ServerArray<ServerArray<ServerString>> grid;
    ServerDictionary<float> weights;
    ServerDictionary<ServerDictionary<std::shared_ptr<Node>>> nodes;
    ServerDictionary<ServerArray<int64_t>> series;
    ServerArray<ServerDictionary<int32_t>> rows;

    static const FieldTable& Fields() {
        // The base class's table is passed in first, so the document's own fields are mapped
        // beside the ones listed here.
        static const FieldTable table(ServerObjectDocument::Fields(), {
            MapField("flag", &Everything::flag),
            MapField("count", &Everything::count).Uploadable(),
            MapField("big", &Everything::big),
            MapField("ratio", &Everything::ratio),
            MapField("name", &Everything::name).Uploadable(),
            MapField("extra", &Everything::extra),
            MapField("node", &Everything::node).Uploadable(),
            MapField("numbers", &Everything::numbers),
            MapField("switches", &Everything::switches),
            MapField("grid", &Everything::grid),
            MapField("weights", &Everything::weights),
            MapField("nodes", &Everything::nodes),
            MapField("series", &Everything::series),
            MapField("rows", &Everything::rows),
        });
        return table;
    }
    const FieldTable& GetFields() const override { return Fields(); }
};

}  // namespace fuzzsupport
