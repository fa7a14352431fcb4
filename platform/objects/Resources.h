// Content by resource path ("Prefabs/Popups/PopUpSettings",
// "Configs/Localisation/Localisation_en"): templates that build an object tree
// and text or binary assets. Look-up ignores ASCII case.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class GameObject;

class Resources {
public:
    // Builds the tree under parent (or at a scene root without one) and
    // answers its root.
    using TemplateBuilder = std::function<GameObject&(GameObject* parent)>;

    // A later registration under the same path replaces the earlier one.
    static void RegisterTemplate(std::string path, TemplateBuilder builder);
    static void RegisterText(std::string path, std::string content);
    // Read on first load, then kept; the content may be binary.
    static void RegisterFile(std::string path, std::filesystem::path file);

    static bool HasTemplate(std::string_view path);
    static bool HasAsset(std::string_view path);
    // Null (logged) for an unknown path or a builder that throws. The tree's
    // components wake once the builder returns.
    static GameObject* Instantiate(std::string_view path, GameObject* parent = nullptr);
    // The asset's bytes; empty for an unknown path or an unreadable file (logged).
    static std::optional<std::string> LoadText(std::string_view path);

    // Nothing to free headless; counted so callers can be checked.
    static void UnloadUnusedAssets();
    static int UnloadUnusedAssetsCount();
};

}  // namespace platform
