#pragma once

#include <map>
#include <string>

#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ReplyTable.h"

class HGVList;

// The daily-task tab of the task frame ("19_zhuxian_chengjiu_new"): the player's daily tasks in
// the order of the task table, a row each with the name, description, progress, up to three
// awards and a go-to button (open), a claim button (finished) or the claimed mark. A claim
// ("rdailytask.award") marks its row in place and shows the table's awards; after a level gain
// the castle's level-up opens over the list. The list is built once, and again only when the
// server says the tasks moved on (error 4). The go-to button follows the task's jump link. The
// frame keeps the tab while it lives. Main thread.
class DailyTaskLayer : public GameLayer<DailyTaskLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "19_zhuxian_chengjiu_new";
    static constexpr char kRowLayout[] = "19_DailyTask_item";
    static void bindings(Bindings<DailyTaskLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

private:
    void refreshTaskList();
    tide::TDNode* makeTaskRow(int index, const std::string& key, int status, int done);
    void onClaim(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClaimResponse(GameServiceResponse* response);
    void onTasksMovedOn(const RefusedReply& refused);
    void markRowClaimed();
    void onGoto(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onAwardCellTapped(tide::TDObject* sender);
    // The key of the row whose button was tapped; "" during a drag or for an unknown row.
    std::string keyOfPressed(tide::TDObject* sender) const;

    HGVList* m_list = nullptr;  // a child of the list holder
    // Row index (the task's place in the table) to task key.
    std::map<int, std::string> m_rowKeys;
    // The content of the row whose claim button was tapped last; a child of the list.
    tide::TDNode* m_pressedRow = nullptr;
};
DEFINE_LAYER_LOADER(DailyTaskLayer);
