#pragma once

#include "engine/editbox/TDEditBoxDelegate.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDMenu.h"
#include "screens/social/FriendListChanged.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ScreenResult.h"

class GameEditBox;
class HGVList;
class IncrementalBuilder;

// The player search ("20_haoyou_sousuo", registered as "FriendSousuoLayer"), a pop-up of the
// friends screen: random players on opening and on its random button ("rfriend.rand_list"),
// players found by the text of its search box ("rfriend.search"), a row each, one every 0.1 s
// (the players without relation first), each with an invite button ("rfriend.invite"), the
// pending mark or the friend mark. An invited player joins the friend list at once as the
// player's pending request, and closing after an invitation rebuilds the friends tab. The box
// also knows the hidden test phrase that switches the session's test mode on. Main thread.
// The box's delegate hears nothing it acts on: the search goes by the search button.
class FriendSousuoLayer : public GameLayer<FriendSousuoLayer, SecondZOrderBaseLayer>,
                          public tide::extension::TDEditBoxDelegate,
                          public HandsResult<FriendListChanged> {
public:
    static constexpr char kLayout[] = "20_haoyou_sousuo";
    static constexpr char kRowLayout[] = "20_haoyou_sousuo_item";
    static void bindings(Bindings<FriendSousuoLayer>& b);

    // The box and the list, then the random players.
    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    GameEditBox* getSearchBox() const { return searchBox; }
    HGVList* getResultList() const { return resultList; }

private:
    void onSearch(tide::TDObject* sender);
    void requestRandomList(tide::TDObject* sender);
    void checkTestPhrase(const std::string& text);
    void onSearchReply(GameServiceResponse* response);
    void showResults();
    tide::TDNode* makeResultRow(int index);
    void onInvite(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onInviteReply(GameServiceResponse* response);
    void markInvited(int index);
    void close(tide::TDObject* sender, tide::extension::TDControlEvent event);

    GameEditBox* searchBox = nullptr;  // a child
    HGVList* resultList = nullptr;     // a child
    // Builds the rows, one every 0.1 s; a child. Its next index is the entries handled so far.
    IncrementalBuilder* m_rows = nullptr;
    // The result row whose invite button was pressed last; -1 before any.
    int invitedIndex = -1;
    Retained<tide::extension::TDControlButton> m_closeButton;
    Retained<tide::TDMenu> m_searchButton;
    Retained<tide::TDMenu> m_randSearchButton;
};
DEFINE_LAYER_LOADER(FriendSousuoLayer);
