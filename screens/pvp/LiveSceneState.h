#pragma once

// The state a scene owns for its screens, with the one door they reach it by: current() is the
// state of the newest scene alive holding one, else a spare (a screen opened on its own, with
// no scene). The scene it replaces may go after the new one is built, so only the newest
// counts. Main thread only.
template <typename State>
class LiveSceneState {
public:
    LiveSceneState() { s_live = &m_state; }
    ~LiveSceneState()
    {
        if (s_live == &m_state) {
            s_live = nullptr;
        }
    }
    LiveSceneState(const LiveSceneState&) = delete;
    LiveSceneState& operator=(const LiveSceneState&) = delete;

    State& get() { return m_state; }

    static State& current()
    {
        static State spare;
        return s_live != nullptr ? *s_live : spare;
    }

private:
    State m_state;
    static inline State* s_live = nullptr;
};
