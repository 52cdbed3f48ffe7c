/*
 * Reads and writes the chapter state in the one session object of the screen globals, so it
 * survives a change of scene. Publishing a chapter sets both the shown key and the pages' key,
 * while browsing the pages moves only the latter.
 */
#include "shell/kit/ChapterSession.h"

#include "foundation/ScreenGlobals.h"

namespace {

ScreenGlobals::Session& session()
{
    return screenGlobals().session;
}

}  // namespace

namespace chapter_session {

void publishChapter(const std::string& chapterKey)
{
    session().currentChapterKey = chapterKey;
    session().selectedChapterKey = chapterKey;
}

void chooseMission(const std::string& missionKey, bool cleared)
{
    session().selectedMissionKey = missionKey;
    if (!cleared) {
        session().pendingClearMissionKey = missionKey;
    }
}

const std::string& shownChapter()
{
    return session().currentChapterKey;
}

const std::string& chosenMission()
{
    return session().selectedMissionKey;
}

// The reference is to the live session string, so forgetPendingClear empties it under the caller;
// copy it to use it later.
const std::string& pendingClear()
{
    return session().pendingClearMissionKey;
}

void forgetPendingClear()
{
    session().pendingClearMissionKey.clear();
}

const std::string& chapterForPages()
{
    return session().selectedChapterKey;
}

void showChapterOnPages(const std::string& key)
{
    session().selectedChapterKey = key;
}

int debugMode()
{
    return session().debugMode;
}

void setDebugMode(int mode)
{
    session().debugMode = mode;
}

void reset()
{
    // Assigning a fresh Session resets its every field, including ones added later.
    session() = ScreenGlobals::Session();
}

}  // namespace chapter_session
