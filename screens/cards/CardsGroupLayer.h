#pragma once

#include <string>

#include "engine/render/TDLabelTTF.h"
#include "json/JsonValue.h"
#include "screens/cards/SummonSlots.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

class GameServiceResponse;

// The summon screen: a panel per summon slot (in key order: "slot_2" paid with medals, "slot_3"
// and "slot_4" with cash, and the ten-card draw of "slot_4" as panel 3) with its price, free
// draws and cool-down, over the card bag's fill, the cash and medals. A draw goes to the server
// ("rcard.draw": slot, free 1/0, count) and its reply lays the draw animation over the screen;
// panel 2 first offers one card or ten, and each panel's preview lists what its slot yields.
// The screen keeps the slot chosen last and hands it to the companions it opens. Modal while open;
// a button press makes the screen busy until a 0.05 s reset (or the cash dialog's answer), so a
// second press cannot start a second draw. Main thread.
class CardsGroupLayer : public GameLayer<CardsGroupLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "06_xinzhaohuan_zhujiemian";
    static void bindings(Bindings<CardsGroupLayer>& b);

    // What the draw buttons carry: panels 0 and 1 draw one card, 2 opens the choice, 3 draws ten.
    static constexpr int kOneCardTagLast = 1;
    static constexpr int kChoiceTag = 2;
    static constexpr int kTenCardTag = 3;
    // The companions' place over the screen.
    static constexpr int kChoiceZ = 100;
    static constexpr int kChoiceNodeTag = 100;
    static constexpr int kAnimationZ = 1000;
    static constexpr int kAnimationNodeTag = 1000;

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    // The top labels and the free-draw badges; after every draw reply too.
    void refreshCounters();
    // The cost of every panel, then refreshFreeSlots.
    void fillSlotCosts();
    // Each panel's free marker and cool-down; every second.
    void refreshFreeSlots(float dt);
    // One card, or ten of "slot_4", of the slot chosen last (the choice and the draw-again
    // buttons).
    // What the one-or-ten choice and the draw animation ask for.
    void onDrawAsked(const summon_slots::DrawAsked& asked);
    void drawOne();
    void drawTen();
    void requestDraw(int count);

    bool isBusy() const { return m_busy; }
    // The summon slot ("slot_2" ...) chosen last on a panel, which the draws, the one-or-ten
    // choice, the draw animation and the preview act on; "" before any.
    const std::string& selectedSlot() const { return m_selectedSlot; }

    // The layout's buttons.
    void onDrawButton(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onPreview(tide::TDObject* sender);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onDrawReply(GameServiceResponse* response);

private:
    struct DrawCost {
        std::string type;
        int itemNeed = 0;
        int itemHave = 0;
        int cashNeed = 0;
        int cashHave = 0;
    };

    void applyGuideSlotStates();
    bool checkCardSpace(int count);
    DrawCost computeDrawCost(const std::string& slotKey, bool ten) const;
    void showShortage(const DrawCost& cost);
    void sendDraw(const std::string& slotKey, bool free, int count);
    // Lays the draw animation of one card or ten over the screen with its sound; null when the
    // layout did not load.
    tide::TDNode* openDrawAnimation(int count, int nodeTag);
    void startBusy();
    void clearBusy(float dt);
    void onShortageAnswered(tide::TDObject* dialog);
    std::string panelSlotKey(int panel) const;

    Retained<tide::TDNode> m_panels;
    Retained<tide::TDLabelTTF> m_cardCapacity;
    Retained<tide::TDLabelTTF> m_cash;
    Retained<tide::TDLabelTTF> m_medals;
    Retained<tide::TDLabelTTF> m_todayFree;

    JsonCore::Object m_panelSlotKeys;  // panel index as text -> slot key
    int m_lastTag = 0;
    bool m_busy = false;
    std::string m_selectedSlot;
};
DEFINE_NAMED_LAYER_LOADER(CardsGroupLayer, "ConjureCardsGroupLayer");
