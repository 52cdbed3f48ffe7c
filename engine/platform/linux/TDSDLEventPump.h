#pragma once

#include <cstdint>
#include <map>

union SDL_Event;

namespace tide {

// Turns SDL's events into the engine's: fingers and the left mouse button into touches of
// the shared GL view, text input, composition, Backspace and Return into text input (while
// the view has the keyboard focus), window focus, minimise, restore and close into the
// application's life cycle, and a resize into a new layout of the view. Main thread only.
class TDSDLEventPump {
public:
    // Handles every queued event; false once the window was closed or the program asked to quit.
    bool pumpEvents();
    // Waits at most the given seconds for an event, handling what arrives; false as above.
    bool waitEvents(double seconds);
    void handleEvent(const SDL_Event& event);

    // The id the mouse's touch carries; finger ids are handed out above it.
    static constexpr int kMouseTouchId = 1;

private:
    void handleWindowEvent(const SDL_Event& event);
    void handleFinger(const SDL_Event& event);
    void handleMouseButton(const SDL_Event& event);
    void handleMouseMotion(const SDL_Event& event);
    void handleText(const SDL_Event& event);
    // The small integer id of a finger, handed out on its first sight.
    int fingerId(int64_t finger);

    std::map<int64_t, int> m_fingerIds;
    int m_nextFingerId = kMouseTouchId + 1;
    bool m_mouseDown = false;
};

}  // namespace tide
