#pragma once

#include <string>

#include "json/JsonValue.h"
#include "net/RecordView.h"
#include "shell/kit/ScreenLayer.h"

class GameServiceResponse;

// Short messages that pop up in the middle of the screen and go by themselves: one overlay
// on the running scene, above every screen, that never takes a touch. Each new tip replaces
// the one shown before.
class RisingTextLayer : public ScreenLayer {
public:
    // The overlay of the running scene, made and added (z-order 10000) when there is none.
    static RisingTextLayer* sharedRisingTextLayer();
    // The overlay when one exists, else null (nothing is made).
    static RisingTextLayer* existingLayer();
    // A new overlay as large as the window, autoreleased, not yet on any scene.
    static RisingTextLayer* create();

    ~RisingTextLayer() override;
    bool init() override;

    // Pops the text ("{n}" marks break lines) up for about 2 s.
    void showText(const std::string& text);
    // "@connect_error_7" followed by "(<request name>:<code>)": a failed request that needs
    // no dialog.
    void showRequestError(GameServiceResponse* response, int errorCode);
    // One line per award: shape 0 an array of awards, 1 or 2 one award; any other shape
    // shows an empty tip.
    void showAwards(const RecordView& awards, int shape);
    // "<name> x <num>" of an item, card or named resource, the gain text of a plain resource,
    // or "" for an award the tip cannot name. A reply's award is read through its view, which
    // logs what it reads past (a "num" below zero or no number shows 0).
    static std::string formatAwardLine(const RecordView& award);

    // The node holding the current tip (tag 1002), or null between tips.
    tide::TDNode* getTipContainer();

    static constexpr int kZOrder = 10000;
    static constexpr int kContainerTag = 1002;
    // How long a tip stays after it has popped in.
    static constexpr float kShowSeconds = 2.0f;
    static constexpr float kPopSeconds = 0.05f;
    static constexpr char kBackgroundImage[] = "res/tdb/tdbResources/99_tongyong/99_tips_Popup.png";
};
