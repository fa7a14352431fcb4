// The framework's debugging facade. In this build it is inert: every logging
// call returns without effect, no log file is written and assertions are
// never shown. Start-up only loads the per-system settings asset.
#pragma once

#include <map>
#include <string>

#include "core/utils/json/JsonValue.h"

namespace TBCore::Debugging {

class Debugger {
public:
    enum class Severity { MESSAGE = 1, WARNING = 16, ERROR = 256 };
    enum class Colour { WHITE = 0, RED = 1, BLUE = 2, GREEN = 3, YELLOW = 4, BLACK = 5 };

    Debugger() = delete;

    // Loads the settings asset of SharedSystems::Systems; a missing or
    // unreadable asset changes nothing.
    static void Init();

    static void Log(const std::string& log, int system, Colour colour = Colour::WHITE);
    static void Log(const std::string& log, Severity severity, int system, Colour colour = Colour::WHITE);
    static void Warning(const std::string& log, int system);
    static void Error(const std::string& log);
    static void Assert(bool condition, const std::string& message);
    static void SetLoggingEnabled(bool enabled, int system);
    static void SetLoggingLevel(int level);
    static void EnableAllSystems(bool enable);
    static void EnableDebugPopups(bool enabled);
    static void CloseFileStream();
    static void LogHashtableAsJson(const std::string& message, const Utils::JsonTable& table, int system);
    static void PrintHashTableAsServerObject(const Utils::JsonTable& table, const std::string& name, int system);
    static void PrintDictionaryAsServerObject(const std::map<std::string, std::string>& map, const std::string& name,
                                              int system);
    static void PrintHashTableKeys(const Utils::JsonTable& table, const std::string& name, int system);
    // Always null: no logs are kept.
    static const std::string* GetSystemLogs(int system);
    static void IgnoreStackTrace(const std::string& stackTrace);

    // The table as indented "key: value" lines, nested tables and lists one
    // level deeper; level is the indentation of the outermost lines.
    static std::string ServerObjectAsString(const Utils::JsonTable& table, int level);

    // How many settings entries the last Init walked (0 without an asset).
    static int GetLoadedSettingsCount();
};

}  // namespace TBCore::Debugging
