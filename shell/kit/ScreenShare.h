#pragma once

namespace tide {
class TDNode;
}

// Sharing what the player sees: a picture of the running scene, written to the writable folder
// as kSharePicture, then the share pop-up ("ShareLayer", opened by name with its "in"
// timeline) on the asking screen, which owns it. While the newbie guide is on screen only the
// tip "@share_guide" shows. Nothing opens (logged under view) when no picture can be made or
// written, so an older picture never goes out in its place. True when the pop-up was asked
// for. Main thread.
//
//     void BattleResultLayer::onShare(...) { shareScreenPicture(kView, this); }
constexpr char kSharePicture[] = "Farrowick.jpg";
bool shareScreenPicture(const char* view, tide::TDNode* asking);

// How a share ended, as the share service answers (0: it was sent): posted as the notification
// kShareAnswered, which a screen hears through its bindings (b.observe) and reads with
// lastShareAnswer() while it is posted. The program installs the listener once at start-up
// (installShareAnswers); before that, and for a later answer than the last, nothing is posted.
constexpr char kShareAnswered[] = "share_answered";
int lastShareAnswer();
void installShareAnswers();
