/*
 * Builds screens from cached models and moves them on and off a stack. The path forms look up a
 * model with GetScreenModel and pass it to the form that takes a Screen. A push or replace creates
 * its instance, edits m_screenStack, collects any removed screens in m_screensToDestory and ends
 * in DoScreenSwap, which empties that list. Stack, list and cache hold Refs, so a screen destroyed
 * elsewhere reads as null.
 */
#include "core/ui/ScreenManager.h"

#include <algorithm>
#include <cctype>

#include "core/ui/Screen.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/ui/RectTransform.h"
#include "platform/objects/Resources.h"

namespace TBUserInterface {

namespace {

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

}  // namespace

// Canvas and scaler are replaced together, so a null canvas clears both.
void ScreenManager::SetRootCanvas(platform::Canvas* canvas) {
    m_canvas.Reset(canvas);
    m_canvasScaler.Reset(canvas != nullptr ? canvas->GetGameObject().GetComponent<platform::CanvasScaler>() : nullptr);
}

platform::Vector2 ScreenManager::GetCanvasRefResolution() const {
    return m_canvasScaler ? m_canvasScaler->GetReferenceResolution() : platform::Vector2{};
}

platform::Vector2 ScreenManager::GetCanvasResolution() const {
    if (!m_canvas) return {};
    const auto* rect = m_canvas->GetGameObject().GetComponent<platform::RectTransform>();
    return rect != nullptr ? rect->GetRect().size() : platform::Vector2{};
}

Screen* ScreenManager::GetCurrentScreen() const { return m_screenStack.empty() ? nullptr : m_screenStack.back().Get(); }

Screen* ScreenManager::GetScreenModel(std::string_view path) {
    const std::string key = Lowered(path);
    // "UI/Shop" and "ui/shop" share one entry. An entry whose model has been destroyed is not
    // used; the model is built again and the entry overwritten.
    if (const auto found = m_models.find(key); found != m_models.end() && found->second) return found->second.Get();
    if (!platform::Resources::HasTemplate(path)) return nullptr;
    platform::GameObject* built = platform::Resources::Instantiate(path, &ModelHolder());
    if (built == nullptr) return nullptr;
    Screen* model = built->GetComponent<Screen>();
    if (model == nullptr) {
        // Destroyed so that it does not stay under the holder. The failure is not cached, so the
        // next request builds the template again.
        platform::Destroy(*built);
        return nullptr;
    }
    m_models[key].Reset(model);
    return model;
}

Screen* ScreenManager::PushScreen(std::string_view screenDir, bool pushBehind) {
    const Screen* model = GetScreenModel(screenDir);
    return model != nullptr ? PushScreen(*model, pushBehind) : nullptr;
}

Screen* ScreenManager::PushScreen(const Screen& screen, bool pushBehind) {
    Screen& instance = CreateInstance(screen);
    // Must be read before the instance goes onto the stack, or the new screen would count as its
    // own predecessor.
    Screen* prev = GetCurrentScreen();
    m_screenStack.emplace_back(&instance);
    if (pushBehind) TakeSiblingIndexOf(instance, prev);
    DoScreenSwap(prev, &instance);
    return &instance;
}

Screen* ScreenManager::ReplaceScreen(std::string_view screenDir, bool pushBehind) {
    const Screen* model = GetScreenModel(screenDir);
    return model != nullptr ? ReplaceScreen(*model, pushBehind) : nullptr;
}

Screen* ScreenManager::ReplaceScreen(const Screen& screen, bool pushBehind) {
    Screen& instance = CreateInstance(screen);
    Screen* prev = PopTop();
    // The index is taken while prev still exists, as it is destroyed only in DoScreenSwap. On an
    // empty stack prev is null and the replace works like a push.
    if (pushBehind) TakeSiblingIndexOf(instance, prev);
    if (prev != nullptr) m_screensToDestory.emplace_back(prev);
    m_screenStack.emplace_back(&instance);
    DoScreenSwap(prev, &instance);
    return &instance;
}

void ScreenManager::ReplaceScreenAtStackLevel(std::string_view screenDir, int stackLevel) {
    if (const Screen* model = GetScreenModel(screenDir)) ReplaceScreenAtStackLevel(*model, stackLevel);
}

// stackLevel is the number of entries to keep. With A, B, C and level 1, C and B are taken off and
// the stack becomes A, new. A level at or above the count removes nothing, and one of 0 or less
// empties the stack.
Screen* ScreenManager::ReplaceScreenAtStackLevel(const Screen& screen, int stackLevel) {
    Screen& instance = CreateInstance(screen);
    Screen* prev = GetCurrentScreen();
    while (!m_screenStack.empty() && GetScreenStackCount() > stackLevel) {
        if (Screen* taken = PopTop()) m_screensToDestory.emplace_back(taken);
    }
    m_screenStack.emplace_back(&instance);
    DoScreenSwap(prev, &instance);
    return &instance;
}

Screen* ScreenManager::ReplaceAllScreens(std::string_view screenDir) {
    const Screen* model = GetScreenModel(screenDir);
    return model != nullptr ? ReplaceAllScreens(*model) : nullptr;
}

Screen* ScreenManager::ReplaceAllScreens(const Screen& screen) { return ReplaceScreenAtStackLevel(screen, 0); }

// The last screen can be popped too, which leaves the stack empty and nothing to show.
void ScreenManager::PopScreen() {
    Screen* prev = PopTop();
    Screen* next = GetCurrentScreen();
    if (prev != nullptr) m_screensToDestory.emplace_back(prev);
    DoScreenSwap(prev, next);
}

// The model must carry a Screen on its own object, since the result is dereferenced unchecked.
// Without a root canvas the instance gets no parent.
Screen& ScreenManager::CreateInstance(const Screen& model) {
    platform::GameObject* parent = m_canvas ? &m_canvas->GetGameObject() : nullptr;
    platform::GameObject& instance = platform::Instantiate(model.GetGameObject(), parent, false);
    return *instance.GetComponent<Screen>();
}

// An entry whose screen was destroyed elsewhere counts as no screen.
Screen* ScreenManager::PopTop() {
    if (m_screenStack.empty()) return nullptr;
    Screen* top = m_screenStack.back().Get();
    m_screenStack.pop_back();
    return top;
}

// With prev at index 2, the instance is moved to 2 as well.
void ScreenManager::TakeSiblingIndexOf(Screen& instance, const Screen* prev) {
    if (prev == nullptr) return;
    instance.GetTransform().SetSiblingIndex(prev->GetTransform().GetSiblingIndex());
}

void ScreenManager::DoScreenSwap(Screen* prev, Screen* next) {
    if (prev != nullptr) prev->GetGameObject().SetActive(false);
    if (next != nullptr && next != prev) next->GetGameObject().SetActive(true);
    // Destruction comes last because prev is often in this list and is still used above.
    for (const platform::Ref<Screen>& screen : m_screensToDestory) {
        if (screen) platform::Destroy(screen->GetGameObject());
    }
    m_screensToDestory.clear();
}

platform::GameObject& ScreenManager::ModelHolder() {
    if (!m_modelHolder) {
        platform::GameObject& holder = platform::GameObject::Create("ScreenModels", &GetGameObject());
        // Switched off before any model is placed under it, so the models are never active in the
        // hierarchy.
        holder.SetActive(false);
        m_modelHolder.Reset(&holder);
    }
    return *m_modelHolder;
}

}  // namespace TBUserInterface
