#pragma once

#include <string>

// What a chapter hands across its battles. The battle scene replaces the chapter scene, so the
// chapter shown, the mission chosen on its map and the clear that mission may bring are kept in
// the session (ScreenGlobals::Session) for the battle's result and for the chapter scene built
// after it. Inside a chapter its key and mission travel in the screens' Args; this is the one
// place the chapter's screens reach the session for them. Main thread only.
namespace chapter_session {

// The chapter scene shows key: the battle returns to it and the chapter pages open on it.
void publishChapter(const std::string& chapterKey);

// The mission tapped on the map; one the player has not cleared yet (cleared false) becomes the
// pending clear, whose unlocked missions the map keeps hidden until the clear effects.
void chooseMission(const std::string& missionKey, bool cleared);
// The mission chosen last ("" before any).
const std::string& chosenMission();
// The chosen mission while it waits for its first clear; "" otherwise.
const std::string& pendingClear();
// The pop-up of the mission closed, or its clear effects played: nothing waits any more.
void forgetPendingClear();

}  // namespace chapter_session
