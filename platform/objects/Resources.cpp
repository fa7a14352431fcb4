/*
 * Keeps two process-wide tables, template builders and assets, both keyed by the lower-cased path.
 * Instantiate runs a builder inside a batch and turns a throw into a logged null. LoadText serves
 * registered text directly and reads a registered file the first time it is asked for.
 */
#include "platform/objects/Resources.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <utility>

#include "platform/objects/GameObject.h"
#include "platform/frame/Guarded.h"
#include "platform/frame/Log.h"
#include "platform/detail/World.h"

namespace platform {

namespace {

// Registered text has content from the start; a registered file has a path and gets its content on
// the first successful load.
struct Asset {
    std::optional<std::string> content;
    std::filesystem::path file;
};

struct ResourcesState {
    std::map<std::string, Resources::TemplateBuilder, std::less<>> templates;
    std::map<std::string, Asset, std::less<>> assets;
    int unloadCount = 0;
};

ResourcesState& State() {
    // Released from its owner and never freed, so the tables stay usable while other statics are
    // destroyed at exit.
    static ResourcesState* const state = std::make_unique<ResourcesState>().release();
    return *state;
}

// Lowers A to Z and leaves other bytes alone: "Prefabs/PopUp" becomes "prefabs/popup".
// Registration and look-up must both use it, or paths would not meet.
std::string Key(std::string_view path) {
    std::string key(path);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // Reaching the end of the file does not set bad, so an empty file gives an empty string and
    // not a failure.
    if (stream.bad()) return std::nullopt;
    return content;
}

}  // namespace

void Resources::RegisterTemplate(std::string path, TemplateBuilder builder) {
    State().templates[Key(path)] = std::move(builder);
}

void Resources::RegisterText(std::string path, std::string content) {
    // Replaces the whole entry, including any content cached from a file registered earlier under
    // this path.
    State().assets[Key(path)] = Asset{std::move(content), {}};
}

void Resources::RegisterFile(std::string path, std::filesystem::path file) {
    State().assets[Key(path)] = Asset{std::nullopt, std::move(file)};
}

bool Resources::HasTemplate(std::string_view path) { return State().templates.contains(Key(path)); }

bool Resources::HasAsset(std::string_view path) { return State().assets.contains(Key(path)); }

GameObject* Resources::Instantiate(std::string_view path, GameObject* parent) {
    const auto found = State().templates.find(Key(path));
    // An empty builder is treated like an unknown path, since calling it would throw.
    if (found == State().templates.end() || !found->second) {
        Log::Warning("Resources: no template at '" + std::string(path) + "'");
        return nullptr;
    }
    // A copy: the builder may register templates itself.
    const TemplateBuilder builder = found->second;
    detail::World::Batch batch;
    // Stays null when the builder throws, which is what the caller then gets.
    GameObject* built = nullptr;
    LogFailure("Resources: template '" + std::string(path) + "' threw", [&] { built = &builder(parent); },
               UNKNOWN_EXCEPTION);
    return built;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    const auto found = State().assets.find(Key(path));
    if (found == State().assets.end()) {
        Log::Warning("Resources: no asset at '" + std::string(path) + "'");
        return std::nullopt;
    }
    Asset& asset = found->second;
    if (!asset.content) {
        // A failed read leaves content unset, so the next load tries the file again; a successful
        // one is never repeated for this entry.
        asset.content = ReadFile(asset.file);
        if (!asset.content) Log::Warning("Resources: cannot read '" + asset.file.string() + "' for '" + std::string(path) + "'");
    }
    return asset.content;
}

void Resources::UnloadUnusedAssets() { ++State().unloadCount; }

int Resources::UnloadUnusedAssetsCount() { return State().unloadCount; }

}  // namespace platform
