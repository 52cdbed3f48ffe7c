#pragma once

#include <string>

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "json/JsonValue.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ScreenResult.h"

class CardStrip;
class GameServiceResponse;
struct RefusedReply;

// Where the player picks the one hero card that fights for an island: his free hero cards of
// the grade's levels in a sortable strip, the chosen one drawn large, and the fight button.
// A reply with a battle saves the map's view and plays it as an island battle; one without a
// battle asks for the list again and hands IslandDecided to its opener (the island pop-up, which
// closes, taking this screen with it); opened for no result, it closes alone. Two refusals
// resolve themselves: a free island someone took meanwhile is asked about and fought with
// status 2, a held island that has been freed is fought again at once with status 0. Main
// thread only.
struct IslandDecided {};
class ContestIslandFightLayer : public GameLayer<ContestIslandFightLayer, SecondZOrderBaseLayer>,
                                public HandsResult<IslandDecided> {
public:
    static constexpr char kLayout[] = "26_gudaozhengduo";

    // What the pop-up hands it: the room fought for, the offer and the room grade shown, whose
    // cards may fight.
    struct Args {
        JsonCore::Value room;
        std::string offer;
        int grade = 1;
        static void fields(ArgFields<Args>& f)
        {
            f.field("room", &Args::room);
            f.field("offer", &Args::offer);
            f.field("grade", &Args::grade);
        }
    };

    static void bindings(Bindings<ContestIslandFightLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    // The "id" of the chosen card (0: none).
    int selectedCardId() const { return m_selectedCardId; }

private:
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onFight(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onToggleSortMenu(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onAttackConfirmed(tide::TDObject* dialog);
    void onFightReply(GameServiceResponse* response);
    void onTakenMeanwhile(const RefusedReply& reply);
    void onFreedMeanwhile(const RefusedReply& reply);
    void chooseCard(int index);
    // The fight with the status given, after the copper check when asked.
    void fight(int status, bool checkCopper);
    // The reply's battle to the battle scene, as an island battle.
    void handOverBattle(GameServiceResponse* response);

    CardStrip* m_strip = nullptr;
    int m_selectedCardId = 0;
    Retained<tide::TDNode> m_bigCard;
    Retained<tide::extension::TDControlButton> m_closeButton;
    Retained<tide::extension::TDControlButton> m_fightButton;
    Retained<tide::extension::TDControlButton> m_sortButton;
    Retained<tide::TDLabelTTF> m_trainCountdown;
};
DEFINE_LAYER_LOADER(ContestIslandFightLayer);
