#pragma once

#include <string>

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

class GameServiceResponse;
struct IslandDecided;

// The information pop-up of a tapped island: who holds it and for how long, what the player
// has earned on his own island so far, or what a free island pays, in the texts of the offer;
// the island's picture (normal or best); and the buttons its room allows: hold (the fight
// screen), leave the player's own island ("island.leave", then the list again), close. It keeps
// the room list as it was when opened. Main thread only.
class ContestIslandPopInfoLayer : public GameLayer<ContestIslandPopInfoLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "26_gudaozhengduo_tanchu";

    // What the map hands it: its room list, the tapped island, the offer, the end of the
    // player's holding (-1: none) and the room grade shown.
    struct Args {
        JsonCore::Array rooms;
        int islandNumber = 0;
        std::string offer;
        int captureEndTime = -1;
        int grade = 1;
        static void fields(ArgFields<Args>& f)
        {
            f.field("rooms", &Args::rooms);
            f.field("island", &Args::islandNumber);
            f.field("offer", &Args::offer);
            f.field("capture_end_time", &Args::captureEndTime);
            f.field("grade", &Args::grade);
        }
    };

    static void bindings(Bindings<ContestIslandPopInfoLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

private:
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    // Leaving the island alone: the pop-up closes, nothing is sent.
    void onRightLeave(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void openFightScreen(tide::TDObject* sender, tide::extension::TDControlEvent event);
    // Decided without a battle: the pop-up closes, the fight screen with it.
    void onIslandDecided(const IslandDecided& decided);
    void onLeave(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onLeaveReply(GameServiceResponse* response);
    // The tapped island's room (null when the list has none for it).
    JsonCore::Value room() const;

    Retained<tide::extension::TDControlButton> m_closeButton;
    Retained<tide::extension::TDControlButton> m_holdButton;
    Retained<tide::extension::TDControlButton> m_midLeaveButton;
    Retained<tide::extension::TDControlButton> m_rightLeaveButton;
    Retained<tide::TDSprite> m_normalIsland;
    Retained<tide::TDSprite> m_bestIsland;
    Retained<tide::TDLabelTTF> m_description;
};
DEFINE_LAYER_LOADER(ContestIslandPopInfoLayer);
