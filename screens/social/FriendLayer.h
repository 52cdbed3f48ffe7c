#pragma once

#include "engine/layouts/TDControl.h"
#include "engine/render/TDLabelTTF.h"
#include "json/JsonValue.h"
#include "screens/social/FriendListChanged.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ReplyTable.h"

class HGHList;
class HGVList;
class IncrementalBuilder;
class OnDemandList;
class TabFrame;

// The friends screen ("20_haoyou", registered as "FriendLayer"), the player's social hub with
// three tabs: 1 the friends (their cards and the friend requests, six to a page, the pages made as
// they come into view, with the batch help and the player search), 2 the alliance (the ally slots by VIP
// level and the alliance pop-ups; it opens at the "ally" unlock level) and 3 the friends' sea
// monsters. Opening asks for the friend list and then the monster list ("rfriend.get_list",
// "rfriend.get_monster_list"); the tab is built once both are in: the one the opener asked for
// (its Args), unless the player comes back from a friend duel (the friends tab) or
// a sea-monster fight (the sea-monster tab). Its pop-ups (friend info, the search, the ally
// requests and awards) are its children and hand it back what they changed (FriendListChanged).
// Main thread.
class FriendLayer : public GameLayer<FriendLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "20_haoyou";
    static constexpr char kCardLayout[] = "20_haoyou_item";
    // The tab asked for (1 friends, 2 alliance, 3 sea monsters; 0 the first).
    struct Args {
        int tab = 0;
        static void fields(ArgFields<Args>& f) { f.field("tab", &Args::tab); }
    };
    static void bindings(Bindings<FriendLayer>& b);

    // Friend cards on a page of the friends tab.
    static constexpr int kCardsPerPage = 6;

    // The lists, then "rfriend.get_list".
    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // The city hides its layers before it reopens this screen after a battle: they show again.
    void onEnterTransitionDidFinish() override;

    // What a pop-up it opened changed.
    void onFriendListChanged(const FriendListChanged& changed);
    // The card of the friend chosen last, the friend count and the badges (rebuild false), or
    // the whole friends tab from its first page (rebuild true: an entry went away).
    void refreshFriendCard(bool rebuild);
    // The friends tab from its first page.
    void showFriendTab();
    // The ally tab from the player record.
    void refreshAllyList();

    // 0 until the lists are in, then the tab shown (or asked for last).
    int getCurrentTab() const { return currentTab; }
    // The friend cards' pages on the friends tab, the slot page on the ally tab.
    HGHList* getPageList() const { return pageList; }

private:
    // ---- opening and tabs ----
    void onFriendListReply(GameServiceResponse* response);
    void onMonsterListReply(GameServiceResponse* response);
    // Each tab's page and highlight are the frame's; switching rebuilds the chosen tab.
    void makeTabs();
    void switchTab(tide::TDObject* sender);
    void showCityAgain();

    // ---- the friends tab ----
    void refreshFriendCount();
    void refreshRequestBadges();
    tide::TDNode* addFriendPage(int page);
    tide::TDNode* createFriendCard(int index);
    void openFriendInfo(tide::TDObject* sender);
    void openPlayerSearch(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onBatchHelp(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onBatchHelpReply(GameServiceResponse* response);
    void close(tide::TDObject* sender, tide::extension::TDControlEvent event);

    // ---- the sea-monster tab (FriendMonsterTab.cpp) ----
    void showMonsterTab();
    void refreshMonsterBadge();
    tide::TDNode* makeMonsterRow(int index);
    void onMonsterRowButton(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onMonsterInfoReply(GameServiceResponse* response);
    void onMonsterGone(const RefusedReply& reply);
    void onRankAwardReply(GameServiceResponse* response);

    // ---- the ally tab: its slots are the slot page's (AllySlotPage.h) ----
    void openAllyAwardTable(tide::TDObject* sender);
    void openAllyGifts(tide::TDObject* sender);
    void openAllyInvitations(tide::TDObject* sender);
    void openAllyCandidates(tide::TDObject* sender);
    void openAllyAwards(int mode, const std::string& uid);
    void openAllyRequests(int mode);

    // Ally slot index as decimal text -> that ally's uid, rebuilt with the ally tab.
    JsonCore::Object allySlotUids;
    int currentTab = 0;
    // Both lists are children of the screen, shown on every tab and emptied by every switch.
    HGHList* pageList = nullptr;
    // The sea-monster rows built so far.
    int monsterRowsAdded = 0;
    HGVList* monsterList = nullptr;
    // The row whose button was pressed last.
    int selectedMonsterIndex = 0;
    // The uid of the friend whose live monster was asked for last, handed to its fight screen.
    std::string selectedMonsterOwner;
    // Builds the sea-monster rows, one a frame; a child.
    IncrementalBuilder* m_monsterRows = nullptr;
    int friendCardsAdded = 0;
    int cardsPerPage = kCardsPerPage;
    // The index in the friend list of the friend whose card was used last.
    int selectedFriendIndex = 0;
    Retained<tide::TDLabelTTF> friendCountLabel;
    // The frame: the tab strip, each tab's badge and page, and the empty lists' hints.
    Retained<tide::TDNode> m_frameNode;
    Retained<tide::TDNode> m_friendsBadge;
    Retained<tide::TDNode> m_friendsPage;
    Retained<tide::TDNode> m_emptyFriendsHint;
    Retained<tide::TDNode> m_allyBadge;
    Retained<tide::TDNode> m_allyPage;
    Retained<tide::TDNode> m_seaMonsterBadge;
    Retained<tide::TDNode> m_emptyMonstersHint;
    // The friend pages, made as they come into view; a child of the page list.
    OnDemandList* m_friendPages = nullptr;
    TabFrame* m_tabs = nullptr;  // a child; borrowed
};
DEFINE_LAYER_LOADER(FriendLayer);
