#pragma once

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelBMFont.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "screens/social/FriendListChanged.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ScreenResult.h"

// The player card of one entry of the friend list ("20_haoyou_wanjiaxinxi", registered as
// "FriendInfoLayer"), a pop-up of the friends screen, which opens it with a copy of the entry:
// portrait, formation, name, VIP, fighting power, level, win rate,
// reputation and rank, and the actions the entry's state allows: accept or refuse a request
// ("rfriend.operate"), remove a friend after a question ("rfriend.remove"; never an ally), help
// ("rfriend.help", its copper price checked first) and the compare battle ("rfriend.match"),
// which hands the battle over as a friend duel. Each change is written into the player's friend
// list and handed to the friends screen (its opener, through its result road). Main thread.
class FriendInfoLayer : public GameLayer<FriendInfoLayer, SecondZOrderBaseLayer>,
                        public HandsResult<FriendListChanged> {
public:
    static constexpr char kLayout[] = "20_haoyou_wanjiaxinxi";
    // The entry of the friend list shown.
    struct Args {
        JsonCore::Value entry;
        static void fields(ArgFields<Args>& f) { f.field("friend", &Args::entry); }
    };
    static void bindings(Bindings<FriendInfoLayer>& b);

    // Shows the entry it was opened with.
    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    // Keeps a copy of the entry and shows it: the panels its "status" allows, the portrait,
    // the formation and the figures.
    void setFriend(const JsonCore::Value& entry);

private:
    void close(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onAccept(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onRefuse(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onRemove(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onCompare(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onHelp(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onRemoveConfirmed(tide::TDObject* dialog);
    void sendOperation(int operation);
    void onOperateReply(GameServiceResponse* response);
    void onRemoveReply(GameServiceResponse* response);
    void onCompareReply(GameServiceResponse* response);
    void onHelpReply(GameServiceResponse* response);
    // Writes key = value into the shown friend's entry of the player record (or, remove, takes
    // the entry out), then has the friends screen redraw its card (or rebuild its tab).
    void updateFriendEntry(const char* key, int value, bool remove);
    // The uid of the shown friend: the parameter of every request.
    JsonCore::Array uidParams() const;

    // The shown entry, as it was when the pop-up opened.
    JsonCore::Value friendEntry;
    // 1 accept, 2 refuse: the "rfriend.operate" under way.
    int pendingOperation = 0;

    Retained<tide::extension::TDControlButton> m_closeButton;
    Retained<tide::extension::TDControlButton> m_appendFriendButton;
    Retained<tide::extension::TDControlButton> m_refuseButton;
    Retained<tide::extension::TDControlButton> m_clearButton;
    Retained<tide::extension::TDControlButton> m_compareButton;
    Retained<tide::extension::TDControlButton> m_helpButton;
    Retained<tide::TDSprite> m_iconSprite;
    Retained<tide::TDSprite> m_lineupSprite;
    Retained<tide::TDLabelTTF> m_nameLabel;
    Retained<tide::TDLabelTTF> m_levLabel;
    Retained<tide::TDLabelTTF> m_winNumLabel;
    Retained<tide::TDLabelTTF> m_reputeLabel;
    Retained<tide::TDLabelTTF> m_taxisLabel;
    Retained<tide::TDLabelTTF> m_fightLabel;
    Retained<tide::TDNode> m_vipGrayNode;
    Retained<tide::TDNode> m_vipBrightNode;
    Retained<tide::TDLabelBMFont> m_vipValueFont;
    // The answer panel (accept, refuse) and the friend panel (remove, and the holders of the
    // compare and help buttons).
    Retained<tide::TDNode> m_answerPanel;
    Retained<tide::TDNode> m_friendPanel;
    Retained<tide::TDNode> m_compareHolder;
    Retained<tide::TDNode> m_helpHolder;
};
DEFINE_LAYER_LOADER(FriendInfoLayer);
