#pragma once

#include <string>

#include "json/JsonValue.h"
#include "screens/heroes/HeroPage.h"
#include "shell/kit/GameLayer.h"

class HGVList;

// The hero frame's affection page ("08_yingxiong_love"): the current hero's affections in a
// scrolling list, one cell ("08_yingxiong_jineng_xiangqing") per filled entry of its card row
// in order, each with its name, description and unlock level; grey while the hero's level is
// below that level, the description yellow once the player has unlocked it. Sends nothing.
// Main thread.
class HeroLoveLayer : public GameLayer<HeroLoveLayer>, public HeroCardPage {
public:
    static constexpr char kLayout[] = "08_yingxiong_love";
    // The hero shown first.
    using Args = HeroPageArgs;
    static constexpr char kCellLayout[] = "08_yingxiong_jineng_xiangqing";
    static void bindings(Bindings<HeroLoveLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // Claims every touch.
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // Rebuilds the list for the current hero; empty for a hero the player lacks.
    void refresh();
    // Fills the cell for the affection and appends it to the list, also when the affection
    // has no row (its unlock level alone then shows).
    void addLoveCell(tide::TDNode* cell, const std::string& loveKey, int unlockLevel);

    HGVList* getList() const { return m_list; }

private:
    JsonCore::Value m_card;
    int m_cardLevel = 0;
    HGVList* m_list = nullptr;  // a child
};
DEFINE_LAYER_LOADER(HeroLoveLayer);
