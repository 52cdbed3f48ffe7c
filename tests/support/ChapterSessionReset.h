#pragma once

#include "shell/kit/ChapterSession.h"

namespace tide::test {

// Leaves nothing of one test's chapter session to the next: no chapter shown or open on the
// pages, no mission chosen, no clear pending, the test switch off. The session outlives scenes,
// so no load step's reset sets it back.
inline void forgetChapterSession()
{
    chapter_session::publishChapter("");
    chapter_session::chooseMission("", true);
    chapter_session::forgetPendingClear();
    chapter_session::setDebugMode(0);
}

}  // namespace tide::test
