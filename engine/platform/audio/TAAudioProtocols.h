#pragma once

#include "engine/core/TDObject.h"
#include "engine/core/TDWeakRef.h"

// What the audio kit's objects share: the sentinel results of a play, the notification
// names, the switch and transport interfaces, and the weak delegate slot.

// Nothing was played: the file could not be loaded, effects are disabled, the group is
// silenced or audio is not working.
constexpr unsigned int TASoundIdMuted = 0xFEEDBAB;
// No source could be taken, or OpenAL refused to play.
constexpr unsigned int TASoundIdNoSource = 0xFEEDFAC;

// Posted (no object) when a play fails because no OpenAL context is current.
extern const char* const kTAN_BadAlContext;
// Posted (no object) once the shared audio manager exists.
extern const char* const kTAN_AudioManagerInitialised;

// The mute and enable switches that the manager passes down to everything that sounds.
class TAAudioInterruptProtocol {
public:
    virtual ~TAAudioInterruptProtocol() = default;

    virtual bool mute() = 0;
    // No change: nothing happens.
    virtual void setMute(bool muteValue) = 0;
    virtual bool enabled() = 0;
    // No change: nothing happens.
    virtual void setEnabled(bool enabledValue) = 0;
};

// The transport of one playable sound.
class TAAudioTransportProtocol {
public:
    virtual ~TAAudioTransportProtocol() = default;

    virtual bool play() = 0;
    virtual bool pause() = 0;
    virtual bool stop() = 0;
    virtual bool rewind() = 0;
};

// A delegate slot that does not keep its delegate alive and reads null once the delegate
// (which must be an engine object) has been destroyed, so a late call cannot reach it.
template <typename Delegate>
class TAWeakDelegate {
public:
    void set(Delegate* delegate)
    {
        m_delegate = delegate;
        m_anchor = tide::TDWeakRef(dynamic_cast<tide::TDObject*>(delegate));
    }
    Delegate* get() const { return m_anchor.get() != nullptr ? m_delegate : nullptr; }

private:
    Delegate* m_delegate = nullptr;  // borrowed; valid while m_anchor is
    tide::TDWeakRef m_anchor;
};
