#pragma once

#include "engine/core/TDNode.h"

// A city pop-up's way on to a bigger screen: the screen of that name is loaded with the pop-up
// as owner and, when the pop-up sits in its frame, the frame closes and the screen goes on the
// main interface. Outside the frame the screen is dropped (logged under view). The placed
// screen, or null. Main thread only.
tide::TDNode* openInPlaceOfPopup(const char* view, tide::TDNode* popup, const char* name);
// A page's way on: the page closes and the screen (loaded with the page as owner) goes on the
// main interface. The screen, or null when there was no running scene (logged).
tide::TDNode* openInPlaceOfPage(tide::TDNode* page, tide::TDNode* screen);
