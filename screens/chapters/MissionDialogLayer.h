#pragma once

#include <functional>
#include <string>

#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "shell/common/ScreenFacets.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

class GameServiceResponse;

// A scripted conversation (ScreenGlobals::Chapter's missionDialogScriptKey), a line per tap: a
// card speaker on the left or the right, or a drawn speaker. After the last line the mode
// decides: 0 sends the chosen mission's attack, whose battle replaces the chapter; 1 (a guide)
// and 2 (an encounter's story) close and call the opener back. Every touch stays here, above
// the pop-ups and below the message box. Main thread only.
class MissionDialogLayer : public GameLayer<MissionDialogLayer, PopBaseLayer>, public StoryDialogue {
public:
    static constexpr char kLayout[] = "12_guanka_juqingduihua";
    static constexpr char kView[] = "MissionDialogLayer";
    // Tags: the panels under the root; card speakers left 0 and right 1, the drawn speaker 2.
    static constexpr int kPanelsTag = 0;
    static constexpr int kLeftPanel = 0;
    static constexpr int kRightPanel = 1;
    static constexpr int kPicturePanel = 2;

    static void bindings(Bindings<MissionDialogLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;
    void setDialogEndCallback(std::function<void()> ended) override;

    // The line at lineIndex; every panel hidden past the end or for a line no speaker fits.
    void showLine();

private:
    void onAttackReply(GameServiceResponse* response);

    int lineIndex = 0;
    int lineCount = 0;
    // Set from the attack's sending to its error: a tap then would pay twice.
    bool attackSent = false;
    std::function<void()> ended;
    Retained<tide::TDSprite> LeftIconSprite;
    Retained<tide::TDSprite> RightIconSprite;
    Retained<tide::TDLabelTTF> LeftNameLabel;
    Retained<tide::TDLabelTTF> RightNameLabel;
    Retained<tide::TDLabelTTF> LeftMessLabel;
    Retained<tide::TDLabelTTF> RightMessLabel;
};
DEFINE_LAYER_LOADER(MissionDialogLayer);
