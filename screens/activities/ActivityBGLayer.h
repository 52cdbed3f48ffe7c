#pragma once

#include <string>
#include <vector>

#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

class HGVList;

// The activity board ("02_zonghuodong"), opened from the city's function menu: a tile for each
// activity the player's "act" section holds, three to a row, each with its own pictures and a
// red mark while the activity has something to take (state/player/ActivityClaims.h), the
// marks refreshed every second. A tile opens its activity by name, on the board or in its place.
// The count of marked activities is what the function menu's badge shows once the board closes.
// Main thread.
class ActivityBGLayer : public GameLayer<ActivityBGLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "02_zonghuodong";
    static constexpr char kTileLayout[] = "02_huodong_item";
    static void bindings(Bindings<ActivityBGLayer>& b);

    // What a tile's button carries as its tag, and so what it opens.
    enum ActivityType {
        kNoActivity = -1,  // a tile that opens nothing (a name the board does not know)
        kWitch = 0,
        kWorship = 1,
        kTurnCard = 2,
        kExchange = 3,
        kGradeReward = 4,
        kRecharge = 5,
        kVipBag = 8,
        kLoginBag = 9,
        kIsland = 10,
        kHoliday = 11,
    };
    // The type of an activity name; kNoActivity for a name the board does not know.
    static int activityTypeOf(const std::string& name);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    // The tiles' marks from the record, and the count of those shown into the menu's badge
    // count.
    void refreshBadges();

private:
    void onActivitySelected(tide::TDObject* sender);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);

    void buildActivityList();
    tide::TDNode* makeTile(int index);
    // Shows or hides the tile's mark by its rule; true when it shows one.
    bool refreshTileBadge(tide::TDNode* tile, const std::string& name);
    void openActivity(int type);

    HGVList* m_list = nullptr;  // a child of the frame
    std::vector<std::string> m_tileNames;
    // Parallel to the names; null where a tile did not load. Owned by the list's rows.
    std::vector<tide::TDNode*> m_tiles;
};
DEFINE_LAYER_LOADER(ActivityBGLayer);
