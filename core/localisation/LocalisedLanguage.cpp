/*
 * Turns the parsed JSON of one language file into a tree of texts and a flat map of text arrays,
 * then answers dotted look-ups on the tree. ParseJsonData checks the root and hands "text" to
 * ParseTable, which recurses into nested objects and passes each array to ParseArray. Both carry
 * the dotted path walked so far: arrays are stored under it, while texts keep their nesting and
 * need it only for error messages.
 */
#include "core/localisation/LocalisedLanguage.h"

namespace TBLocalisation::Localisation {

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

// An empty path stands for the top level and adds no leading dot: "" with "Generic" gives
// "Generic", and that with "GameName" gives "Generic.GameName".
std::string Joined(const std::string& path, const std::string& name) { return path.empty() ? name : path + "." + name; }

}  // namespace

void LocalisedLanguage::ParseJsonData(const JsonValue& root) {
    if (!root.IsTable()) throw ParseError("the file is not a JSON object");
    const JsonValue* text = root.Find("text");
    if (text != nullptr && !text->IsNull() && !text->IsTable()) throw ParseError("\"text\" is not an object");
    const JsonValue* version = root.Find("version");
    if (version == nullptr || !version->IsInt32()) throw ParseError("\"version\" is not a 32-bit integer");
    m_version = *version->AsInt32();
    const JsonValue* locale = root.Find("locale");
    if (locale != nullptr && !locale->IsNull() && !locale->IsString()) throw ParseError("\"locale\" is not a text");
    m_id = locale != nullptr && locale->IsString() ? locale->AsString()->str() : std::string();
    m_strings = JsonTable();
    // Checked this late, a file without "text" still leaves its version and id set and the texts
    // emptied.
    if (text == nullptr || text->IsNull()) throw ParseError("there is no \"text\" object");
    ParseTable(*text->AsTable(), m_strings, "");
}

const TBCore::Utils::JsonText* LocalisedLanguage::GetString(std::string_view key) const {
    const JsonTable* table = &m_strings;
    while (true) {
        const size_t dot = key.find('.');
        // With no dot left, substr(0, npos) takes the whole remaining key, so the last segment
        // needs no case of its own.
        const JsonValue* value = table->Find(key.substr(0, dot));
        if (value == nullptr) return nullptr;
        if (dot == std::string_view::npos) return value->AsString();
        table = value->AsTable();
        if (table == nullptr) return nullptr;
        key.remove_prefix(dot + 1);
    }
}

// A nested table goes in before it is filled, so a failure inside it keeps
// what was read up to there.
void LocalisedLanguage::ParseTable(const JsonTable& table, JsonTable& into, const std::string& path) {
    for (const auto& [name, value] : table) {
        if (const auto* text = value.AsString()) {
            into.Set(name, *text);
        } else if (const JsonList* list = value.AsList()) {
            ParseArray(*list, Joined(path, name));
        } else if (const JsonTable* nested = value.AsTable()) {
            // The recursion adds only to the child, never to `into`, so this reference holds while
            // the child is filled.
            JsonTable& child = *into.Set(name, JsonValue::MakeTable()).AsTable();
            ParseTable(*nested, child, Joined(path, name));
        } else {
            throw ParseError("\"" + Joined(path, name) + "\" is not a text, an array of texts or an object");
        }
    }
}

void LocalisedLanguage::ParseArray(const JsonList& list, const std::string& path) {
    std::vector<std::string> texts;
    texts.reserve(list.size());
    for (const JsonValue& element : list) {
        const auto* text = element.AsString();
        if (text == nullptr) throw ParseError("the array \"" + path + "\" holds something other than texts");
        texts.push_back(*text);
    }
    // Stored only once every element has proved to be a text, so a failing array leaves no partial
    // entry; an empty array does get one.
    m_arrays[path] = std::move(texts);
}

}  // namespace TBLocalisation::Localisation
