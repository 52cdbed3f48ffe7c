#pragma once

namespace tide {
class TDNode;
}

// Sharing what the player sees: a picture of the running scene, written to the writable folder
// as kSharePicture, then the share pop-up ("ShareLayer", opened by name with its "in"
// timeline) on the asking screen, which owns it. While the newbie guide is on screen only the
// tip "@share_guide" shows. Nothing opens (logged under view) when no picture can be made or
// written, so an older picture never goes out in its place. True when the pop-up was asked
// for. A completed share's award is the share-award service's (shell/kit/ShareAwardService.h).
// Main thread.
//
//     void BattleResultLayer::onShare(...) { shareScreenPicture(kView, this); }
constexpr char kSharePicture[] = "Farrowick.jpg";
bool shareScreenPicture(const char* view, tide::TDNode* asking);
