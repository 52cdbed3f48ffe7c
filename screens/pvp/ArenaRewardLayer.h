#pragma once

#include <map>
#include <string>

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "shell/kit/GameLayer.h"

class GameServiceResponse;
class HGVList;

// The award tiers of one award table: a room's daily awards (over the hall only to be read,
// over the room to be claimed), its season ranking awards, or the ladder's ranking awards. Each
// row states its condition (a daily-score band or a rank band) and shows up to three awards,
// numbered across the rows; the panel beside the list tells the award tapped last (the first
// at opening). A daily tier the player's score has reached carries its claim button until it
// is claimed, then its claimed mark; a claim is checked for room in the storehouse and the card
// bag and for the score before it is sent, and the room's badge follows it. Main thread only.
class ArenaRewardLayer : public GameLayer<ArenaRewardLayer> {
public:
    static constexpr char kLayout[] = "18_jingjichang_meirijifenjiangli";
    static constexpr char kRowLayout[] = "18_jingijchang_meirijifenjiangli_item";

    // What an opener hands the screen: the room's award group ("" for the ladder), the table
    // ("daily_award", "top_award" or "match_award") and whether the daily tiers show without
    // their claims.
    struct Args {
        std::string group;
        std::string table;
        bool viewOnly = false;
        static void fields(ArgFields<Args>& f)
        {
            f.field("group", &Args::group);
            f.field("table", &Args::table);
            f.field("viewOnly", &Args::viewOnly);
        }
    };

    static void bindings(Bindings<ArenaRewardLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // The panel tells the award of the pressed slot (its number is the slot button's tag), or
    // the first award without one; a number no slot shows reads as an empty award.
    void showAwardDetail(tide::TDObject* sender);

private:
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClaim(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClaimReply(GameServiceResponse* response);

    const std::string& table() const;
    const JsonCore::Array& tiers() const;
    void fillRows();
    void fillRow(tide::TDNode* row, const JsonCore::Value& tier, int& sequence);
    // The row of the last claim shows its claimed mark.
    void markClaimed();

    // A child of the screen.
    HGVList* rewardList = nullptr;
    // Every award shown, numbered from 1 across the rows in the order shown.
    std::map<int, JsonCore::Value> awardsBySeq;
    // The row whose claim was pressed last.
    int claimRowIndex = 0;

    Retained<tide::TDLabelTTF> TitleLabel;
    Retained<tide::TDSprite> AwardIcon;
    Retained<tide::TDLabelTTF> AwardNameLabel;
    Retained<tide::TDLabelTTF> AwardMessLabel;
    Retained<tide::extension::TDControlButton> CloseButton;
};
DEFINE_LAYER_LOADER(ArenaRewardLayer);
