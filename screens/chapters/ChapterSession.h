#pragma once

// The chapters' door to what a chapter keeps across its battles. It lives in the kit, where the
// city's way back to the chapter and the battle's result reach it too.
#include "shell/kit/ChapterSession.h"
