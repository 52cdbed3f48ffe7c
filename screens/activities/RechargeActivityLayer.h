#pragma once

#include <map>
#include <string>
#include <vector>

#include "screens/activities/RechargeRules.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ReplyTable.h"

class HGHList;
class PlayerRecord;
class TabFrame;
namespace tide::extension {
class TDControlButton;
}

// The recharge rewards ("25_xin_chongzhi", on the activity board): under the player's cash and
// the VIP header, a tab for each of the three activities the player's "act" section holds:
// single recharge ("deposit": rows paying cash back, each claimable as often as the server's
// count says), accumulated recharge ("recharge") and accumulated spending ("consume"): levels
// of a running total in the order of their numbers, each with its first three awards, claimed
// once when reached. The VIP button opens the VIP screen over this one; a screen closing over it
// refreshes it. Main thread.
class RechargeActivityLayer : public GameLayer<RechargeActivityLayer> {
public:
    static constexpr char kLayout[] = "25_xin_chongzhi";
    static void bindings(Bindings<RechargeActivityLayer>& b);

    // The three tabs, by the activity each shows.
    enum Tab { kSingleTab = 0, kRechargeTab = 1, kConsumeTab = 2 };

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // The header and the open tab afresh from the record.
    void refreshCurrentTab();

protected:
    // A purchase on the VIP screen over it may change what it shows.
    void onUncovered() override { refreshCurrentTab(); }

private:
    // What tells the two accumulated tabs apart.
    struct LevelTab {
        Tab tab;
        JsonCore::Object PlayerRecord::*activity;
        const char* rowLayout;
        const char* progressKey;
        const char* allReachedKey;
        const char* windowLabel;  // a named path of the table
        const char* claimRequest;
    };
    static const LevelTab kRechargeLevels;
    static const LevelTab kConsumeLevels;

    void onShowSingle(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onShowRecharge(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onShowConsume(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClaimSingle(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClaimRecharge(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClaimConsume(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onRechargeProgress(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onConsumeProgress(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onShowVip(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onViewAward(tide::TDObject* sender);

    void onSingleClaimed(GameServiceResponse* response);
    void onRechargeClaimed(GameServiceResponse* response);
    void onConsumeClaimed(GameServiceResponse* response);
    void onLevelAlreadyClaimed(const RefusedReply& reply);
    void keepQuiet(const RefusedReply& reply);

    void buildTabs();
    void chooseTab(int tab);
    void onTabShown(int tab);
    void fillSingleTab();
    tide::TDNode* makeSingleRow(int index);
    void fillLevelTab(const LevelTab& tab);
    tide::TDNode* makeLevelRow(const LevelTab& tab, int index, const std::string& progress, int reached);
    void claimLevel(const LevelTab& tab, tide::TDObject* sender);
    void showProgress(const LevelTab& tab);
    // The claimed look of the row of the level the request asked for.
    void markLevelClaimed(const LevelTab& tab, GameServiceResponse* response);
    void showLevelAwards(const LevelTab& tab, GameServiceResponse* response);

    HGHList* listOf(int tab) const;
    // The level of a row of the tab, as the last fill listed it; null past the end.
    const AccumulatedLevel* levelAt(int tab, int index) const;
    // The row index of the level a claim asked for; -1 when the request carries none.
    int rowOfRequest(int tab, GameServiceResponse* response) const;

    Retained<tide::extension::TDControlButton> m_closeButton;
    Retained<tide::extension::TDControlButton> m_showVipButton;
    // The unselected and selected look of each tab's button; empty for a tab without one.
    Retained<tide::extension::TDControlButton> m_graySingle;
    Retained<tide::extension::TDControlButton> m_highlightSingle;
    Retained<tide::extension::TDControlButton> m_grayRecharge;
    Retained<tide::extension::TDControlButton> m_highlightRecharge;
    Retained<tide::extension::TDControlButton> m_grayConsume;
    Retained<tide::extension::TDControlButton> m_highlightConsume;

    // Children of the layout's holders.
    HGHList* m_singleList = nullptr;
    HGHList* m_rechargeList = nullptr;
    HGHList* m_consumeList = nullptr;
    HGHList* m_tabStrip = nullptr;
    TabFrame* m_tabs = nullptr;  // a child of the screen

    // A single-recharge row's "id" by the row's index; kept over refills. A row whose id is no
    // integer has none, and offers no claim.
    std::map<int, int> m_singleRowIds;
    // The single-recharge rows as the last fill listed them, by index.
    JsonCore::Array m_singleRows;
    // The levels of the accumulated tabs as last listed, by tab.
    std::map<int, std::vector<AccumulatedLevel>> m_levels;
    int m_cashBeforeClaim = 0;
};
DEFINE_LAYER_LOADER(RechargeActivityLayer);
