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

// How a share ended, as the share service answers (0: it was sent), reaches every handler an
// area registered from its own source file:
//
//     const ShareAnswerHandler s_dayAward([](int code) { ... });
//
// The program installs the one listener behind the service at start-up (installShareAnswers);
// before that nothing is heard.
class ShareAnswerHandler {
public:
    explicit ShareAnswerHandler(void (*handle)(int errorCode));
};
void installShareAnswers();
// Hands one answer to every handler: what the installed listener does with each.
void hearShareAnswer(int errorCode);
