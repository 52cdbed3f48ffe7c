#pragma once

#include <string>

#include "engine/layouts/TDControlButton.h"
#include "json/JsonValue.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ReplyTable.h"

class HGVList;
class IncrementalBuilder;

// The sea monster's fight records ("32_haiguaizaoyuzhan_tanchu"), over the fight screen that
// opened it: asks for the records of the monster of the owner it is handed and lists them a row
// a frame (card and level, the player's name as sent, fights, total hit points, rate). Swallows
// every touch. Main thread.
class CrusadeInfoLayer : public GameLayer<CrusadeInfoLayer> {
public:
    static constexpr char kLayout[] = "32_haiguaizaoyuzhan_tanchu";
    static constexpr char kRowLayout[] = "32_haiguaizaoyuzhan_fudong2";
    // The uid of the monster's owner.
    struct Args {
        std::string owner;
        static void fields(ArgFields<Args>& f) { f.field("owner", &Args::owner); }
    };
    static void bindings(Bindings<CrusadeInfoLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

private:
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onRecordListReply(GameServiceResponse* response);
    tide::TDNode* makeRecordRow(int index);

    JsonCore::Array records;
    HGVList* recordList = nullptr;  // a child of the screen's panel
    IncrementalBuilder* m_rows = nullptr;
    Retained<tide::extension::TDControlButton> m_closeButton;
};
DEFINE_LAYER_LOADER(CrusadeInfoLayer);
