#pragma once

#include <vector>

#include "engine/layouts/TDControl.h"
#include "engine/render/TDLabelTTF.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

class GameServiceResponse;
class HGHList;

// The ladder hall, the one screen of the ladder scene: the opponents around the player's rank
// as a row of heads (opened on the page of four that holds the player, whose own head wears
// its own frame), the player's honour, the fights left today, the countdown to the next ladder
// reward and a speech bubble with the latest two ladder messages, playing while one is unread;
// a tap on it shows them in a box and marks them read. A head opens the opponent's card; the
// function buttons open the honour shop, the ranking, the hero frame, the line-up and the
// ladder's award tiers. After the card is told the ranks have moved, the hall asks for its
// opponents again (the card's result). Closing returns to the city. Main thread only.
struct LadderRanksMoved;
struct HonourExchanged;
class HighLadderLayer : public GameLayer<HighLadderLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "39_tianti_zhujiemian";
    // One opponent's head, and the speech bubble.
    static constexpr char kHeadLayout[] = "39_tianti_touxiangfudong";
    static constexpr char kBubbleLayout[] = "39_tianti_duihuaqipao";
    // The bubble's place on "MessageNode", beside the message box.
    static constexpr int kBubbleZOrder = 1000;
    static constexpr int kBubbleTag = 1000;
    // The function buttons ("HighLadderFunctionMenu"), by tag.
    enum FunctionButton { kHonourShop = 0, kRanking = 1, kHeroes = 2, kLineup = 3, kAwardTiers = 4 };

    static void bindings(Bindings<HighLadderLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // The hall's screens are told nothing of the scene's arrival.
    void onEnterTransitionDidFinish() override {}
    // A tap anywhere else on the hall puts the message box away.
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // Sends "rmatch.init" and shows the opponents of its reply.
    void requestOpponents();
    // The honour label, from the player's honour (after an exchange in the shop).
    void showHonour();

    // The list of heads (a child); null when it could not be made.
    HGHList* opponentList() const { return m_opponentList; }

private:
    // What the opponent card and the honour shop hand back.
    void onRanksMoved(const LadderRanksMoved& moved);
    void onHonourExchanged(const HonourExchanged& exchanged);

    void onViewOpponent(tide::TDObject* sender);
    void onFunctionMenu(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onMessageBubbleTapped(tide::TDObject* sender);
    void onMatchInit(GameServiceResponse* response);

    void fillOpponents();
    // One opponent's head, filled, with its button tagged with the index; null when its layout
    // did not load.
    tide::TDNode* makeHead(int index, bool isPlayer);
    void showMessageBubble();
    // Hides the message box; false when it was not shown.
    bool hideMessageBox();
    // The screen of another area, opened on the hall on its first page (the argument of that
    // key 0), as the city's function menu opens it.
    void openFeature(const char* name, const char* firstPageKey);

    HGHList* m_opponentList = nullptr;
    // The positions, in the player's message list, of the messages the bubble shows.
    std::vector<unsigned> m_shownMessages;

    Retained<tide::TDLabelTTF> HonorNumLabel;
    Retained<tide::TDLabelTTF> SurplusFightTimesLabel;
    Retained<tide::TDLabelTTF> RewardCDLabel;
    Retained<tide::TDLabelTTF> SurplusFightTimesPromptLabel;
    Retained<tide::TDNode> MessageNode;
    Retained<tide::TDNode> MessageBox;
    Retained<tide::TDLabelTTF> MessageTextLabel;
};
DEFINE_LAYER_LOADER(HighLadderLayer);
