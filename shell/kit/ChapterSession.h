#pragma once

#include <string>

// What a chapter hands across its battles and across scenes. The battle scene replaces the
// chapter scene, so the chapter shown, the mission chosen on its map and the clear that mission
// may bring are kept in the session (ScreenGlobals::Session) for the battle's result, for the
// chapter scene built after it and for the city's way back to the chapter. Inside a chapter its
// key and mission travel in the screens' Args; this is the one place screens and the battle
// reach the session for them. Main thread only.
namespace chapter_session {

// The chapter scene shows key: the battle returns to it and the chapter pages open on it.
void publishChapter(const std::string& chapterKey);
// The chapter the last chapter scene showed ("" before any, and after a return to login).
const std::string& shownChapter();

// The mission tapped on the map; one the player has not cleared yet (cleared false) becomes the
// pending clear, whose unlocked missions the map keeps hidden until the clear effects.
void chooseMission(const std::string& missionKey, bool cleared);
// The mission chosen last ("" before any).
const std::string& chosenMission();
// The chosen mission while it waits for its first clear; "" otherwise.
const std::string& pendingClear();
// The pop-up of the mission closed, its clear effects played, or its battle lost: nothing waits
// any more.
void forgetPendingClear();

// The chapter the chapter pages open on: the one shown there last, or the chapter scene's.
const std::string& chapterForPages();
// The chapter pages show key: they open on it next time.
void showChapterOnPages(const std::string& key);

// The test switch the player search sets: 110 lists every chapter of the table on the chapter
// pages, 111 sweeps without the star and VIP rules, 0 is off.
int debugMode();
void setDebugMode(int mode);

// Back to the process's start: no chapter, mission, pending clear or pages chapter, the debug
// mode off (the tests' fresh start).
void reset();

}  // namespace chapter_session
