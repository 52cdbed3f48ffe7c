#pragma once

#include <map>
#include <string>
#include <vector>

#include "json/JsonValue.h"
#include "screens/tasks/AchievementRules.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

class HGVList;
class IncrementalBuilder;

// The achievement tab of the task frame ("19_chengjiu"): a row per achievement at the grade the
// player works on or may claim, the claimable ones first, the achievements not begun last, the
// finished ones left out; a row a frame behind the wait indicator. A row shows the grade's
// name, description, number, progress, up to three awards, five grade marks and a claim or
// go-to button or the completed mark. A claim ("rplayer.get_ach_award") moves its row on to
// the next grade in place; the list is never rebuilt or sorted again while the frame lives.
// The go-to button follows the grade's jump link. Main thread.
class AchievementLayer : public GameLayer<AchievementLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "19_chengjiu";
    static constexpr char kRowLayout[] = "19_chengjiu_item_new";
    static void bindings(Bindings<AchievementLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

private:
    tide::TDNode* makeRow(int index);
    void showState(tide::TDNode* row, const std::string& key, const achievements::RowState& state);
    void onClaim(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClaimResponse(GameServiceResponse* response);
    void refreshClaimedRow();
    void onGoto(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onAwardCellTapped(tide::TDObject* sender);
    // Notes the row and key of a tapped claim or go-to button; false during a drag.
    bool notePressed(tide::TDObject* sender);
    // The grade a key's row shows, at most the top one.
    int shownGrade(const std::string& key) const;
    // The key of the row a button stands in: the row's place in the list, which holds a key the
    // button's number cannot spell too; else the key the number spells.
    std::string keyOfRow(tide::TDNode* button, int number) const;

    HGVList* m_list = nullptr;  // a child of the screen
    IncrementalBuilder* m_rows = nullptr;
    // The record's achievements as of the build or the last claim.
    JsonCore::Object m_achievements;
    std::vector<std::string> m_order;
    // The grade each key's row shows; past the top grade once that is claimed.
    std::map<std::string, int> m_gradeByKey;
    std::string m_pressedKey;
    tide::TDNode* m_pressedRow = nullptr;  // a row of the list
};
DEFINE_LAYER_LOADER(AchievementLayer);
