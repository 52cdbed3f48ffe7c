#pragma once

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelBMFont.h"
#include "shell/kit/GameLayer.h"

class GameServiceResponse;
class RefreshBinder;

// The contest panel over the island map: the five room grade buttons that switch the map to
// another grade, the garrison card with the countdown of the garrison time (or the shop when
// the player has no card), and the close button back to the city. When it shows right after an
// island battle that was won it tells the gain, once. The island pop-up stands on it, so it
// stays put while the sea pans. Main thread only.
class ContestIslandLayer : public GameLayer<ContestIslandLayer> {
public:
    static constexpr char kLayout[] = "26_gudaozhengduo_new";
    // The garrison card item.
    static constexpr const char* kGarrisonCard = "medal_4";

    // What the scene hands it: the garrison end of the contest load step, and how long after it
    // is built it tells the gain of a battle just won (past the scene's opening effect).
    struct Args {
        int garrisonEndTime = 0;
        float rewardDelay = 0.1f;
        static void fields(ArgFields<Args>& f)
        {
            f.field("garrison_end_time", &Args::garrisonEndTime);
            f.field("reward_delay", &Args::rewardDelay);
        }
    };

    static void bindings(Bindings<ContestIslandLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    // The end of the garrison time (0 or less: none), which every room list reply moves.
    int garrisonEndTime() const { return m_garrisonEndTime; }
    void setGarrisonEndTime(int endTime);
    // The room grade (1 to 5) the map shows: the saved one, then the one chosen here.
    int grade() const { return m_grade; }

private:
    // Tells the gain of an island battle just won, once.
    void showBattleReward(float dt);
    void onGradeRoom(tide::TDObject* sender);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onGarrison(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void useGarrisonCard(tide::TDObject* dialog);
    void openShop(tide::TDObject* dialog);
    void onGarrisonReply(GameServiceResponse* response);
    void updateGarrisonCountdown();
    void showGradeMark(int grade);

    int m_garrisonEndTime = 0;
    int m_grade = 1;
    RefreshBinder* m_countdown = nullptr;
    Retained<tide::extension::TDControlButton> m_closeButton;
    Retained<tide::extension::TDControlButton> m_garrisonButton;
    Retained<tide::TDLabelBMFont> m_stationCountdown;
};
DEFINE_LAYER_LOADER(ContestIslandLayer);
