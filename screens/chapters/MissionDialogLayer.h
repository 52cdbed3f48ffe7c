#pragma once

#include <functional>
#include <string>

#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "shell/common/ScreenFacets.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

class GameServiceResponse;

// A scripted conversation (its script key), a line per tap: a card speaker on the left or the
// right, or a drawn speaker. After the last line the mode decides: 0 sends the attack of the
// mission its Args name, whose battle replaces the chapter; 1 (a guide) and 2 (an encounter's
// story) close and call the opener back. Every touch stays here, above the pop-ups and below the
// message box. Main thread only.
class MissionDialogLayer : public GameLayer<MissionDialogLayer, PopBaseLayer>, public StoryDialogue {
public:
    static constexpr char kLayout[] = "12_guanka_juqingduihua";
    static constexpr int kAttackMode = 0;
    static constexpr int kGuideMode = 1;
    static constexpr int kEncounterMode = 2;
    struct Args {
        std::string scriptKey;
        int mode = kAttackMode;
        // The attack mode's mission and its chapter.
        std::string chapterKey;
        std::string missionKey;
        static void fields(ArgFields<Args>& f)
        {
            f.field("scriptKey", &Args::scriptKey);
            f.field("mode", &Args::mode);
            f.field("chapter_key", &Args::chapterKey);
            f.field("mission_key", &Args::missionKey);
        }
    };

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
    // The card speakers' panels (their quality frames tagged 1 to 6) and the drawn speaker's.
    Retained<tide::TDNode> LeftPanel;
    Retained<tide::TDNode> RightPanel;
    Retained<tide::TDNode> PicturePanel;
    Retained<tide::TDSprite> PictureLeftHead;
    Retained<tide::TDSprite> PictureRightHead;
    Retained<tide::TDLabelTTF> PictureNameLabel;
    Retained<tide::TDLabelTTF> PictureWordsLabel;
    Retained<tide::TDSprite> LeftIconSprite;
    Retained<tide::TDSprite> RightIconSprite;
    Retained<tide::TDLabelTTF> LeftNameLabel;
    Retained<tide::TDLabelTTF> RightNameLabel;
    Retained<tide::TDLabelTTF> LeftMessLabel;
    Retained<tide::TDLabelTTF> RightMessLabel;
};
DEFINE_LAYER_LOADER(MissionDialogLayer);
