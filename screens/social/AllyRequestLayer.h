#pragma once

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "json/JsonValue.h"
#include "screens/social/FriendListChanged.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ScreenResult.h"

class HGVList;
class IncrementalBuilder;

// The alliance requests ("27_mengyou_qingqiu", registered as "AllyRequestLayer"), a pop-up of
// the friends screen's ally tab, opened in mode 1 or 2: mode 1 lists the
// friends the player may invite (an invitation after a question, "rfriend.invite_union", taken
// back at once, "rfriend.remove_union_invite"; allies marked), mode 2 the friends who invited
// the player (accepted after a question or refused at once, "rfriend.operate_union"). A row a
// frame; a heading of the allies and friends against the player's limits. Each change is
// written into the friend list at once and the friends screen's ally tab redrawn after an
// answer. Main thread.
class AllyRequestLayer : public GameLayer<AllyRequestLayer, SecondZOrderBaseLayer>,
                         public HandsResult<FriendListChanged> {
public:
    static constexpr char kLayout[] = "27_mengyou_qingqiu";
    static constexpr char kRowLayout[] = "27_mengyou_qingqiufudong";
    // The list the pop-up opens on (ally_rules::kAllyRequestCandidates or the invitations).
    struct Args {
        int mode = 0;
        static void fields(ArgFields<Args>& f) { f.field("mode", &Args::mode); }
    };
    static void bindings(Bindings<AllyRequestLayer>& b);

    // The list and the heading, then the mode the opener asked for.
    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    // Lists the mode's friends afresh (1 candidates, 2 invitations), a row a frame.
    void setMode(int mode);

private:
    void refreshCounts();
    tide::TDNode* makeRow(int index);
    void refreshRow(int index);
    // The "ustatus" a row shows its buttons by; none for a friend without a uid.
    int rowAllyStatus(int index) const;
    // The row of a pressed button (its third ancestor), noted as the selected row; -1 when none.
    int selectRow(tide::TDObject* sender);
    void confirmAccept(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void refuse(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void inviteOrCancel(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void close(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void sendAccept(tide::TDObject* dialog);
    void sendInvite(tide::TDObject* dialog);
    void sendAnswer(int answer);
    void onInvite(GameServiceResponse* response);
    void onCancelInvite(GameServiceResponse* response);
    void onAnswer(GameServiceResponse* response);
    // The selected row's friend gets the alliance status, in the friend list and in the rows.
    void setAllyStatus(int value);
    // The selected row's uid as the one parameter (the answers add theirs first).
    std::string selectedUid() const;

    HGVList* list = nullptr;  // a child
    // Copies of the listed friends; a row's tag is its place here.
    JsonCore::Array rows;
    IncrementalBuilder* m_rowBuilder = nullptr;  // a child
    int selectedRow = -1;
    bool acceptChosen = false;
    Retained<tide::extension::TDControlButton> m_closeButton;
    // The heading of each mode (0 invitations, 1 candidates) and the counts against the limits.
    Retained<tide::TDNode> m_headingNode;
    Retained<tide::TDLabelTTF> m_alliesCountLabel;
    Retained<tide::TDLabelTTF> m_friendsCountLabel;
};
DEFINE_LAYER_LOADER(AllyRequestLayer);
