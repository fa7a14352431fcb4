// Keeps full-screen screens on a stack under a root canvas: pushes, replaces
// and pops screens made from templates, hides the covered screen and
// destroys the ones taken off at the end of each swap.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/utils/behaviours/MonoSingleton.h"
#include "platform/ui/Canvas.h"
#include "platform/render/Math.h"
#include "platform/objects/Ref.h"

namespace TBUserInterface {

class Screen;

class ScreenManager : public TBCore::Utils::MonoSingleton<ScreenManager> {
public:
    static constexpr const char* kTypeName = "TBUserInterface.ScreenManager";

    void Init() override {}

    void SetRootCanvas(platform::Canvas* canvas);
    platform::Canvas* GetCanvas() const { return m_canvas.Get(); }
    // Zero without a scaler on the root canvas.
    platform::Vector2 GetCanvasRefResolution() const;
    // Zero without a root canvas.
    platform::Vector2 GetCanvasResolution() const;

    // Bottom first, top last; entries read null once their screen is gone.
    const std::vector<platform::Ref<Screen>>& GetScreenStack() const { return m_screenStack; }
    int32_t GetScreenStackCount() const { return static_cast<int32_t>(m_screenStack.size()); }
    Screen* GetCurrentScreen() const;

    // The Screen of the template at path, built once and kept inactive; null
    // when there is no such template or it carries no Screen.
    Screen* GetScreenModel(std::string_view path);

    // Every form makes a new instance of the model under the root canvas,
    // keeping the model's local layout. The path forms do nothing and answer
    // null when the path holds no screen.
    Screen* PushScreen(std::string_view screenDir, bool pushBehind = false);
    Screen* PushScreen(const Screen& screen, bool pushBehind = false);
    Screen* ReplaceScreen(std::string_view screenDir, bool pushBehind = false);
    Screen* ReplaceScreen(const Screen& screen, bool pushBehind = false);
    void ReplaceScreenAtStackLevel(std::string_view screenDir, int stackLevel);
    Screen* ReplaceScreenAtStackLevel(const Screen& screen, int stackLevel);
    Screen* ReplaceAllScreens(std::string_view screenDir);
    Screen* ReplaceAllScreens(const Screen& screen);
    void PopScreen();

    ScreenManager() = default;

private:
    Screen& CreateInstance(const Screen& model);
    Screen* PopTop();
    static void TakeSiblingIndexOf(Screen& instance, const Screen* prev);
    // Hides prev, shows next (a screen uncovered by a pop would otherwise
    // stay hidden), then destroys everything taken off the stack.
    void DoScreenSwap(Screen* prev, Screen* next);
    platform::GameObject& ModelHolder();

    platform::Ref<platform::Canvas> m_canvas;
    platform::Ref<platform::CanvasScaler> m_canvasScaler;
    std::vector<platform::Ref<Screen>> m_screenStack;
    std::vector<platform::Ref<Screen>> m_screensToDestory;
    // By lower-cased path, as resource look-up ignores case.
    std::map<std::string, platform::Ref<Screen>> m_models;
    platform::Ref<platform::GameObject> m_modelHolder;
};

}  // namespace TBUserInterface
