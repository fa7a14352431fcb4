/*
 * Gives the logging calls empty bodies and keeps real work in a few places: Init counts the
 * entries of the settings asset, IgnoreStackTrace stores its text, and ServerObjectAsString
 * renders a JSON table as indented text. The rendering is a mutual recursion of AppendTable and
 * AppendValue, which append to one shared string. The count and the set of traces belong to the
 * process and are used without a lock.
 */
#include "core/debug/Debugger.h"

#include <algorithm>
#include <optional>
#include <set>

#include "core/debug/DebuggerSettingsScriptable.h"
#include "core/utils/json/JsonSerializer.h"
#include "platform/objects/Resources.h"

namespace TBCore::Debugging {

namespace {

int s_loadedSettingsCount = 0;

// Kept for the process; nothing reads it.
std::set<std::string>& IgnoredStackTraces() {
    static std::set<std::string> traces;
    return traces;
}

// Two spaces per level. A negative level is clamped to 0, since converting it to size_t would ask
// for an enormous string.
std::string Indent(int level) { return std::string(static_cast<size_t>(std::max(level, 0)) * 2, ' '); }

// Declared ahead because AppendTable and AppendValue call each other.
void AppendValue(std::string& out, const Utils::JsonValue& value, int level);

void AppendTable(std::string& out, const Utils::JsonTable& table, int level) {
    for (const auto& [key, value] : table) {
        out += Indent(level) + key + ":";
        AppendValue(out, value, level);
    }
}

// Writes what follows a key's colon or a list item's dash, up to and including the line end. At
// level 0, {"b": {"c": [true]}} gives "b:", then "c:" indented by two spaces, then "- true"
// indented by four. An empty table or list leaves just the line of its key.
void AppendValue(std::string& out, const Utils::JsonValue& value, int level) {
    if (const Utils::JsonTable* table = value.AsTable()) {
        out += "\n";
        AppendTable(out, *table, level + 1);
        return;
    }
    if (const Utils::JsonList* list = value.AsList()) {
        out += "\n";
        for (const Utils::JsonValue& item : *list) {
            out += Indent(level + 1) + "-";
            AppendValue(out, item, level + 1);
        }
        return;
    }
    // A value the encoder gives no text for still ends its line, so the next key starts on a fresh
    // one.
    out += " " + Utils::JsonSerializer::JsonEncode(value).value_or("") + "\n";
}

}  // namespace

void Debugger::Init() {
    // Reset before loading, so that an Init which returns early leaves 0 and not the count of the
    // previous run.
    s_loadedSettingsCount = 0;
    const std::optional<std::string> text = platform::Resources::LoadText(DebuggerSettingsScriptable::RESOURCE_PATH);
    if (!text) return;
    const std::optional<DebuggerSettingsScriptable> asset = DebuggerSettingsScriptable::FromText(*text);
    if (!asset) return;
    // Walked, as the full debugger would to apply them; nothing is applied here.
    for ([[maybe_unused]] const DebuggerSetting& setting : asset->GetDebuggerSettings()) ++s_loadedSettingsCount;
}

void Debugger::Log(const std::string&, int, Colour) {}
void Debugger::Log(const std::string&, Severity, int, Colour) {}
void Debugger::Warning(const std::string&, int) {}
void Debugger::Error(const std::string&) {}
void Debugger::Assert(bool, const std::string&) {}
void Debugger::SetLoggingEnabled(bool, int) {}
void Debugger::SetLoggingLevel(int) {}
void Debugger::EnableAllSystems(bool) {}
void Debugger::EnableDebugPopups(bool) {}
void Debugger::CloseFileStream() {}
void Debugger::LogHashtableAsJson(const std::string&, const Utils::JsonTable&, int) {}
void Debugger::PrintHashTableAsServerObject(const Utils::JsonTable&, const std::string&, int) {}
void Debugger::PrintDictionaryAsServerObject(const std::map<std::string, std::string>&, const std::string&, int) {}
void Debugger::PrintHashTableKeys(const Utils::JsonTable&, const std::string&, int) {}

const std::string* Debugger::GetSystemLogs(int) { return nullptr; }

void Debugger::IgnoreStackTrace(const std::string& stackTrace) { IgnoredStackTraces().insert(stackTrace); }

std::string Debugger::ServerObjectAsString(const Utils::JsonTable& table, int level) {
    std::string out;
    AppendTable(out, table, level);
    return out;
}

int Debugger::GetLoadedSettingsCount() { return s_loadedSettingsCount; }

}  // namespace TBCore::Debugging
