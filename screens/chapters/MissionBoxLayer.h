#pragma once

#include <string>

#include "engine/render/TDLabelTTF.h"
#include "json/JsonValue.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenResult.h"

// One pop-up, two panels ("12_guanka_baoxiang"): the box panel of a box mission on the chapter
// map, which shows what the box may hold and opens it, and the award panel of the chapter
// interface's award buttons: the chapter's task boxes and its pass and perfect awards. The
// opener hands the panel (mode 0 the box, 1 an award), the box index and its status, the chapter
// and the box panel's mission. Main thread.
// A box opened or an award taken: the opener (the map for a box, the interface for an award)
// shows what changed.
struct MissionBoxTaken {};

class MissionBoxLayer : public GameLayer<MissionBoxLayer, PopBaseLayer>, public HandsResult<MissionBoxTaken> {
public:
    static constexpr char kLayout[] = "12_guanka_baoxiang";
    static constexpr int kBoxPanelMode = 0;
    static constexpr int kAwardPanelMode = 1;
    // Award panel indexes past the three task boxes.
    static constexpr int kPassAward = 4;
    static constexpr int kPerfectAward = 5;
    struct Args {
        int mode = kBoxPanelMode;
        // The award panel's box (0-2 a task box, kPassAward, kPerfectAward); the box panel's is 0.
        int boxIndex = 0;
        // A task box: 0 closed, 1 ready, 2 taken; a mission's box: 1 when it can no longer open.
        int status = 0;
        std::string chapterKey;
        // The box panel's box mission.
        std::string missionKey;
        static void fields(ArgFields<Args>& f)
        {
            f.field("mode", &Args::mode);
            f.field("box_index", &Args::boxIndex);
            f.field("status", &Args::status);
            f.field("chapter_key", &Args::chapterKey);
            f.field("mission_key", &Args::missionKey);
        }
    };

    static void bindings(Bindings<MissionBoxLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onOpenBox(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onGetAward(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onAwardItem(tide::TDObject* sender);
    void openShop(tide::TDObject* dialog);

private:
    // The chapter's rows of the mission table and the player's record of the chapter (null views
    // when absent); the chapter's task at a position in key order (null when missing).
    RecordView chapterMissions() const;
    RecordView heldChapter() const;
    RecordView taskAt(int position) const;
    void fillBoxPanel(tide::TDNode* panel);
    void fillAwardPanel(tide::TDNode* panel);
    void fillSlots(tide::TDNode* panel);
    void fillAwardSlot(tide::TDNode* cell, const JsonCore::Value& award);
    void markTaken(tide::TDNode* panel, int mark);
    void dismiss();
    void onOpenBoxReply(GameServiceResponse* response);
    void onTaskAwardReply(GameServiceResponse* response);
    void onChapterAwardReply(GameServiceResponse* response);
    void afterOpenBox();

    // Its size is where a tap keeps the pop-up open.
    Retained<tide::TDNode> m_tapArea;
    // Each panel: the slots 2, 3, 4 (name 1, cell 2) and the action group 5 (button 0, marks 1-3).
    Retained<tide::TDNode> m_boxPanel;
    Retained<tide::TDNode> m_awardPanel;
    Retained<tide::TDNode> m_taskTitle;
    Retained<tide::TDLabelTTF> m_taskNumberLabel;
    Retained<tide::TDNode> m_awardTitles;
    Retained<tide::TDNode> m_passTitle;
    Retained<tide::TDLabelTTF> m_passMissionLabel;
    Retained<tide::TDNode> m_perfectTitle;
    JsonCore::Array awardList;
    int boxIndex = 0;
    int boxStatus = 0;
    std::string taskKey;
};
DEFINE_LAYER_LOADER(MissionBoxLayer);
