#pragma once

#include <string>

#include "engine/layouts/TDControlButton.h"
#include "json/JsonValue.h"
#include "shell/kit/GameLayer.h"

// Where a missing item can be had ("ItemResDropLink", registered as "DropLinkLayer"): the
// item's cell and name, then up to five rows (the shop row when the shop sells it, then a row
// per story mission that drops it) or a panel saying that no mission drops it. A mission row
// jumps to its chapter when the player has reached the mission; the shop row and button open
// the shop from the level the shop sells it at. While open it follows the player's chapter
// and mission changes. Its opener names the item. Modal. Main thread.
class DropLinkLayer : public GameLayer<DropLinkLayer> {
public:
    static constexpr char kLayout[] = "ItemResDropLink";
    struct Args {
        std::string itemKey;
        static void fields(ArgFields<Args>& f) { f.field("item_key", &Args::itemKey); }
    };
    static void bindings(Bindings<DropLinkLayer>& b);

    static constexpr int kRows = 5;

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    void onEnterTransitionDidFinish() override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // Fills the rows again from the tables and the player's chapters.
    void refreshLinks(tide::TDObject* object = nullptr);
    // Row tag (decimal) -> {"chapter_key", "mission_key", "open_status"}.
    const JsonCore::Object& getLinks() const { return links; }

private:
    void showItem();
    void showNoLinks();
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onChapterLink(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onGotoShop(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void followSelectedLink();
    void openShop();

    Retained<tide::TDNode> m_linkListNode;
    Retained<tide::TDNode> m_noLinkNode;
    Retained<tide::TDNode> m_itemResNode;
    Retained<tide::extension::TDControlButton> m_closeButton;
    Retained<tide::extension::TDControlButton> m_gotoShopButton;

    std::string itemKey;
    JsonCore::Object links;
    int selectedRow = 0;
};
DEFINE_LAYER_LOADER(DropLinkLayer);
