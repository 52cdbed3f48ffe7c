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

// The information of the mission chosen on the chapter map (its Args' chapter and mission): name,
// level, description, enemy leader, up to two rewards, the guaranteed copper and the attacks left,
// with the attack and the two sweeps. An attack is checked (compass, attacks left, room for items
// and cards) and sent here, or, on the first attack of a mission with a story, by the story
// dialogue that replaces the pop-up. The reply's battle goes to the battle scene; a sweep's result
// shows over the chapter. A tap outside the panel closes the pop-up and forgets the pending clear.
// A sweep hands MissionSwept to the opener (the map). Main thread only.
struct MissionSwept {};

class MissionInfoLayer : public GameLayer<MissionInfoLayer, PopBaseLayer>, public HandsResult<MissionSwept> {
public:
    static constexpr char kLayout[] = "12_guanka_zhandoutanchumianban";
    // The test switch (ScreenGlobals::Session::debugMode) under which sweeps skip the star and
    // VIP rules.
    static constexpr int kSkipAllMode = 111;
    struct Args {
        std::string chapterKey;
        std::string missionKey;
        static void fields(ArgFields<Args>& f)
        {
            f.field("chapter_key", &Args::chapterKey);
            f.field("mission_key", &Args::missionKey);
        }
    };

    static void bindings(Bindings<MissionInfoLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // The attack's checks, in order, each refusal shown: compass, attacks left, item room,
    // card room. Also the single sweep's.
    bool canAttack(const std::string& chapterKey, const std::string& missionKey);
    // After the checks (and any guide step): the story dialogue, or the request.
    void proceedToBattle();
    void sendMissionRequest();
    // The shop, inside the pop-up (the compass refusal's Ok).
    void openShop(tide::TDObject* dialog);

private:
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onAttack(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onSweep(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onSweepTen(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onAttackReply(GameServiceResponse* response);
    void onSweepReply(GameServiceResponse* response);

    void fillRewards(const JsonCore::Value& row);
    void fillLeader(const std::string& cardKey);
    void fillAttackInfo();
    bool sweepAllowed(const char* vipFunction, bool ten);

    bool sweeping = false;
    bool sweepTen = false;
    // The stars the player has won on the mission, as shown: the sweeps' rule reads them.
    int missionStar = 0;
    // Its size is where a tap keeps the pop-up open.
    Retained<tide::TDNode> Board;
    // A reward slot: the award's icon group 0 and name 1.
    Retained<tide::TDNode> FirstRewardSlot;
    Retained<tide::TDNode> SecondRewardSlot;
    Retained<tide::TDLabelTTF> MissionNameLabel;
    Retained<tide::TDLabelTTF> MissionLevelLabel;
    Retained<tide::TDSprite> MIssionIcon;
    Retained<tide::TDLabelTTF> MissionCopperCountLabel;
    Retained<tide::TDLabelTTF> MissionRemainCountLabel;
    Retained<tide::extension::TDControlButton> SweepBattlesButton;
    Retained<tide::extension::TDControlButton> SweepTenBattlesButton;
    Retained<tide::TDLabelTTF> SweepNumLabel;
    Retained<tide::TDLabelTTF> MissionDescLabel;
};
DEFINE_LAYER_LOADER(MissionInfoLayer);

// Shared by the pop-up's and the story dialogue's attack replies.
namespace mission_attack {
// The mission's row in its chapter's rows of the mission table (null when the table has none).
JsonCore::Value missionRow(const std::string& chapterKey, const std::string& missionKey);
// The player's record of the mission (null when none).
JsonCore::Value missionState(const std::string& chapterKey, const std::string& missionKey);
// 1 when the configuration lists the mission row's "icon_type" for the boss music, else 0.
int bossMusicOf(const JsonCore::Value& row);
// The encounter a reply announced (event types 1 to 4) becomes the battle result.
void keepEncounterOf(const JsonCore::Value& data);
// The battle the server fought for an attack reply's data: the encounter it announced is kept for
// after it and the battle starts, with the mission's boss music. False, with nothing kept or
// switched, when the reply brought no battle.
bool startServerBattle(const JsonCore::Value& data, const std::string& chapterKey, const std::string& missionKey);
}  // namespace mission_attack
