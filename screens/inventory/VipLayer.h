#pragma once

#include "engine/layouts/TDControlButton.h"
#include "json/JsonValue.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

class HGHList;
class IncrementalBuilder;

// The VIP screen ("25_vip_tequandiban", registered as "VipLayer"): the player's VIP level and
// the next, the recharged total against the next level's, as numbers and a bar, and the cash;
// then a page per VIP level, built one a frame, with the level's required total, privileges and
// gift pack (up to four awards, bought once with cash through "ract.buy_vip_bag"). Opened over
// a pop-up, it stands ahead of that pop-up's touches as the screen placed after it, and the
// screen under it refreshes when it closes. Main thread.
class VipLayer : public GameLayer<VipLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "25_vip_tequandiban";
    static constexpr char kPageLayout[] = "25_vip_tequan";
    struct Args {
        // Opened over a pop-up (a recharge activity). The stack already puts the screen ahead
        // of what it was opened over, so nothing reads it; openers still say it.
        bool overPopup = false;
        static void fields(ArgFields<Args>& f) { f.field("overPopup", &Args::overPopup); }
    };
    static void bindings(Bindings<VipLayer>& b);

    // The gift pack's awards shown on a page; a level with more shows these.
    static constexpr int kAwardCells = 4;

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    HGHList* pageList() const { return m_pageList; }
    int pagesBuilt() const;
    // The page of the level, or null while it is not built.
    tide::TDNode* pageOf(int level) const;

private:
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onBuyGiftPack(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onBuyGiftPackReply(GameServiceResponse* response);
    void onViewAward(tide::TDObject* sender);
    void updateCashLabel();
    void buildPageList();
    tide::TDNode* buildPage(int level);
    void buildPrivilegeList(tide::TDNode* page, const JsonCore::Array& keys);
    void showPackBought(tide::TDNode* page);
    void refreshBoughtPage();

    Retained<tide::extension::TDControlButton> m_closeButton;
    HGHList* m_pageList = nullptr;         // a child
    IncrementalBuilder* m_pages = nullptr;  // a child
    int m_buyLevel = 0;
};
DEFINE_LAYER_LOADER(VipLayer);
