#pragma once

#include <string>

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ScreenResult.h"

class GameServiceResponse;
namespace tide::extension {
class TDBAnimationManager;
}

// The result of a cleared or perfected chapter (its Args' chapter): its number, name and picture,
// the silver or gold mark, the grade's award with its claim, a share button when the configuration
// offers sharing, and close. It closes only by its buttons; closing hands ChapterClearClosed to
// its opener (the chapter interface, which lets the map play its clear effects and stamps the
// chapter when the win opened one) and opens the chapter pages when the win opened a chapter.
// Main thread only.
struct ChapterClearClosed {
    bool chapterOpened = false;  // the win opened a new chapter
};

class OverPassLayer : public GameLayer<OverPassLayer, PopBaseLayer>, public HandsResult<ChapterClearClosed> {
public:
    static constexpr char kLayout[] = "12_tongguan_jiangli";
    struct Args {
        std::string chapterKey;
        static void fields(ArgFields<Args>& f) { f.field("chapter_key", &Args::chapterKey); }
    };

    static void bindings(Bindings<OverPassLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // The mark's timeline: silver for a cleared chapter; gold for a perfect one, turning from
    // silver right after the winning battle.
    void playClearAnimation(tide::extension::TDBAnimationManager* manager, bool afterBattle);

private:
    void onClaimAward(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onShare(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClaimAwardReply(GameServiceResponse* response);
    void close();
    void openNewChapterPages();

    JsonCore::Value clearAward;
    int grade = 0;  // 1 cleared, 2 perfect, 0 neither
    Retained<tide::TDLabelTTF> ClearTextLabel;
    Retained<tide::TDNode> PerfectTextLabel;
    Retained<tide::TDLabelTTF> ChapterNumberLabel;
    Retained<tide::TDLabelTTF> ChapterNameLabel;
    Retained<tide::TDSprite> ChapterPicture;
    Retained<tide::TDNode> SilverMark;
    Retained<tide::TDNode> GoldMark;
    // The grade's award: its icon 1, its number 0/0 and name 0/1.
    Retained<tide::TDNode> AwardCell;
    Retained<tide::TDNode> ClearedTitle;
    Retained<tide::TDNode> PerfectTitle;
    Retained<tide::TDNode> ShareGroup;
    Retained<tide::extension::TDControlButton> ShareButton;
};
DEFINE_LAYER_LOADER(OverPassLayer);
