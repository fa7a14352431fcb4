/*
 * Keeps the size, density, safe area and size handlers in one static record that the functions
 * here reach through State(). A setter checks its input first and leaves the record as it was when
 * it refuses. Only a change of size reaches the handlers; a new density or safe area is stored
 * without telling them.
 */
#include "platform/ui/Screen.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/frame/Log.h"

namespace platform {

namespace {

struct Handler {
    int id;
    std::function<void()> run;
};

struct ScreenState {
    int width = Screen::DEFAULT_WIDTH;
    int height = Screen::DEFAULT_HEIGHT;
    float dpi = Screen::DEFAULT_DPI;
    std::optional<Rect> safeArea;
    int lastHandlerId = 0;
    std::vector<Handler> handlers;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

// Handlers run in the order they were added. One removed by an earlier handler in the same round
// still runs, and one added meanwhile waits for the next change.
void NotifySizeChanged() {
    // A copy: a handler may add or remove handlers.
    const std::vector<Handler> handlers = State().handlers;
    for (const Handler& handler : handlers) {
        if (handler.run) handler.run();
    }
}

}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
float Screen::dpi() { return State().dpi; }

Rect Screen::safeArea() {
    const ScreenState& state = State();
    // A set area is returned as stored, whatever the size is now; only the fallback follows the
    // size, so 1080x1920 gives {0, 0, 1080, 1920}.
    if (state.safeArea) return *state.safeArea;
    return {0.0f, 0.0f, static_cast<float>(state.width), static_cast<float>(state.height)};
}

void Screen::SetResolution(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Warning("Screen::SetResolution: " + std::to_string(width) + "x" + std::to_string(height) +
                     " refused");
        return;
    }
    ScreenState& state = State();
    if (state.width == width && state.height == height) return;
    state.width = width;
    state.height = height;
    // Comes after both fields are stored, so handlers read the new size.
    NotifySizeChanged();
}

void Screen::SetDpi(float dpi) {
    // The negated comparison also refuses NaN, for which dpi > 0 is false.
    if (!(dpi > 0.0f) || !std::isfinite(dpi)) {
        Log::Warning("Screen::SetDpi: " + std::to_string(dpi) + " refused");
        return;
    }
    State().dpi = dpi;
}

void Screen::SetSafeArea(Rect area) {
    const bool finite = std::isfinite(area.x) && std::isfinite(area.y) && std::isfinite(area.width) &&
                        std::isfinite(area.height);
    if (!finite || area.width < 0.0f || area.height < 0.0f) {
        Log::Warning("Screen::SetSafeArea: refused a rectangle that is not finite or of negative size");
        return;
    }
    State().safeArea = area;
}

void Screen::ResetSafeArea() { State().safeArea.reset(); }

int Screen::AddSizeChangedHandler(std::function<void()> handler) {
    ScreenState& state = State();
    // Ids count up from 1 and are not reused after a removal.
    const int id = ++state.lastHandlerId;
    state.handlers.push_back({id, std::move(handler)});
    return id;
}

void Screen::RemoveSizeChangedHandler(int id) {
    std::erase_if(State().handlers, [id](const Handler& handler) { return handler.id == id; });
}

}  // namespace platform
