#pragma once

#include <string>

#include "json/JsonValue.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ReplyTable.h"

// One pop-up, two panels ("12_guanka_baoxiang"): the box panel of a box mission on the chapter
// map, which shows what the box may hold and opens it, and the award panel of the chapter
// interface's award buttons: the chapter's task boxes and its pass and perfect awards. The
// opener sets screenGlobals().session.missionBoxMode (0 the box, 1 an award) and hands the box
// index and status as the open arguments "box_index" and "status". Main thread.
class MissionBoxLayer : public GameLayer<MissionBoxLayer, PopBaseLayer> {
public:
    static constexpr char kLayout[] = "12_guanka_baoxiang";
    static constexpr const char* kView = "MissionBoxLayer";
    static constexpr int kBoxPanelMode = 0;
    static constexpr int kAwardPanelMode = 1;
    // Award panel indexes past the three task boxes.
    static constexpr int kPassAward = 4;
    static constexpr int kPerfectAward = 5;

    static void bindings(Bindings<MissionBoxLayer>& b);

    void setBoxState(int index, int status);
    void onEnter() override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onOpenBox(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onGetAward(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onAwardItem(tide::TDObject* sender);
    void openShop(tide::TDObject* dialog);

private:
    void fillBoxPanel(tide::TDNode* panel);
    void fillAwardPanel(tide::TDNode* panel);
    void fillSlots(tide::TDNode* panel);
    void fillAwardSlot(tide::TDNode* cell, const JsonCore::Value& award);
    void markTaken(tide::TDNode* panel, int mark);
    void dismiss();
    void onOpenBoxReply(GameServiceResponse* response);
    void onTaskAwardReply(GameServiceResponse* response);
    void onChapterAwardReply(GameServiceResponse* response);
    void afterOpenBox(GameServiceResponse* response);

    JsonCore::Array awardList;
    int boxIndex = 0;
    int boxStatus = 0;
    std::string taskKey;
    bool built = false;
};
DEFINE_LAYER_LOADER(MissionBoxLayer);
