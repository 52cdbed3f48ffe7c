#pragma once

#include <string>

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDMenuItemImage.h"
#include "screens/social/FriendListChanged.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ScreenResult.h"

class HGVList;

// The two modes of the ally award pop-up.
enum AllyAwardMode {
    // Every award of the ally table with the level (or VIP level) that unlocks it.
    kAllyAwardTable = 1,
    // One ally's gift packs: his progress towards each award and its claim.
    kAllyMemberPacks = 2,
};

// The ally awards ("27_mengyou_jiangli", registered as "AllyAwardsLookLayer"), a pop-up of the
// friends screen's ally tab, opened in mode 1 or 2 with the ally's uid: the
// award table, or one ally's gift packs with a bar towards each award and a claim button
// ("rfriend.gain_union_award"), on a level tab and a VIP tab; it opens on the level tab.
// Closing after a claim redraws the friends screen's ally tab. Main thread.
class AllyAwardsLookLayer : public GameLayer<AllyAwardsLookLayer, SecondZOrderBaseLayer>,
                            public HandsResult<FriendListChanged> {
public:
    static constexpr char kLayout[] = "27_mengyou_jiangli";
    static constexpr char kTableRowLayout[] = "27_mengyou_jianglifudong";
    static constexpr char kPackRowLayout[] = "27_mengyou_libaofudong";
    // The mode (AllyAwardMode) and, in mode 2, the ally's uid.
    struct Args {
        int mode = kAllyAwardTable;
        std::string uid;
        static void fields(ArgFields<Args>& f)
        {
            f.field("mode", &Args::mode);
            f.field("uid", &Args::uid);
        }
    };
    static void bindings(Bindings<AllyAwardsLookLayer>& b);

    // The list the opener asked for.
    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    // Makes the list for the mode and the ally's uid (empty in mode 1), then shows the level tab.
    void setupList(int mode, const std::string& uid);

private:
    void showLevelAwards(tide::TDObject* sender);
    void showVipAwards(tide::TDObject* sender);
    void showTab(const std::string& shownTab);
    void fillAwardTable(const std::string& shownTab);
    void fillMemberPacks(const std::string& shownTab, const std::string& uid);
    tide::TDNode* makePackRow(const JsonCore::Value& member, const JsonCore::Value& awardRow,
                              const JsonCore::Array& claimed);
    void claimAward(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClaimAward(GameServiceResponse* response);
    void close(tide::TDObject* sender, tide::extension::TDControlEvent event);

    HGVList* list = nullptr;  // a child
    int mode = 0;
    std::string memberUid;
    // "level" or "vip": the tab shown, the kind a claim sends and the key of the claimed lists.
    std::string tab;
    int pendingIndex = 0;
    // A claim succeeded while the pop-up was open.
    bool claimedFlag = false;
    Retained<tide::extension::TDControlButton> m_closeButton;
    Retained<tide::TDMenuItemImage> m_lvAwardsButton;
    Retained<tide::TDMenuItemImage> m_vipAwardsButton;
    Retained<tide::TDNode> m_headingPanel;
    Retained<tide::TDNode> m_packShiftedNode;
};
DEFINE_LAYER_LOADER(AllyAwardsLookLayer);
